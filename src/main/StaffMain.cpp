// shelfguide: the library guide's executable. The staff's data commands (route, mapcheck, shelf-text)
// run here, linked with the map and route code only, so they start without loading the window, font
// and HTTP libraries; any other command line (and any --help) is the app's, run by shelfguide-app
// beside this file.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "main/Commands.h"

namespace {

// Replaces this process with the app, keeping the command line as given.
int startApp(char** argv) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::cerr << "shelfguide: cannot find its own file to start the app: " << ec.message() << "\n";
        return 2;
    }
    const std::filesystem::path app = self.parent_path() / "shelfguide-app";
    execv(app.c_str(), argv);
    std::cerr << "shelfguide: cannot start the app " << app << ": " << std::strerror(errno) << "\n";
    return 2;
}

// Help is the whole command line's (its footer tells how the app runs), so the app's binary prints it.
bool asksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"shelfguide: guide to the library building"};
    cli.require_subcommand(1, 1);
    std::vector<commands::Command> all = commands::addStaffCommands(cli);
    if (argc < 2 || !commands::isCommand(all, argv[1]) || asksForHelp(argc, argv))
        return startApp(argv);
    return commands::parseAndRun(cli, all, argc, argv, [] { return 2; });
}
