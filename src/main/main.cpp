// shelfguide: the library guide's executable. Subcommands for the staff's data checks; each lives in
// its own file.
#include <iostream>
#include <vector>

#include "main/AppRun.h"
#include "main/Commands.h"

int main(int argc, char** argv) {
    CLI::App cli{"shelfguide: guide to the library building"};
    // Without a command the app itself runs (window, headless or a script).
    cli.require_subcommand(0, 1);
    app::AppSettings appSettings;
    app::addAppOptions(cli, appSettings);
    std::vector<commands::Command> all = {commands::addRoute(cli), commands::addMapCheck(cli),
                                          commands::addShelfText(cli)};
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help prints and succeeds; any other mistake on the command line is a usage error.
        const int status = cli.exit(e);
        return status == 0 ? 0 : 2;
    }
    for (const commands::Command& c : all) {
        if (c.app->parsed())
            return c.run();
    }
    return app::runApp(appSettings);
}
