#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "service/Database.h"

namespace service {

// A building folder that cannot be read as road points and calibration.
class CoverageMapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why a visitor could not be guided to a holding.
enum class CoverageReason { NoShelf, UnknownCode, Unreachable };

// "no shelf", "unknown code", "unreachable".
const char* coverageReasonText(CoverageReason reason);

struct UnguidableHolding {
    int64_t holding = 0;
    int64_t recno = 0;
    std::string callno;
    std::string shelfno;
    bool markedNavigable = false;  // the catalogue offers its route (navigate_status 1)
    CoverageReason reason = CoverageReason::NoShelf;
};

struct CoverageReport {
    int holdings = 0;
    int guidable = 0;
    std::vector<UnguidableHolding> unguidable;  // in holding order
    // Those the app offers a route to that would fail.
    int unguidableMarkedNavigable() const;
};

// Checks every holding of the store against the building in `mapDir`: a shelf code without its last
// two characters must be answered by a road node (as a route to a shelf resolves it) that can be
// walked to from the node answering `entrance`, across floors by stairs and elevators.
// Throws CoverageMapError when the folder's road points, calibration or entrance cannot be used.
CoverageReport checkCoverage(Db& db, const std::filesystem::path& mapDir, const std::string& entrance);

// The "coverage" administration command's options, filled when the command line is parsed.
struct CoverageCommand {
    CLI::App* command = nullptr;
    std::string map;
    std::string entrance = "LZ1F001";
};

// Adds "coverage --map DIR [--entrance KEY]" to `admin`.
void addCoverageCommand(CLI::App& admin, CoverageCommand& options);

// Prints the summary and the unguidable holdings to `out`. Returns 0 when every holding the
// catalogue shows as navigable is guidable, 1 when some are not, 2 when the map folder cannot be used.
int runCoverage(Db& db, const CoverageCommand& options, std::ostream& out, std::ostream& messages);

}  // namespace service
