/*
 * Loads the store's content from JSON files: importSeed brings in everything, importCatalogue
 * replaces just the books and their holdings. Each import runs in one transaction whose commit is
 * reached only after the last record has been stored, so the first fault stops it before that.
 * Each record is read through SeedRecord, which treats missing and null fields as empty and names
 * the source in its errors. Rows that others refer to go in first, and the search indexes are
 * built after the last book.
 */
#include "service/SeedLoader.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "service/ShortTextIndex.h"
#include "service/TimeText.h"

namespace service {

namespace {

using Json = nlohmann::json;

// Reads typed fields of one seed record; a fault names the file and line it came from.
class SeedRecord {
public:
    SeedRecord(const Json& json, std::string where) : json_(json), where_(std::move(where)) {
        // Without this check, a bare number or text would pass as a record whose fields are all
        // empty, since the library's find simply reports nothing on such values.
        if (!json_.is_object()) {
            fail("is not a JSON object");
        }
    }

    std::string text(const char* key) const {
        auto found = json_.find(key);
        if (found == json_.end() || found->is_null()) {
            return {};
        }
        if (!found->is_string()) {
            fail(std::string("field \"") + key + "\" is not a string");
        }
        return found->get<std::string>();
    }

    int64_t integer(const char* key) const {
        auto found = json_.find(key);
        if (found == json_.end() || found->is_null()) {
            return 0;
        }
        // Stricter than a request body: 3.0 is refused here, not read as 3.
        if (!found->is_number_integer()) {
            fail(std::string("field \"") + key + "\" is not an integer");
        }
        return found->get<int64_t>();
    }

    const Json& list(const char* key) const {
        // Static because the function returns a reference, which would dangle with a local array.
        static const Json empty = Json::array();
        auto found = json_.find(key);
        if (found == json_.end() || found->is_null()) {
            return empty;
        }
        if (!found->is_array()) {
            fail(std::string("field \"") + key + "\" is not a list");
        }
        return *found;
    }

    // The readers rely on this not returning: right after a failed check they go on to use the
    // value as the expected type.
    [[noreturn]] void fail(const std::string& what) const { throw SeedError(where_ + ": " + what); }
    const std::string& where() const { return where_; }

private:
    // Borrowed, not copied, so the JSON must outlive the record. The callers keep it in a local
    // variable or in the list they are looping over.
    const Json& json_;
    std::string where_;
};

Json readJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw SeedError("cannot read seed file " + file.string());
    }
    std::stringstream text;
    text << in.rdbuf();
    // Parsed without exceptions, so that the error can name the file.
    Json json = Json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) {
        throw SeedError(file.string() + ": not valid JSON");
    }
    return json;
}

// Reads one JSON object per line, so only one book is held as JSON at a time and a fault can be
// traced to its line. Both statements are prepared once and bound anew for each row.
void insertBooks(Db& db, const std::filesystem::path& file, SeedCounts& counts) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw SeedError("cannot read seed file " + file.string());
    }
    auto book = db.prepare(
        "INSERT INTO books(recno, title, author, classno, isbn, page, price, publisher, pubdate, subject, "
        "booktype, cover, catalog, summary, preview) "
        "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15)");
    auto holding = db.prepare(
        "INSERT INTO holdings(recno, state, callno, curlocal_name, shelfno_name, curlib_name, volnum, "
        "shelfno, "
        "book_count, navigate_status, lib_count) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)");
    std::string line;
    size_t lineNo = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted too, so the number in an error matches what an editor shows.
        ++lineNo;
        // The carriage return is in the set because getline leaves it on files with Windows line
        // ends, where a blank line is not quite empty.
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        std::string where = file.string() + ":" + std::to_string(lineNo);
        Json json = Json::parse(line, nullptr, false);
        if (json.is_discarded()) {
            throw SeedError(where + ": not valid JSON");
        }
        SeedRecord record(json, where);
        int64_t recno = record.integer("bookrecno");
        // A missing bookrecno reads as 0 and is caught here as well.
        if (recno <= 0) {
            record.fail("bookrecno must be a positive integer");
        }
        if (record.text("title").empty()) {
            record.fail("title is empty");
        }
        // A bookrecno that occurs twice breaks the primary key. The database error is turned into
        // a SeedError that carries the line, which the bare message would lack.
        try {
            book.bind(1, recno)
                .bind(2, record.text("title"))
                .bind(3, record.text("author"))
                .bind(4, record.text("classno"))
                .bind(5, record.text("isbn"))
                .bind(6, record.integer("page"))
                .bind(7, record.integer("price"))
                .bind(8, record.text("publisher"))
                .bind(9, record.text("pubdate"))
                .bind(10, record.text("subject"))
                .bind(11, record.text("booktype"))
                .bind(12, record.text("bookCover"))
                .bind(13, record.text("catalog"))
                .bind(14, record.text("summary"))
                .bind(15, record.text("previewContent"))
                .run();
        } catch (const DbError& error) {
            record.fail(std::string("cannot store the book (") + error.what() + ")");
        }
        // The holdings follow their book because their recno refers to its row. A book without a
        // list simply gets none.
        for (const Json& item : record.list("holdings")) {
            SeedRecord hold(item, where);
            holding.bind(1, recno)
                .bind(2, hold.integer("state"))
                .bind(3, hold.text("callno"))
                .bind(4, hold.text("curlocalName"))
                .bind(5, hold.text("shelfnoName"))
                .bind(6, hold.text("curlibName"))
                .bind(7, hold.integer("volnum"))
                .bind(8, hold.text("shelfno"))
                .bind(9, hold.integer("bookCount"))
                .bind(10, hold.integer("navigateStatus"))
                .bind(11, hold.integer("libCount"))
                .run();
            ++counts.holdings;
        }
        ++counts.books;
    }
    // The full-text index does not follow inserts into books by itself, so it is built once from
    // the finished table. A rebuild also discards the old entries, which importCatalogue needs
    // after emptying books. The short-text index comes from the same rows and therefore also waits
    // for the last insert.
    db.exec("INSERT INTO books_fts(books_fts) VALUES('rebuild')");
    rebuildShortTextIndex(db);
}

void insertClasses(Db& db, const std::filesystem::path& file) {
    Json json = readJsonFile(file);
    SeedRecord record(json, file.string());
    auto insert = db.prepare("INSERT INTO classes(letter, description) VALUES(?1, ?2)");
    // Only the keys A to Z are looked up, so any other key in the file is ignored, and a letter
    // without a description gets no row.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string key(1, letter);
        std::string description = record.text(key.c_str());
        if (!description.empty()) {
            insert.bind(1, key).bind(2, description).run();
        }
    }
}

void insertPlaces(Db& db, const std::filesystem::path& file, SeedCounts& counts) {
    Json json = readJsonFile(file);
    SeedRecord top(json, file.string());
    auto category = db.prepare(
        "INSERT INTO categories(id, name, type, icon, img, region_uid, floor, introduction, status) "
        "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9)");
    // Categories go in before the places, whose category_id refers to them.
    for (const Json& item : top.list("categories")) {
        SeedRecord record(item, file.string() + " category");
        category.bind(1, record.integer("id"))
            .bind(2, record.text("name"))
            .bind(3, record.text("type"))
            .bind(4, record.text("icon"))
            .bind(5, record.text("img"))
            .bind(6, record.text("regionUid"))
            .bind(7, record.text("floor"))
            .bind(8, record.text("introduction"))
            .bind(9, record.text("status"))
            .run();
        ++counts.categories;
    }
    auto place = db.prepare(
        "INSERT INTO places(id, region_uid, name, floor, type, introduction, img, status, category_id) "
        "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9)");
    for (const Json& item : top.list("places")) {
        SeedRecord record(item, file.string() + " place " + item.value("regionUid", std::string()));
        // A regionUid that occurs twice breaks the unique constraint, for example; the error then
        // names the place concerned.
        try {
            place.bind(1, record.integer("id"))
                .bind(2, record.text("regionUid"))
                .bind(3, record.text("name"))
                .bind(4, record.text("floor"))
                .bind(5, record.text("type"))
                .bind(6, record.text("introduction"))
                .bind(7, record.text("img"))
                .bind(8, record.text("status"))
                .bind(9, record.integer("categoryId"))
                .run();
        } catch (const DbError& error) {
            record.fail(std::string("cannot store the place (") + error.what() + ")");
        }
        ++counts.places;
    }
}

void insertNotices(Db& db, const std::filesystem::path& file, SeedCounts& counts) {
    Json json = readJsonFile(file);
    if (!json.is_array()) {
        throw SeedError(file.string() + ": must be a list");
    }
    // User 0 in the statement addresses every seeded notice to everybody. The id is left to
    // SQLite, so notices are numbered in file order.
    auto insert =
        db.prepare("INSERT INTO notices(notice_type, message, app_user, release_ms) VALUES(?1, ?2, 0, ?3)");
    for (const Json& item : json) {
        SeedRecord record(item, file.string());
        auto released = parseTime(record.text("releaseTime"));
        // An unreadable time stops the import, because the notice list is sorted by it.
        if (!released) {
            record.fail("releaseTime must read YYYY-MM-DD HH:MM:SS");
        }
        insert.bind(1, record.text("noticeType")).bind(2, record.text("message")).bind(3, *released).run();
        ++counts.notices;
    }
}

void insertManual(Db& db, const std::filesystem::path& file, SeedCounts& counts) {
    Json json = readJsonFile(file);
    if (!json.is_array()) {
        throw SeedError(file.string() + ": must be a list");
    }
    auto insert = db.prepare("INSERT INTO manual(id, title, content) VALUES(?1, ?2, ?3)");
    for (const Json& item : json) {
        SeedRecord record(item, file.string());
        // The ids come from the file, since the manual is listed in their order and the app asks
        // for entries by them. A missing id reads as 0, so a second entry without one fails on the
        // primary key.
        insert.bind(1, record.integer("id"))
            .bind(2, record.text("title"))
            .bind(3, record.text("content"))
            .run();
        ++counts.manual;
    }
}

}  // namespace

SeedCounts importSeed(Db& db, const std::filesystem::path& dir) {
    SeedCounts counts;
    Transaction transaction(db);
    insertBooks(db, dir / "books.jsonl", counts);
    insertClasses(db, dir / "classes.json");
    insertPlaces(db, dir / "places.json", counts);
    insertNotices(db, dir / "notices.json", counts);
    insertManual(db, dir / "manual.json", counts);
    // Written last and within the transaction, so isSeeded turns true only together with the data.
    // The key is unique and inserted plainly, so a store cannot be marked twice.
    db.prepare("INSERT INTO meta(key, value) VALUES('seeded', ?1)").bind(1, dir.string()).run();
    transaction.commit();
    return counts;
}

SeedCounts importCatalogue(Db& db, const std::filesystem::path& booksFile) {
    SeedCounts counts;
    Transaction transaction(db);
    // Holdings are deleted explicitly and first, so the result does not depend on foreign keys
    // being switched on for this connection.
    db.exec("DELETE FROM holdings");
    // The old books must be gone before the import, as a record number that is still present would
    // break the primary key. Places, notices, the manual and the seeded mark stay as they are.
    db.exec("DELETE FROM books");
    insertBooks(db, booksFile, counts);
    transaction.commit();
    return counts;
}

}  // namespace service
