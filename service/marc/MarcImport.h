#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "service/Database.h"
#include "service/marc/MarcRecord.h"
#include "service/marc/ShelfRanges.h"

namespace service::marc {

// An import that changed nothing: the file cannot be read, or a replacing import found no book.
class MarcImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MarcImportOptions {
    std::filesystem::path file;
    std::optional<MarcFormat> format;  // none: told by each record
    ShelfRanges shelves;
    bool replace = false;  // books of the store that the file lacks are removed
};

struct MarcImportSummary {
    size_t records = 0;  // records in the file, skipped ones included
    size_t added = 0;
    size_t updated = 0;
    size_t unchanged = 0;
    size_t removed = 0;
    size_t skipped = 0;
    size_t holdings = 0;
    size_t withoutShelf = 0;  // holdings whose call number lies in no shelf range
};

struct MarcImportEvents {
    // A record that cannot be read or is no book; it is left out, the import goes on.
    std::function<void(const std::string& position, const std::string& fault)> skipped;
    // After each record: bytes read of the file's total.
    std::function<void(size_t bytesRead, size_t bytesTotal, size_t records)> progress;
};

// Imports the books of a MARC file into the catalogue in one transaction. A book is its record
// number (field 001): a book already stored with equal texts and holdings is left untouched, so
// importing the same file twice changes nothing the second time. Each copy's call number finds
// its shelf through the ranges; copies of a book with the same location and call number are one
// holding. Throws MarcImportError (and changes nothing) when the file cannot be read.
MarcImportSummary importMarc(Db& db, const MarcImportOptions& options, const MarcImportEvents& events = {});

}  // namespace service::marc
