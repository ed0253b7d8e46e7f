/*
 * Connects the MARC import to the administration command line. One function declares the
 * subcommand and ties its options to a struct that parsing fills; the other turns that struct into
 * import options, runs the import and prints a one-line summary. Skipped records are always
 * reported, while progress is drawn on a single rewritten line and only on a terminal.
 */
#include "service/marc/MarcImportCommand.h"

#include <unistd.h>

#include <chrono>
#include <ostream>

#include "service/Admin.h"
#include "service/marc/MarcImport.h"

namespace service::marc {

// CLI11 keeps references to the fields of `options` and writes them during parsing, so the struct
// must outlive the parse and stay at the same address.
void addMarcImportCommand(CLI::App& admin, MarcImportCommand& options) {
    options.command = admin.add_subcommand(
        "import-marc",
        "import books and holdings from MARC records (ISO 2709 or MARCXML; MARC 21 or UNIMARC)");
    options.command->add_option("FILE", options.file, "MARC file")->required()->check(CLI::ExistingFile);
    options.command->add_option("--format", options.format, "record format (default: told by each record)")
        ->check(CLI::IsMember({"marc21", "unimarc"}));
    options.command
        ->add_option("--shelf-ranges", options.shelfRanges,
                     "lines \"FROM TO SHELFCODE\" placing call numbers on shelves")
        ->check(CLI::ExistingFile);
    options.command->add_flag("--replace", options.replace,
                              "remove the stored books that the file does not hold");
}

int runMarcImport(Db& db, const MarcImportCommand& command, std::ostream& out, std::ostream& messages) {
    MarcImportOptions options;
    options.file = command.file;
    if (!command.format.empty()) {
        // The option's check admits only two names, so whatever is not "unimarc" is "marc21".
        // Without the option the format stays unset and is found for each record.
        options.format = command.format == "unimarc" ? MarcFormat::Unimarc : MarcFormat::Marc21;
    }
    if (!command.shelfRanges.empty()) {
        // A malformed ranges file throws here, before the import has touched the database.
        options.shelves = ShelfRanges::read(command.shelfRanges);
    }
    options.replace = command.replace;

    bool terminal = isatty(STDERR_FILENO) != 0;
    auto lastShown = std::chrono::steady_clock::now();
    MarcImportEvents events;
    events.skipped = [&](const std::string& position, const std::string& fault) {
        // A fault may quote the record's own bytes, which must not drive the terminal.
        messages << (terminal ? "\r\033[K" : "") << "skipped " << position << ": " << printableText(fault)
                 << "\n";
    };
    events.progress = [&](size_t done, size_t total, size_t records) {
        // Redraws at most every 200 ms. The clock starts before the import, so one that finishes
        // sooner shows no progress at all.
        auto now = std::chrono::steady_clock::now();
        if (!terminal || now - lastShown < std::chrono::milliseconds(200)) {
            return;
        }
        lastShown = now;
        messages << "\rread " << records << " records, " << (total > 0 ? done * 100 / total : 100)
                 << "% of the file" << std::flush;
    };
    MarcImportSummary summary = importMarc(db, options, events);
    if (terminal) {
        messages << "\r\033[K" << std::flush;
    }
    out << "imported " << command.file << ": " << summary.records << " records, " << summary.added
        << " added, " << summary.updated << " updated, " << summary.unchanged << " unchanged, "
        << summary.removed << " removed, " << summary.skipped << " skipped; " << summary.holdings
        << " holdings, " << summary.withoutShelf << " on no shelf (not navigable)\n";
    // Skipped records do not alter the status; a failed import leaves by exception.
    return 0;
}

}  // namespace service::marc
