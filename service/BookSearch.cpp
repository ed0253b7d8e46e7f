/*
 * Turns a search type and a user's text into a bound SQLite query, writes its hits as JSON, and
 * builds the full record of a single book. A search runs from writeSearchHits through
 * prepareSearch, which trims the text and picks the query for its type, and then row by row into
 * the caller's string. The detail of one book is built as a Json value instead, with its holdings
 * added from a second query. Both paths read rows by column position from one shared column list,
 * so that list and the two record functions have to change together.
 */
#include "service/BookSearch.h"

#include <algorithm>
#include <cctype>

#include "service/JsonText.h"
#include "service/ShortTextIndex.h"

namespace service {

namespace {

// The positions run from 0 (recno) to 15 (the number of holdings). Each query that uses the list
// must name the books table "b", because the columns and the subquery refer to it. A column added
// in the middle shifts all the later positions.
constexpr const char* kBookColumns =
    "b.recno, b.title, b.author, b.classno, b.isbn, b.page, b.price, b.publisher, b.pubdate, b.subject, "
    "b.booktype, b.cover, b.catalog, b.summary, b.preview, "
    "(SELECT count(*) FROM holdings h WHERE h.recno = b.recno)";

// Leaves out column 15: bookDetail sets holdingsNum from the holdings it lists, so the number and
// the list agree. The record number is sent as a string, not as a JSON number.
Json bookRecord(const Statement& row, const ServiceShared& shared) {
    Json book = Json::object();
    book["bookrecno"] = std::to_string(row.getInt(0));
    book["title"] = row.getText(1);
    book["author"] = row.getText(2);
    book["classno"] = row.getText(3);
    book["isbn"] = row.getText(4);
    book["page"] = row.getInt(5);
    book["price"] = row.getInt(6);
    book["publisher"] = row.getText(7);
    book["pubdate"] = row.getText(8);
    book["subject"] = row.getText(9);
    book["booktype"] = row.getText(10);
    book["bookCover"] = shared.pictureUrl(row.getText(11));
    book["catalog"] = row.getText(12);
    book["summary"] = row.getText(13);
    book["previewContent"] = row.getText(14);
    return book;
}

// The same record as bookRecord, with holdingsNum, written straight from the row.
void writeBookRecord(const Statement& row, const ServiceShared& shared, JsonText& out) {
    out.beginObject();
    out.key("bookrecno").numberText(row.getInt(0));
    out.key("title").value(row.textView(1));
    out.key("author").value(row.textView(2));
    out.key("classno").value(row.textView(3));
    out.key("isbn").value(row.textView(4));
    out.key("page").value(row.getInt(5));
    out.key("price").value(row.getInt(6));
    out.key("publisher").value(row.textView(7));
    out.key("pubdate").value(row.textView(8));
    out.key("subject").value(row.textView(9));
    out.key("booktype").value(row.textView(10));
    // The address is written from its three parts directly, which spares building a temporary
    // string for each hit.
    std::string_view cover = row.textView(11);
    auto [origin, slash] = shared.picturePrefix(cover);
    out.key("bookCover").joined({origin, slash, cover});
    out.key("catalog").value(row.textView(12));
    out.key("summary").value(row.textView(13));
    out.key("previewContent").value(row.textView(14));
    out.key("holdingsNum").value(row.getInt(15));
    out.endObject();
}

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    // This covers the empty text as well as one of blanks only; past it there is at least one
    // other character, so the second search can't fail. For "  ab " first is 2 and last is 3,
    // which gives "ab".
    if (first == std::string::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Too short for trigrams: the pieces index gives the matches best first (texts opening with the
// word, the exact one being the shortest of them, then shorter texts first). Its key is that
// order, so the rows come straight from it, with no sorting of whole book rows.
const std::string kShortTextSql = std::string("SELECT ") + kBookColumns +
                                  " FROM book_grams g JOIN books b ON b.recno = g.recno "
                                  "WHERE g.col = ?1 AND g.gram = ?2 "
                                  "ORDER BY g.starts DESC, g.len, g.recno LIMIT ?3 OFFSET ?4";

// Exact text first, then texts starting with it, then the index's own ranking.
std::string trigramSql(const std::string& col) {
    // The column name becomes part of the SQL, so it must be a fixed name from this code and never
    // user text; the user's word comes in through parameters. The comparisons are 0 or 1, hence
    // DESC to put the matching texts first, while a lower FTS5 rank is the better one and sorts
    // ascending. The record number settles ties, so that pages don't overlap.
    return std::string("SELECT ") + kBookColumns +
           " FROM books_fts f JOIN books b ON b.recno = f.rowid WHERE books_fts MATCH ?1 "
           "ORDER BY (b." +
           col + " = ?2) DESC, (substr(b." + col +
           ", 1, ?3) = ?2) DESC, "
           "f.rank, b.recno LIMIT ?4 OFFSET ?5";
}
const std::string kTitleTrigramSql = trigramSql("title");
const std::string kAuthorTrigramSql = trigramSql("author");

const std::string kIsbnSql =
    std::string("SELECT ") + kBookColumns + " FROM books b WHERE b.isbn = ?1 ORDER BY b.recno LIMIT ?2 OFFSET ?3";

// A range on the indexed column: every class number that starts with the prefix.
const std::string kClassSql = std::string("SELECT ") + kBookColumns +
                              " FROM books b WHERE b.classno >= ?1 AND b.classno < ?2 "
                              "ORDER BY b.classno, b.recno LIMIT ?3 OFFSET ?4";

// Chooses the index by the number of characters, not bytes: a word of two Chinese characters takes
// six bytes in UTF-8 but still has no trigram.
Statement prepareText(Db& db, ShortTextColumn column, const std::string& word, const PageRequest& page) {
    size_t length = utf8Length(word);
    // The trigram index can't match fewer than three characters, so such a word would find nothing
    // there.
    if (length < 3) {
        auto stmt = db.prepare(kShortTextSql);
        stmt.bind(1, static_cast<int64_t>(column))
            .bind(2, shortTextKey(word))
            .bind(3, page.pageSize)
            .bind(4, page.offset());
        return stmt;
    }
    bool title = column == ShortTextColumn::Title;
    auto stmt = db.prepare(title ? kTitleTrigramSql : kAuthorTrigramSql);
    // The column filter keeps a title search from matching authors, and the other way round.
    // Quoting makes the word a plain phrase: a"b becomes {title} : "a""b", with no operator left
    // in it.
    std::string match(title ? "{title} : " : "{author} : ");
    match.append(ftsString(word));
    // The quoted form is for MATCH alone; ?2 takes the bare word, since it is compared with the
    // column itself. ?3 is in characters because substr() counts characters in a text.
    stmt.bind(1, match)
        .bind(2, word)
        .bind(3, static_cast<int64_t>(length))
        .bind(4, page.pageSize)
        .bind(5, page.offset());
    return stmt;
}

// The column is compared with the normalized form, so a book is found by its ISBN-10 only if the
// store holds the 13-digit form. A text that is no ISBN is looked up as it is and normally finds
// nothing.
Statement prepareIsbn(Db& db, const std::string& word, const PageRequest& page) {
    auto stmt = db.prepare(kIsbnSql);
    stmt.bind(1, normalizeIsbn(word)).bind(2, page.pageSize).bind(3, page.offset());
    return stmt;
}

// Needs a text that isn't empty, which prepareSearch ensures, because the last character is
// changed below. The prefix is put in upper case, so "tp3" finds the same books as "TP3".
Statement prepareClass(Db& db, const std::string& word, const PageRequest& page) {
    std::string prefix = word;
    std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::string upper = prefix;
    // Raising the last byte by one gives the first text after all those with the prefix: "TP3"
    // gives the range from "TP3" up to but not including "TP4", which holds "TP391.4" and leaves
    // out "TP4". A range like this can use an index on the column.
    upper.back() = static_cast<char>(static_cast<unsigned char>(upper.back()) + 1);
    auto stmt = db.prepare(kClassSql);
    stmt.bind(1, prefix).bind(2, upper).bind(3, page.pageSize).bind(4, page.offset());
    return stmt;
}

}  // namespace

std::optional<BookSearchWay> parseSearchWay(const std::string& way) {
    if (way == "title") {
        return BookSearchWay::Title;
    }
    if (way == "author") {
        return BookSearchWay::Author;
    }
    if (way == "isbn") {
        return BookSearchWay::Isbn;
    }
    if (way == "bookClass") {
        return BookSearchWay::BookClass;
    }
    return std::nullopt;
}

std::string ftsString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        // FTS5 reads a doubled quote inside a string as one quote character; a single one would
        // end the string early and leave the rest to be read as query syntax.
        if (c == '"') {
            quoted.push_back('"');
        }
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

// Dropping the separators and raising the case come first, so "0-8044-2957-x" is treated like
// "080442957X". A text that fits neither form is returned as it came, with its hyphens.
std::string normalizeIsbn(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c != '-' && c != ' ') {
            digits.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (digits.size() == 13 && allDigits) {
        return digits;
    }
    // The length is tested first, which keeps end() - 1 and back() from being reached on an empty
    // text. X may stand only in the last place, as the check digit of an ISBN-10.
    bool isbn10 = digits.size() == 10 &&
                  std::all_of(digits.begin(), digits.end() - 1,
                              [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }) &&
                  (std::isdigit(static_cast<unsigned char>(digits.back())) != 0 || digits.back() == 'X');
    if (!isbn10) {
        return text;
    }
    // The old check digit is dropped, as the 13-digit form weighs its digits differently. For
    // 0306406152 the first twelve digits are 978030640615; weighted 1, 3, 1, 3 and so on they add
    // up to 93, so the new digit is 7 and the result 9780306406157.
    std::string isbn13 = "978" + digits.substr(0, 9);
    int sum = 0;
    for (size_t i = 0; i < 12; ++i) {
        sum += (isbn13[i] - '0') * (i % 2 == 0 ? 1 : 3);
    }
    // The outer remainder matters when the sum is a multiple of ten: 90 gives 10 - 0 = 10, which
    // has to become the digit 0.
    isbn13.push_back(static_cast<char>('0' + (10 - sum % 10) % 10));
    return isbn13;
}

std::optional<Statement> prepareSearch(Db& db, BookSearchWay way, const std::string& word,
                                       const PageRequest& page) {
    // Trimming happens here for all four types, so the functions below can count on a text with at
    // least one character and no blanks around it.
    std::string text = trimmed(word);
    if (text.empty()) {
        return std::nullopt;
    }
    switch (way) {
        case BookSearchWay::Title:
            return prepareText(db, ShortTextColumn::Title, text, page);
        case BookSearchWay::Author:
            return prepareText(db, ShortTextColumn::Author, text, page);
        case BookSearchWay::Isbn:
            return prepareIsbn(db, text, page);
        case BookSearchWay::BookClass:
            return prepareClass(db, text, page);
    }
    return std::nullopt;
}

size_t writeSearchHits(Db& db, const ServiceShared& shared, BookSearchWay way, const std::string& word,
                       const PageRequest& page, std::string& out) {
    // The caller has already put the start of its reply in the string, so a second pass must cut
    // back to this point and not to the beginning.
    size_t start = out.size();
    auto write = [&](JsonText::Strings strings) {
        JsonText text(out, strings);
        size_t count = 0;
        text.beginArray();
        // The query is prepared inside the lambda, so that a second pass starts again at the first
        // hit. A blank text gives no statement, and the result is then an empty list and a count
        // of 0.
        if (auto hits = prepareSearch(db, way, word, page)) {
            while (hits->step()) {
                writeBookRecord(*hits, shared, text);
                ++count;
            }
        }
        text.endArray();
        return std::make_pair(count, text.wellFormed());
    };
    auto [count, wellFormed] = write(JsonText::Strings::Trusted);
    if (!wellFormed) {
        // A stored text with broken UTF-8 (from outside the service): written again with each
        // string repaired.
        out.resize(start);
        // The count of the second pass replaces the first, so the number returned belongs to the
        // list that is in the string.
        count = write(JsonText::Strings::Checked).first;
    }
    return count;
}

std::optional<Json> bookDetail(Db& db, const ServiceShared& shared, int64_t recno) {
    auto stmt = db.prepare(std::string("SELECT ") + kBookColumns + " FROM books b WHERE b.recno = ?1");
    stmt.bind(1, recno);
    if (!stmt.step()) {
        return std::nullopt;
    }
    Json book = bookRecord(stmt, shared);
    Json holdings = Json::array();
    auto hold = db.prepare(
        "SELECT state, callno, curlocal_name, shelfno_name, curlib_name, volnum, shelfno, book_count, "
        "navigate_status, lib_count FROM holdings WHERE recno = ?1 ORDER BY id");
    hold.bind(1, recno);
    while (hold.step()) {
        Json item = Json::object();
        item["state"] = hold.getInt(0);
        item["callno"] = hold.getText(1);
        item["curlocalName"] = hold.getText(2);
        item["shelfnoName"] = hold.getText(3);
        item["curlibName"] = hold.getText(4);
        item["volnum"] = hold.getInt(5);
        item["shelfno"] = hold.getText(6);
        item["bookCount"] = hold.getInt(7);
        item["navigateStatus"] = hold.getInt(8);
        item["libCount"] = hold.getInt(9);
        holdings.push_back(std::move(item));
    }
    // Taken before the list is moved into the book, since its size can't be relied on afterwards.
    int64_t count = static_cast<int64_t>(holdings.size());
    book["holdings"] = std::move(holdings);
    book["holdingsNum"] = count;
    return book;
}

}  // namespace service
