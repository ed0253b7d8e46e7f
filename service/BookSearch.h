#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "service/ApiCall.h"

namespace service {

// The search types of the book search, by their wire names.
enum class BookSearchWay { Title, Author, Isbn, BookClass };

// Reads "title", "author", "isbn" or "bookClass"; none for anything else.
std::optional<BookSearchWay> parseSearchWay(const std::string& way);

// Searches the catalogue and returns a list of book records (without holdings), best match first.
// Title and author go through the trigram index (substring match; texts under three characters
// through the index of one- and two-character pieces); ISBN is exact (ISBN-10 accepted); class is a
// classification prefix.
Json searchBooks(Db& db, const ServiceShared& shared, BookSearchWay way, const std::string& word,
                 const PageRequest& page);

// One book with its holdings, or none when there is no such record number.
std::optional<Json> bookDetail(Db& db, const ServiceShared& shared, int64_t recno);

// Quotes a user text as one FTS5 string, so that its operators and quotes are plain characters.
std::string ftsString(const std::string& text);

// The 13-digit form of an ISBN text (hyphens and blanks dropped, ISBN-10 converted); the input
// unchanged when it is neither.
std::string normalizeIsbn(const std::string& text);

}  // namespace service
