#pragma once

#include <functional>
#include <vector>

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
// `qr` (in shelfguide-app: it prints names with the fonts).
Command addQr(CLI::App& cli);

// Every staff command (route, mapcheck, shelf-text), added to `cli`.
std::vector<Command> addStaffCommands(CLI::App& cli);

// Whether `word` names one of the commands.
bool isCommand(const std::vector<Command>& all, const char* word);

// Parses the command line and runs the chosen command, or `otherwise` when none is chosen. --help
// prints and gives 0; any other mistake on the command line gives 2.
int parseAndRun(CLI::App& cli, const std::vector<Command>& all, int argc, char** argv,
                const std::function<int()>& otherwise);

}  // namespace commands
