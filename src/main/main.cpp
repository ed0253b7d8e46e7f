// shelfguide-app: the app (window, headless or a script) with the whole command line, the staff's
// data commands included, so that `shelfguide --help` lists every option.
#include "main/AppRun.h"
#include "main/Commands.h"

int main(int argc, char** argv) {
    CLI::App cli{"shelfguide: guide to the library building"};
    // Without a command the app itself runs (window, headless or a script).
    cli.require_subcommand(0, 1);
    app::AppSettings appSettings;
    app::addAppOptions(cli, appSettings);
    std::vector<commands::Command> all = commands::addStaffCommands(cli);
    all.push_back(commands::addQr(cli));
    return commands::parseAndRun(cli, all, argc, argv, [&] { return app::runApp(appSettings); });
}
