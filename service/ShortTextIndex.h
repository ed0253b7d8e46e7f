#pragma once

#include <cstdint>
#include <string>

#include "service/Database.h"

namespace service {

// The one- and two-character pieces of every book's title and author (ASCII letters lower-cased,
// as LIKE compares them), so that texts too short for the trigram index are found by an index
// lookup instead of a scan. Kept in the table book_grams.
enum class ShortTextColumn { Title = 0, Author = 1 };

// Refills the index from the books table; the caller holds a write transaction.
void rebuildShortTextIndex(Db& db);

// Fills the index of a store that has books but no index yet (a store made before it existed).
void ensureShortTextIndex(Db& db);

// The form a text takes in the index: ASCII letters lower-cased.
std::string shortTextKey(const std::string& text);

}  // namespace service
