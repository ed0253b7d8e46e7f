#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "service/Database.h"

namespace service {

// A seed file that cannot be read or holds a malformed record (names the file and line).
class SeedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SeedCounts {
    size_t books = 0;
    size_t holdings = 0;
    size_t categories = 0;
    size_t places = 0;
    size_t notices = 0;
    size_t manual = 0;
};

// Fills an empty store from a seed folder (books.jsonl, classes.json, places.json, notices.json,
// manual.json) in one transaction and marks the store as seeded.
SeedCounts importSeed(Db& db, const std::filesystem::path& dir);

// Replaces every book and holding with the records of a books file (one JSON object per line).
// The old catalogue stays in place when the file has any fault.
SeedCounts importCatalogue(Db& db, const std::filesystem::path& booksFile);

}  // namespace service
