// Catalogue operations: search, details, hot searches, per-user history, classification classes.
#include <algorithm>

#include "service/ApiError.h"
#include "service/BookSearch.h"

namespace service {

namespace {

// The reply is written as text straight into one string instead of through a Json value, and the
// search is recorded only after the hits have been written, because the record needs their number.
ReplyData search(ApiCall& call) {
    std::string way = call.body.text("searchWay");
    std::string word = call.body.text("searchWord");
    auto parsed = parseSearchWay(way);
    if (!parsed) {
        throw ApiError(400, "searchWay must be one of title, author, isbn, bookClass");
    }
    // The limit counts characters, not bytes, so a text in a multi-byte script may be as long as a
    // Latin one.
    if (utf8Length(word) > 200) {
        throw ApiError(400, "searchWord is longer than 200 characters");
    }
    PageRequest page = readPage(call.body, 100, 100);
    // A hundred hits take about 60 kB.
    std::string text = ReplyData::openSuccess(64 * 1024);
    // The brace opened here is closed just after the hits; writeSearchHits adds the list alone, so
    // nothing else may be appended in between.
    text.append(R"({"content":)");
    // This counts the rows of the requested page, not the matches in the whole catalogue: with 250
    // matches and a page size of 100, the first page records 100.
    auto hits = static_cast<int64_t>(writeSearchHits(call.db, call.shared, *parsed, word, page, text));
    text.push_back('}');
    // A blank text finds nothing in prepareSearch, so it is answered with an empty list and leaves
    // no trace in the history or the counts. The blanks tested here are the ones that trimmed()
    // removes.
    if (word.find_first_not_of(" \t\r\n") != std::string::npos) {
        // The task gets its own connection and holds copies of everything it needs, so it doesn't
        // depend on the call. The time is that of the request, not of the write.
        call.shared.activity->write(call.userId, [user = call.userId, way, word, hits, at = call.nowMs](Db& db) {
            db.prepare(
                  "INSERT INTO book_searches(user_id, search_way, search_word, hits, in_history, at_ms) "
                  "VALUES(?1, ?2, ?3, ?4, 1, ?5)")
                .bind(1, user)
                .bind(2, way)
                .bind(3, word)
                .bind(4, hits)
                .bind(5, at)
                .run();
            // lastInsertId must be read before another insert runs on this connection: it is the
            // id of the book_searches row just added. Ids grow with each search, so "latest" lets
            // the hot list put the more recently searched of two equally frequent words first.
            if (hits > 0) {
                db.prepare(
                      "INSERT INTO book_search_counts(search_word, n, latest) VALUES(?1, 1, ?2) "
                      "ON CONFLICT(search_word) DO UPDATE SET n = n + 1, latest = excluded.latest")
                    .bind(1, word)
                    .bind(2, db.lastInsertId())
                    .run();
            }
        });
    }
    return ReplyData::written(std::move(text));
}

Json detail(ApiCall& call) {
    int64_t recno = call.body.id("bookrecno");
    auto book = bookDetail(call.db, call.shared, recno);
    if (!book) {
        throw ApiError(404, "no book with record number " + std::to_string(recno));
    }
    return *book;
}

Json hot(ApiCall& call) {
    // Popular texts among searches that found something, so typing errors never become chips.
    auto stmt = call.db.prepare(
        "SELECT search_word, n FROM book_search_counts ORDER BY n DESC, latest DESC LIMIT 10");
    Json list = Json::array();
    while (stmt.step()) {
        Json item = Json::object();
        item["count"] = stmt.getInt(1);
        item["searchKey"] = stmt.getText(0);
        list.push_back(std::move(item));
    }
    return list;
}

// Each pair of search type and text comes out once, at the place of its newest search. With
// withWay the entries are objects; without it they are plain texts, and the type is left out.
Json history(ApiCall& call, bool withWay) {
    Json list = Json::array();
    if (call.userId == 0) {
        // Guests share id 0: they get no history rather than each other's searches.
        return list;
    }
    PageRequest page = readPage(call.body, 10, 100);
    auto stmt = call.db.prepare(
        "SELECT search_way, search_word, max(id) AS latest FROM book_searches "
        "WHERE user_id = ?1 AND in_history = 1 GROUP BY search_way, search_word "
        "ORDER BY latest DESC LIMIT ?2");
    stmt.bind(1, call.userId).bind(2, page.pageSize);
    while (stmt.step()) {
        if (withWay) {
            Json item = Json::object();
            item["searchWay"] = stmt.getText(0);
            item["searchWord"] = stmt.getText(1);
            list.push_back(std::move(item));
        } else if (std::find(list.begin(), list.end(), stmt.getText(1)) == list.end()) {
            // A text searched both by title and by author arrives as two rows, but would look like
            // a repeat here. Rows come newest first, so the entry kept is the newer one. The limit
            // applies before this merge, so the list can be shorter than the page size.
            list.push_back(stmt.getText(1));
        }
    }
    return list;
}

Json deleteAllHistory(ApiCall& call) {
    // The searches stay counted for the hot list and the usage report; only the history forgets them.
    // Queued behind the user's searches, so that none answered before it comes back.
    call.shared.activity->write(call.userId, [user = call.userId](Db& db) {
        // The test for id 0 makes this a no-op for guests, who share that id; without it one guest
        // would clear the flag on the searches of all of them.
        db.prepare("UPDATE book_searches SET in_history = 0 WHERE user_id = ?1 AND user_id != 0")
            .bind(1, user)
            .run();
    });
    return nullptr;
}

// Hides one text from the user's history under every search type, since the update doesn't look at
// search_way. The text has to equal the stored one exactly, and search() stores it as it was sent,
// blanks included.
Json deleteHistory(ApiCall& call) {
    call.shared.activity->write(call.userId, [user = call.userId, word = call.body.text("searchWord")](Db& db) {
        db.prepare(
              "UPDATE book_searches SET in_history = 0 WHERE user_id = ?1 AND user_id != 0 AND search_word = "
              "?2")
            .bind(1, user)
            .bind(2, word)
            .run();
    });
    return nullptr;
}

Json classes(ApiCall& call) {
    Json data = Json::object();
    // Every letter gets an entry first, so a client finds all 26 keys even where the table has no
    // description; the rows read below then overwrite the empty ones.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        data[std::string(1, letter)] = "";
    }
    auto stmt = call.db.prepare("SELECT letter, description FROM classes");
    while (stmt.step()) {
        data[stmt.getText(0)] = stmt.getText(1);
    }
    return data;
}

// Counts the user's searches by outcome, including those removed from the history, as in_history
// isn't tested. Comparisons are 0 or 1 in SQLite, so sum() counts them: hits of 0, 5 and 0 give 2
// failures, 1 success and a total of 3. Over no rows sum() is null, which coalesce turns into 0.
Json searchReport(ApiCall& call) {
    auto stmt = call.db.prepare(
        "SELECT coalesce(sum(hits = 0), 0), coalesce(sum(hits > 0), 0), count(*) FROM book_searches "
        "WHERE user_id = ?1 AND user_id != 0");
    stmt.bind(1, call.userId);
    // An aggregate without GROUP BY yields exactly one row, even for a guest or a user without
    // searches, so there is a row to read without testing the result.
    stmt.step();
    Json data = Json::object();
    data["failureCount"] = stmt.getInt(0);
    data["successCount"] = stmt.getInt(1);
    data["totalCount"] = stmt.getInt(2);
    auto nav = call.db.prepare(
        "SELECT count(*) FROM navigations WHERE user_id = ?1 AND user_id != 0 AND navigation_type = 'BOOK'");
    nav.bind(1, call.userId);
    nav.step();
    data["navigationCount"] = nav.getInt(0);
    return data;
}

}  // namespace

// The last field marks the handlers that read recorded activity: All for the hot list, which spans
// the users, and Own for those that filter on the caller's id. A new handler that reads these
// tables needs the matching mark. The lambdas fix the second argument of history(), which a route
// can't pass.
std::vector<ApiRoute> bookRoutes() {
    return {
        {"/app/book", Access::Guest, search},
        {"/app/book/bookDetail/v2", Access::Guest, detail},
        {"/app/book/", Access::Guest, detail},
        {"/app/book/hotSearch", Access::Guest, hot, ActivityRead::All},
        {"/app/book/searchHistory/v2", Access::Guest, [](ApiCall& call) { return history(call, true); },
         ActivityRead::Own},
        {"/app/book/searchHistory", Access::Guest, [](ApiCall& call) { return history(call, false); },
         ActivityRead::Own},
        {"/app/book/deleteHistory/all", Access::Guest, deleteAllHistory},
        {"/app/book/deleteHistory", Access::Guest, deleteHistory},
        {"/app/book/classno", Access::Guest, classes},
        {"/app/book/userSearchInfo", Access::Guest, searchReport, ActivityRead::Own},
    };
}

}  // namespace service
