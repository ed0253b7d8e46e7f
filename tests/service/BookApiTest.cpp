/*
 * Checks the book operations over HTTP: search by title, author, ISBN and class, book details with
 * covers, search history, the hot list and the per-user report. Expected results are worked out
 * from the seed's own book list rather than written down, so most tests compare the service with a
 * plain scan of that list. The fixture's search(), hits() and seedMatches() form that path: send a
 * search, unpack its page, and compute what it should hold. Tests about history or reports open a
 * user of their own, since their results depend on what that user did before.
 */
#include <algorithm>
#include <set>

#include "ServiceFixture.h"

namespace servicetest {
namespace {

class ServiceBooks : public ServiceTest {
protected:
    // Defaults to user 0, the guest, and to 100 hits, the most a page may hold, so a test sees as
    // much as one request can give.
    static Reply search(const std::string& way, const std::string& word, int64_t user = 0, int pageSize = 100,
                        int pageNum = 1) {
        return post("/app/book",
                    {{"pageNum", pageNum}, {"pageSize", pageSize}, {"searchWord", word}, {"searchWay", way}},
                    user);
    }
    // Copies the items, so the list stays valid after the reply is gone. A status other than 200
    // is reported here but does not end the test.
    static std::vector<Json> hits(const Reply& reply) {
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        std::vector<Json> list;
        for (const auto& item : reply.data()["content"]) {
            list.push_back(item);
        }
        return list;
    }
    // Record numbers become text because the replies carry them as strings while the seed holds
    // numbers.
    static std::set<std::string> seedMatches(const char* field, const std::string& word) {
        std::set<std::string> ids;
        for (const auto& book : seedBooks()) {
            if (containsIgnoringCase(book[field].get<std::string>(), word)) {
                ids.insert(std::to_string(book["bookrecno"].get<int64_t>()));
            }
        }
        return ids;
    }
};

TEST_F(ServiceBooks, TextSearchFindsExactlyTheRecordsContainingTheText) {
    // Two-character texts go through the LIKE fallback, longer ones through the trigram index.
    struct Case {
        const char* way;
        const char* field;
        std::string word;
    };
    // substr counts bytes: six bytes are two characters where the name is Chinese, at three bytes
    // each in UTF-8.
    std::string author = seedBooks()[7]["author"].get<std::string>().substr(0, 6);
    for (const Case& c :
         {Case{"title", "title", "简史"}, Case{"title", "title", "数据结构"},
          Case{"title", "title", "中国通史"}, Case{"title", "title", "python"}, Case{"title", "title", "江"},
          Case{"author", "author", author}, Case{"author", "author", "Smith"}}) {
        SCOPED_TRACE(c.word);
        std::set<std::string> expected = seedMatches(c.field, c.word);
        ASSERT_FALSE(expected.empty()) << "the seed should hold matches for this case";
        std::vector<Json> found = hits(search(c.way, c.word));
        std::set<std::string> ids;
        for (const auto& book : found) {
            EXPECT_TRUE(containsIgnoringCase(book[c.field].get<std::string>(), c.word)) << book[c.field];
            ids.insert(book["bookrecno"].get<std::string>());
        }
        // The set drops repeated ids, so it is smaller than the list if a book appears twice.
        EXPECT_EQ(ids.size(), found.size()) << "a book came back twice";
        // A page stops at 100 books, so the full set can be compared only when no more are
        // expected; beyond that the page must simply be full.
        if (expected.size() <= 100) {
            EXPECT_EQ(ids, expected);
        } else {
            EXPECT_EQ(found.size(), 100u);
        }
    }
}

TEST_F(ServiceBooks, ExactTitleComesFirstThenTitlesStartingWithIt) {
    // Find a seeded title that other, longer titles contain.
    std::string title;
    for (const auto& book : seedBooks()) {
        std::string candidate = book["title"];
        // Nine bytes are three Chinese characters. A title always matches itself, so at least two
        // matches mean that another book contains it too.
        if (candidate.size() >= 9 && seedMatches("title", candidate).size() >= 2) {
            title = candidate;
            break;
        }
    }
    ASSERT_FALSE(title.empty());
    std::vector<Json> found = hits(search("title", title));
    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ(found[0]["title"], title);
    // Turns true at the first title that does not start with the text and stays so. The order
    // prefix, prefix, other passes, while prefix, other, prefix fails at the last one.
    bool pastPrefixes = false;
    for (size_t i = 1; i < found.size(); ++i) {
        bool prefix = found[i]["title"].get<std::string>().rfind(title, 0) == 0;
        EXPECT_FALSE(prefix && pastPrefixes) << "a title starting with the text came after one that does not";
        pastPrefixes = pastPrefixes || !prefix;
    }
}

TEST_F(ServiceBooks, ShortTextsComeBestFirstFromThePiecesIndex) {
    // The expected hits, worked out from the seed: texts opening with the word first (ASCII case
    // ignored), then shorter texts, then by record number; paged by 100 and by 7.
    auto characters = [](const std::string& text) {
        // Counts each byte that is not a UTF-8 continuation byte (binary 10xxxxxx). "Py江" is five
        // bytes but three characters, so sorting by size() would rank Chinese texts as too long.
        return std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    };
    // Three bytes, which is one character for a Chinese name; a cut inside a character would make
    // an invalid search text.
    std::string surname = seedBooks()[11]["author"].get<std::string>().substr(0, 3);
    struct Case {
        const char* way;
        std::string word;
    };
    for (const Case& c :
         {Case{"title", "江"}, Case{"title", "学"}, Case{"title", "简史"}, Case{"title", "Py"},
          Case{"title", "o"}, Case{"author", surname}, Case{"author", "著"}}) {
        SCOPED_TRACE(std::string(c.way) + " " + c.word);
        std::vector<Json> expected;
        for (const auto& book : seedBooks()) {
            if (containsIgnoringCase(book[c.way].get<std::string>(), c.word)) {
                expected.push_back(book);
            }
        }
        ASSERT_FALSE(expected.empty());
        std::string key = asciiLower(c.word);
        // The three rules apply in turn, each only when the one before ties. The record number
        // comes last and settles remaining ties, so the expected order is definite and can be
        // compared position by position.
        std::stable_sort(expected.begin(), expected.end(), [&](const Json& a, const Json& b) {
            std::string ta = asciiLower(a[c.way].get<std::string>());
            std::string tb = asciiLower(b[c.way].get<std::string>());
            bool sa = ta.rfind(key, 0) == 0;
            bool sb = tb.rfind(key, 0) == 0;
            if (sa != sb) {
                return sa;
            }
            if (characters(ta) != characters(tb)) {
                return characters(ta) < characters(tb);
            }
            return a["bookrecno"].get<int64_t>() < b["bookrecno"].get<int64_t>();
        });
        for (int pageSize : {100, 7}) {
            // Page 2 of 7 covers positions 7 to 13. When the matches end before a page begins, the
            // loop below adds nothing and the service must return an empty page.
            for (int pageNum : {1, 2}) {
                std::vector<Json> found = hits(search(c.way, c.word, 0, pageSize, pageNum));
                size_t from = static_cast<size_t>((pageNum - 1) * pageSize);
                size_t to = std::min(expected.size(), from + static_cast<size_t>(pageSize));
                std::vector<std::string> want;
                for (size_t i = from; i < to; ++i) {
                    want.push_back(std::to_string(expected[i]["bookrecno"].get<int64_t>()));
                }
                std::vector<std::string> got;
                for (const auto& book : found) {
                    got.push_back(book["bookrecno"]);
                }
                EXPECT_EQ(got, want) << "page " << pageNum << " of " << pageSize;
            }
        }
    }
}

TEST_F(ServiceBooks, IsbnSearchIsExactAndAcceptsHyphensAndIsbn10) {
    const Json& book = seedBooks()[42];
    std::string isbn = book["isbn"];
    std::string id = std::to_string(book["bookrecno"].get<int64_t>());
    // Splits the 13 digits 3-1-4-4-1, so 9780306406157 becomes 978-0-3064-0615-7.
    std::string hyphens = isbn.substr(0, 3) + "-" + isbn.substr(3, 1) + "-" + isbn.substr(4, 4) + "-" +
                          isbn.substr(8, 4) + "-" + isbn.substr(12);
    // Drops the three-digit prefix and the old check digit; the nine digits left need a new check
    // digit in ISBN-10 form.
    std::string isbn10 = isbn.substr(3, 9);
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        sum += (isbn10[i] - '0') * (10 - i);
    }
    // Weights run from 10 down to 2. For 030640615 the sum is 130, 130 % 11 is 9 and 11 - 9 gives
    // 2, hence 0306406152. The outer % 11 turns 11 into 0, and a result of 10 is written as X.
    int check = (11 - sum % 11) % 11;
    isbn10 += check == 10 ? 'X' : static_cast<char>('0' + check);
    // The space before the ISBN-10 checks that surrounding blanks are ignored.
    for (const std::string& text : {isbn, hyphens, " " + isbn10}) {
        SCOPED_TRACE(text);
        std::vector<Json> found = hits(search("isbn", text));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]["bookrecno"], id);
    }
    EXPECT_TRUE(hits(search("isbn", isbn.substr(0, 12))).empty()) << "a partial ISBN matched";
}

TEST_F(ServiceBooks, ClassSearchTakesALetterOrAClassificationPrefix) {
    for (const std::string& prefix :
         {std::string("I"), std::string("i247"), std::string("TP3"), std::string("Z")}) {
        SCOPED_TRACE(prefix);
        // Seeded class numbers are compared with the prefix in capitals, so "i247" must find the
        // same books as "I247".
        std::string upper = prefix;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        size_t expected = 0;
        for (const auto& book : seedBooks()) {
            // rfind with position 0 looks only at the start of the text, so it is a prefix test.
            expected += book["classno"].get<std::string>().rfind(upper, 0) == 0 ? 1 : 0;
        }
        ASSERT_GT(expected, 0u);
        std::vector<Json> found = hits(search("bookClass", prefix));
        EXPECT_EQ(found.size(), std::min<size_t>(expected, 100));
        for (const auto& book : found) {
            EXPECT_EQ(book["classno"].get<std::string>().rfind(upper, 0), 0u) << book["classno"];
        }
    }
}

TEST_F(ServiceBooks, PagesNeverExceedTheirSizeOrOneHundred) {
    EXPECT_EQ(hits(search("bookClass", "I", 0, 5)).size(), 5u);
    EXPECT_EQ(hits(search("bookClass", "I", 0, 100000)).size(), 100u);
    auto first = hits(search("bookClass", "I", 0, 5, 1));
    auto second = hits(search("bookClass", "I", 0, 5, 2));
    ASSERT_EQ(second.size(), 5u);
    EXPECT_NE(first[0]["bookrecno"], second[0]["bookrecno"]);
}

TEST_F(ServiceBooks, SearchSyntaxInTheTextIsPlainText) {
    // Query operators, quotes and SQL fragments must neither fail the search nor widen it.
    for (const std::string& word :
         {std::string("\""), std::string("简史\" OR \"数据"), std::string("NEAR(中国 通史)"),
          std::string("中国*"), std::string("title:中国"), std::string("' OR '1'='1"), std::string("%"),
          std::string("_"), std::string("\\"), std::string("-简史")}) {
        for (const char* way : {"title", "author"}) {
            SCOPED_TRACE(word + " " + way);
            // An empty result is fine here. hits() already requires status 200, and the loop
            // checks that whatever came back really contains the text.
            std::vector<Json> found = hits(search(way, word));
            for (const auto& book : found) {
                EXPECT_TRUE(containsIgnoringCase(book[way].get<std::string>(), word)) << book[way];
            }
        }
    }
    // Taken as a wildcard, % would match all classes; as plain text it starts none.
    EXPECT_TRUE(hits(search("bookClass", "%")).empty());
}

TEST_F(ServiceBooks, EmptyTextFindsNothingAndUnknownWayIsRefused) {
    EXPECT_TRUE(hits(search("title", "")).empty());
    // Blanks alone count as no text and give an empty page, whereas an unknown search way is an
    // error.
    EXPECT_TRUE(hits(search("title", "   ")).empty());
    Reply reply = search("", "简史");
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.body["code"], 400);
}

TEST_F(ServiceBooks, DetailsCarryHoldingsInWireOrder) {
    const Json& seeded = seedBooks()[3];
    Reply reply = post("/app/book/bookDetail/v2", {{"bookrecno", seeded["bookrecno"]}});
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    const Json& book = reply.data();
    std::vector<std::string> keys;
    // The keys are collected in the order the parsed reply holds them. The expected list is not
    // alphabetical, so the comparison also fails if keys get sorted on the way.
    for (const auto& [key, value] : book.items()) {
        keys.push_back(key);
    }
    std::vector<std::string> bookKeys = {"bookrecno", "title",      "author",    "classno", "isbn",
                                         "page",      "price",      "publisher", "pubdate", "subject",
                                         "booktype",  "bookCover",  "catalog",   "summary", "previewContent",
                                         "holdings",  "holdingsNum"};
    EXPECT_EQ(keys, bookKeys);
    EXPECT_EQ(book["title"], seeded["title"]);
    EXPECT_EQ(book["bookrecno"], std::to_string(seeded["bookrecno"].get<int64_t>()));
    ASSERT_EQ(book["holdings"].size(), seeded["holdings"].size());
    // The count is a number in the reply, unlike bookrecno, which is text.
    EXPECT_EQ(book["holdingsNum"], seeded["holdings"].size());
    std::vector<std::string> holdKeys;
    for (const auto& [key, value] : book["holdings"][0].items()) {
        holdKeys.push_back(key);
    }
    EXPECT_EQ(holdKeys,
              (std::vector<std::string>{"state", "callno", "curlocalName", "shelfnoName", "curlibName",
                                        "volnum", "shelfno", "bookCount", "navigateStatus", "libCount"}));
    EXPECT_EQ(book["holdings"][0]["shelfno"], seeded["holdings"][0]["shelfno"]);

    Reply missing = post("/app/book/bookDetail/v2", {{"bookrecno", 99999999}});
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body["code"], 404);
}

TEST_F(ServiceBooks, CoverAddressesAreWholeAndServedByGet) {
    int png = 0;
    int gif = 0;
    int none = 0;
    for (const auto& seeded : seedBooks()) {
        std::string cover = seeded["bookCover"];
        // Lets through only the first book of each kind. The counters rise as they are tested: the
        // first png sees 0 and goes on, the second sees 1 and is skipped. Short-circuiting keeps a
        // cover from touching the counters of other kinds.
        if ((cover.empty() && none++ > 0) || (cover.ends_with("gif") && gif++ > 0) ||
            (cover.ends_with("png") && png++ > 0)) {
            continue;
        }
        Reply reply = post("/app/book/bookDetail/v2", {{"bookrecno", seeded["bookrecno"]}});
        std::string address = reply.data()["bookCover"];
        if (cover.empty()) {
            EXPECT_EQ(address, "");
            continue;
        }
        // The seed holds a path; the reply must put the service's own address in front so that the
        // app can fetch it directly.
        EXPECT_EQ(address, baseUrl() + cover);
        if (cover.ends_with("png")) {
            httplib::Client client(baseUrl());
            auto picture = client.Get(cover.c_str());
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->status, 200);
            EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
            // A PNG file starts with one non-text byte followed by the letters PNG, hence the
            // offset of 1.
            EXPECT_EQ(picture->body.substr(1, 3), "PNG");
        }
    }
    // The product is zero as soon as one kind was not met.
    EXPECT_GT(png * gif * none, 0) << "the seed should hold covers of all three kinds";
    httplib::Client client(baseUrl());
    auto escape = client.Get("/covers/../books.jsonl");
    ASSERT_TRUE(escape);
    EXPECT_NE(escape->status, 200);
}

TEST_F(ServiceBooks, HistoryIsPerUserNewestFirstAndDeletable) {
    int64_t user = openApp("history-user");
    search("title", "简史", user);
    search("author", "Smith", user);
    // Repeats the first search: it must move to the top instead of being listed twice, so three
    // searches leave two entries.
    search("title", "简史", user);
    Reply history = postText("/app/book/searchHistory/v2", "{\"pageSize\":10}", user);
    ASSERT_EQ(history.status, 200);
    EXPECT_EQ(history.data(), Json::parse(R"([{"searchWay":"title","searchWord":"简史"},
                                             {"searchWay":"author","searchWord":"Smith"}])"));
    EXPECT_EQ(postText("/app/book/searchHistory/v2", "{\"pageSize\":1}", user).data().size(), 1u);
    // Guests share id 0, so they never see a history.
    search("title", "数据结构", 0);
    EXPECT_TRUE(postText("/app/book/searchHistory/v2", "{\"pageSize\":10}", 0).data().empty());

    EXPECT_EQ(postText("/app/book/deleteHistory/all", "{}", user).status, 200);
    EXPECT_TRUE(postText("/app/book/searchHistory/v2", "{\"pageSize\":10}", user).data().empty());
    // Clearing the history must not stop later searches from being recorded.
    search("title", "中国通史", user);
    EXPECT_EQ(postText("/app/book/searchHistory/v2", "{\"pageSize\":10}", user).data().size(), 1u);
}

TEST_F(ServiceBooks, OlderHistoryAndDetailOperationsStillAnswer) {
    int64_t user = openApp("older-operations-user");
    search("title", "简史", user);
    search("author", "Smith", user);
    // The same word searched another way. The older list shows words without their way, so it
    // appears once, and this latest use puts it ahead of "Smith".
    search("isbn", "简史", user);
    EXPECT_EQ(postText("/app/book/searchHistory", "{\"pageSize\":10}", user).data(),
              Json::parse(R"(["简史","Smith"])"));
    // Deletes by word alone, so the title entry and the isbn entry both have to go.
    EXPECT_EQ(post("/app/book/deleteHistory", {{"searchWord", "简史"}}, user).status, 200);
    EXPECT_EQ(postText("/app/book/searchHistory", "{\"pageSize\":10}", user).data(),
              Json::parse(R"(["Smith"])"));
    // The path with only a trailing slash is the older detail operation, not the search at
    // /app/book.
    Reply detail = post("/app/book/", {{"bookrecno", 10001}});
    ASSERT_EQ(detail.status, 200);
    EXPECT_EQ(detail.data()["bookrecno"], "10001");
    EXPECT_FALSE(detail.data()["holdings"].empty());
}

TEST_F(ServiceBooks, HotListCountsSearchesWithHits) {
    int64_t user = openApp("hot-user");
    for (int i = 0; i < 15; ++i) {
        search("title", "量子力学", user);
        // Searched just as often as the other word, so only its lack of hits can keep it off the
        // list.
        search("title", "没有这样的书名xyz", user);
    }
    Reply hot = postText("/app/book/hotSearch", "{}", user);
    ASSERT_EQ(hot.status, 200);
    bool listed = false;
    for (const auto& item : hot.data()) {
        EXPECT_NE(item["searchKey"], "没有这样的书名xyz") << "a search without hits became popular";
        if (item["searchKey"] == "量子力学") {
            listed = true;
            // At least 15, not exactly, so that searches counted earlier do no harm.
            EXPECT_GE(item["count"].get<int>(), 15);
        }
    }
    EXPECT_TRUE(listed) << hot.body.dump();
}

TEST_F(ServiceBooks, SearchReportCountsSuccessFailureAndBookNavigations) {
    int64_t user = openApp("report-user");
    search("title", "简史", user);
    // The one search expected to find nothing; with the title and class searches it makes 2
    // successes and 1 failure, 3 in total.
    search("isbn", "0000000000000", user);
    search("bookClass", "K", user);
    post("/app/map/navigationLog",
         {{"origin", "1,2"},
          {"destination", "3,4"},
          {"distance", 40},
          {"consumeTime", 1},
          {"navigationType", "BOOK"},
          {"floor", 2}},
         user);
    // Differs from the entry above only in its type: a walk to a LOCATION must not raise
    // navigationCount, which stays at 1.
    post("/app/map/navigationLog",
         {{"origin", "1,2"},
          {"destination", "3,4"},
          {"distance", 40},
          {"consumeTime", 1},
          {"navigationType", "LOCATION"},
          {"floor", 2}},
         user);
    Reply report = postText("/app/book/userSearchInfo", "{}", user);
    ASSERT_EQ(report.status, 200);
    EXPECT_EQ(report.data(),
              Json::parse(R"({"failureCount":1,"successCount":2,"totalCount":3,"navigationCount":1})"));
}

TEST_F(ServiceBooks, ClassListHasAllLettersInOrder) {
    Reply reply = postText("/app/book/classno", "{}");
    ASSERT_EQ(reply.status, 200);
    std::string letters;
    for (const auto& [key, value] : reply.data().items()) {
        letters += key;
    }
    EXPECT_EQ(letters, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(reply.data()["I"], "文学");
    // L has no class name but must still be present, as the app gets all 26 letters.
    EXPECT_EQ(reply.data()["L"], "");
}

}  // namespace
}  // namespace servicetest
