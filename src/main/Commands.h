#pragma once

#include <CLI/CLI.hpp>

// The shelfguide subcommands: each adds itself to the command line and runs when chosen. A command's
// run function returns the process exit status.
namespace commands {

struct Command {
    CLI::App* app = nullptr;
    std::function<int()> run;
};

Command addRoute(CLI::App& cli);
Command addMapCheck(CLI::App& cli);
Command addShelfText(CLI::App& cli);

}  // namespace commands
