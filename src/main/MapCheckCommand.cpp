/*
 * Wires the folder check to the command line, printing one line per finding and then the totals.
 */
#include <iostream>
#include <memory>
#include <string>

#include "main/Commands.h"
#include "main/MapCheck.h"

namespace commands {

Command addMapCheck(CLI::App& cli) {
    // Shared with the returned function: parsing fills it after addMapCheck has returned, so a
    // local string would be gone by then.
    auto dir = std::make_shared<std::string>();
    CLI::App* app = cli.add_subcommand("mapcheck", "Check a building's map data folder");
    app->add_option("DIR", *dir, "the building folder (points_F.json, ... calibration.json)")->required();
    return {app, [dir] {
                MapCheckReport report = checkMapFolder(*dir);
                for (const MapIssue& i : report.issues) {
                    (i.error ? std::cout << "error: " : std::cout << "warning: ")
                        << i.where << ": " << i.text << "\n";
                }
                std::cout << "mapcheck " << *dir << ": " << report.errors() << " errors, "
                          << report.warnings() << " warnings\n";
                // Warnings alone leave the status at 0.
                return report.errors() > 0 ? 1 : 0;
            }};
}

}  // namespace commands
