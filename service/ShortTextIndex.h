#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "service/Database.h"

namespace service {

// The one- and two-character pieces of every book's title and author (ASCII letters lower-cased,
// as LIKE compares them), so that texts too short for the trigram index are found by an index
// lookup instead of a scan. Kept in the table book_grams.
enum class ShortTextColumn { Title = 0, Author = 1 };

// One row of the index, its piece packed big-endian into eight bytes (two characters of at most
// four bytes each) so that rows sort by bytes as the table's key does.
struct ShortTextEntry {
    uint64_t gram;
    int64_t recno;
    int32_t length;
    uint8_t column;
    uint8_t starts;
};

// The rows of the index for every book, in the table's key order.
std::vector<ShortTextEntry> shortTextEntries(Db& db);
// The piece of an entry as text.
std::string entryPiece(const ShortTextEntry& entry);
// Writes entries (in key order) into the empty index in one statement, rather than one insert
// a row; the caller holds a write transaction.
void insertShortTextEntries(Db& db, const std::vector<ShortTextEntry>& entries);

// Refills the index from the books table; the caller holds a write transaction.
void rebuildShortTextIndex(Db& db);

// Fills the index of a store that has books but no index yet (a store made before it existed).
void ensureShortTextIndex(Db& db);

// The form a text takes in the index: ASCII letters lower-cased.
std::string shortTextKey(const std::string& text);

}  // namespace service
