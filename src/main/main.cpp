// shelfguide: the library guide's executable. Subcommands for the staff's data checks; each lives in
// its own file.
#include <iostream>
#include <vector>

#include "main/Commands.h"

int main(int argc, char** argv) {
    CLI::App cli{"shelfguide: guide to the library building"};
    cli.require_subcommand(1);
    std::vector<commands::Command> all = {commands::addRoute(cli), commands::addMapCheck(cli),
                                          commands::addShelfText(cli)};
    CLI11_PARSE(cli, argc, argv);
    for (const commands::Command& c : all) {
        if (c.app->parsed()) return c.run();
    }
    return 1;
}
