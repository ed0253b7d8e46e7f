/*
 * Registers the staff subcommands and dispatches to the first one the parser marks as used,
 * leaving the rest to the caller's fallback.
 */
#include "main/Commands.h"

#include <string_view>

namespace commands {

std::vector<Command> addStaffCommands(CLI::App& cli) {
    return {addRoute(cli), addMapCheck(cli), addShelfText(cli)};
}

bool isCommand(const std::vector<Command>& all, const char* word) {
    for (const Command& c : all) {
        if (word != nullptr && c.app->get_name() == std::string_view(word))
            return true;
    }
    return false;
}

int parseAndRun(CLI::App& cli, const std::vector<Command>& all, int argc, char** argv,
                const std::function<int()>& otherwise) {
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit() prints the help or error text and gives CLI11's own code; nonzero codes are
        // folded into 2.
        const int status = cli.exit(e);
        return status == 0 ? 0 : 2;
    }
    for (const Command& c : all) {
        if (c.app->parsed())
            return c.run();
    }
    return otherwise();
}

}  // namespace commands
