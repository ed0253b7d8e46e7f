#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "service/ApiCall.h"
#include "service/JsonText.h"

namespace service {

// The search types of the book search, by their wire names.
enum class BookSearchWay { Title, Author, Isbn, BookClass };

// Reads "title", "author", "isbn" or "bookClass"; none for anything else.
std::optional<BookSearchWay> parseSearchWay(const std::string& way);

// The statement of a book search, bound and ready to step through its hits, best match first; none
// when the text is blank. Each row holds the book's columns (record number, title, author, class
// number, ISBN, pages, price, publisher, year, subject, type, cover, contents, summary, preview)
// and its number of holdings. Title and author go through the trigram index (substring match;
// texts under three characters through the index of one- and two-character pieces); ISBN is exact
// (ISBN-10 accepted); class is a classification prefix.
std::optional<Statement> prepareSearch(Db& db, BookSearchWay way, const std::string& word,
                                       const PageRequest& page);

// Appends the hits of a search to `out` as a JSON list of book records (without holdings) and
// returns how many there are.
size_t writeSearchHits(Db& db, const ServiceShared& shared, BookSearchWay way, const std::string& word,
                       const PageRequest& page, std::string& out);

// One book with its holdings, or none when there is no such record number.
std::optional<Json> bookDetail(Db& db, const ServiceShared& shared, int64_t recno);

// Quotes a user text as one FTS5 string, so that its operators and quotes are plain characters.
std::string ftsString(const std::string& text);

// The 13-digit form of an ISBN text (hyphens and blanks dropped, ISBN-10 converted); the input
// unchanged when it is neither.
std::string normalizeIsbn(const std::string& text);

}  // namespace service
