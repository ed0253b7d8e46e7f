#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <string>

#include "service/Database.h"

namespace service::marc {

// The "import-marc" administration command: its options, filled when the command line is parsed.
struct MarcImportCommand {
    CLI::App* command = nullptr;
    std::string file;
    std::string format;
    std::string shelfRanges;
    bool replace = false;
};

// Adds "import-marc FILE [--format marc21|unimarc] [--shelf-ranges FILE] [--replace]" to `admin`.
void addMarcImportCommand(CLI::App& admin, MarcImportCommand& options);

// Runs the import: skipped records, and progress when standard error is a terminal, go to
// `messages` (standard error), the summary to `out`. Returns the exit status.
int runMarcImport(Db& db, const MarcImportCommand& options, std::ostream& out, std::ostream& messages);

}  // namespace service::marc
