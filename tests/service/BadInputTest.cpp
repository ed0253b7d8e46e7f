/*
 * Sends the service malformed, oversized, misdirected or incomplete requests over HTTP and checks
 * that each gets the right status. Refusals are checked through expectRefused(), which compares
 * the HTTP status with the JSON envelope. Several tests keep using one client after a refusal, to
 * show that the service still answers the next request. The last test starts its own service on a
 * copy of the seeded database, because it damages a stored title.
 */
#include "ServiceFixture.h"
#include "service/Database.h"

namespace servicetest {
namespace {

class ServiceBadInput : public ServiceTest {};

// Every refusal is an envelope whose code repeats the HTTP status, so the app sees an error.
void expectRefused(const httplib::Result& result, int status) {
    // The ASSERT checks leave only this helper, not the calling test, so a table of cases goes on
    // after a failed one.
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, status) << result->body;
    // With exceptions turned off, invalid JSON gives a discarded value, which the next line
    // reports together with the body.
    Json body = Json::parse(result->body, nullptr, false);
    ASSERT_FALSE(body.is_discarded()) << result->body;
    EXPECT_EQ(body["code"], status);
    EXPECT_FALSE(body["msg"].get<std::string>().empty());
    EXPECT_TRUE(body["data"].is_null());
}

TEST_F(ServiceBadInput, MalformedBodiesAndHeadersAreRefusedWithAnEnvelope) {
    // A real user id is needed to derive two others. user ^ 1 flips the lowest bit (6 becomes 7, 7
    // becomes 6), so it always differs from user and stands for an unknown one; user + 1 is the id
    // in the body that does not match the header.
    int64_t user = openApp("bad-input-user");
    struct Case {
        const char* what;
        std::string path;
        std::string body;
        std::string userHeader;  // "-" sends none
        int status;
    };
    // Some values sit just past a boundary: 18446744073709551615 is the largest unsigned 64-bit
    // number, so it parses as an integer but does not fit a signed id, and the bytes FF and FE
    // cannot occur in UTF-8. The 401, 403 and 404 rows have well-formed bodies, so the refusal
    // comes from the user or the target, not from the syntax.
    const Case cases[] = {
        {"invalid JSON", "/app/book", "{\"searchWord\":", "0", 400},
        {"a list, not an object", "/app/book", "[1,2]", "0", 400},
        {"a bare string", "/app/notice/list", "\"x\"", "0", 400},
        {"text where a string is due", "/app/book", R"({"searchWord":5,"searchWay":"title"})", "0", 400},
        {"text where a number is due", "/app/notice/list", R"({"pageNum":"one","pageSize":10})", "0", 400},
        {"fractional id", "/app/book/bookDetail/v2", R"({"bookrecno":1.5})", "0", 400},
        {"id beyond 64 bits", "/app/book/bookDetail/v2", R"({"bookrecno":18446744073709551615})", "0", 400},
        {"non-numeric map id", "/app/map/region/info", R"({"mapId":"1 OR 1=1"})", "0", 400},
        {"broken UTF-8", "/app/book", "{\"searchWord\":\"\xff\xfe\",\"searchWay\":\"title\"}", "0", 400},
        {"letters in APPUSERID", "/app/book/hotSearch", "{}", "12abc", 400},
        {"negative APPUSERID", "/app/book/hotSearch", "{}", "-5", 400},
        {"APPUSERID beyond 64 bits", "/app/book/hotSearch", "{}", "99999999999999999999", 400},
        {"unknown user id", "/app/book/hotSearch", "{}", std::to_string(user ^ 1), 401},
        {"guest asking for a profile", "/app/user/userInfo", "{}", "0", 401},
        {"guest sending feedback", "/app/suggest", R"({"appUser":0,"message":"hello","imgPath":""})", "0",
         401},
        {"feedback for someone else", "/app/suggest",
         R"({"appUser":)" + std::to_string(user + 1) + R"(,"message":"hello","imgPath":""})",
         std::to_string(user), 403},
        {"open app without a device id", "/app/user/openApp", R"({"userName":"x"})", "-", 400},
        {"bad position text", "/app/user/userPosition", R"({"position":"1,2;DROP TABLE","floor":1})", "0",
         400},
        {"unknown navigation type", "/app/map/navigationLog", R"({"navigationType":"CAR"})", "0", 400},
        {"search text of 201 characters", "/app/book",
         R"({"searchWay":"title","searchWord":")" + std::string(201, 'x') + "\"}", "0", 400},
        {"place name of 101 characters", "/app/map/region/list",
         R"({"name":")" + std::string(101, 'x') + "\"}", "0", 400},
        {"unknown path", "/app/no/such/operation", "{}", "0", 404},
        {"unknown notice", "/app/notice/info", R"({"noticeId":987654,"noticeType":"MESSAGE"})", "0", 404},
    };
    httplib::Client client(baseUrl());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        httplib::Headers headers;
        // Leaving the header out is a different case from sending "0", which is the guest.
        if (c.userHeader != "-") {
            headers.emplace("APPUSERID", c.userHeader);
        }
        expectRefused(client.Post(c.path.c_str(), headers, c.body, "application/json;charset=utf-8"),
                      c.status);
    }
}

TEST_F(ServiceBadInput, BodiesOverOneMebibyteAreRefused) {
    httplib::Client client(baseUrl());
    // The letters alone are 1,048,576 bytes, exactly one mebibyte; the JSON around them adds 37
    // bytes and takes the body over the limit.
    std::string big = "{\"searchWord\":\"" + std::string(1024 * 1024, 'a') + "\",\"searchWay\":\"title\"}";
    expectRefused(client.Post("/app/book", big, "application/json"), 413);
    // Just under the limit is still answered.
    std::string fits = "{\"message\":\"" + std::string(1000 * 1000, 'a') + "\",\"searchWay\":\"isbn\"}";
    auto result = client.Post("/app/book", fits, "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
}

TEST_F(ServiceBadInput, ChunkedBodiesHaveTheSameLimit) {
    // A body sent in chunks announces no length; the limit must hold all the same.
    auto chunked = [](std::string body) {
        // The closure owns the body, so the text lasts as long as the request needs it. The client
        // calls it again and again with the number of bytes sent so far, and gets up to 64 KiB
        // each time until done() ends the body.
        return [body = std::move(body)](size_t offset, httplib::DataSink& sink) {
            if (offset < body.size()) {
                sink.write(body.data() + offset, std::min<size_t>(64 * 1024, body.size() - offset));
            } else {
                sink.done();
            }
            return true;
        };
    };
    httplib::Client client(baseUrl());
    client.set_keep_alive(true);
    // Three mebibytes go out as 48 pieces of 64 KiB, so no single piece is over the limit and only
    // the running total can be.
    std::string big =
        "{\"searchWord\":\"" + std::string(3 * 1024 * 1024, 'a') + "\",\"searchWay\":\"title\"}";
    expectRefused(client.Post("/app/book", chunked(big), "application/json"), 413);
    // The same connection goes on with the next request, and a small chunked body is answered.
    auto small =
        client.Post("/app/book", chunked(R"({"searchWord":"简史","searchWay":"title"})"), "application/json");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->status, 200) << small->body;
    EXPECT_FALSE(Json::parse(small->body)["data"]["content"].empty());
}

TEST_F(ServiceBadInput, FormUploadsAreRefusedAsNotJson) {
    httplib::Client client(baseUrl());
    client.set_keep_alive(true);
    // The 100,000-byte file keeps the form well under one mebibyte, so the refusal is for the
    // content type (415) and not for the size (413).
    httplib::MultipartFormDataItems form = {{"searchWord", "简史", "", ""},
                                            {"searchWay", "title", "", ""},
                                            {"file", std::string(100000, 'x'), "a.png", "image/png"}};
    expectRefused(client.Post("/app/book", form), 415);
    // The form was read to its end: the connection goes on with the next request.
    auto next = client.Post("/app/book/classno", "{}", "application/json");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
}

TEST_F(ServiceBadInput, GetOnAnOperationAndMissingPicturesAreNotFound) {
    httplib::Client client(baseUrl());
    // The path exists for POST only; a GET on it is expected to answer 404, not 405, with the
    // usual envelope.
    expectRefused(client.Get("/app/book"), 404);
    expectRefused(client.Get("/covers/no-such-cover.png"), 404);
}

TEST_F(ServiceBadInput, PicturePathsNeverLeaveTheirFolders) {
    httplib::Client client(baseUrl());
    // Sent exactly as written: percent escapes reach the service undecoded.
    client.set_url_encode(false);
    // A picture that is served shows that the folders work, so the 404s below come from the paths
    // themselves.
    auto real = client.Get("/icons/category01.png");
    ASSERT_TRUE(real);
    ASSERT_EQ(real->status, 200) << "the seed's icon should be served";
    // The variants cover plain and percent-escaped dots and slashes in both letter cases, a
    // backslash (%5c), a zero byte (%00), doubled slashes, a folder name that merely starts with
    // "covers", and a folder without a file name.
    const char* escapes[] = {
        "/covers/../books.jsonl",
        "/covers/%2e%2e/books.jsonl",
        "/covers/%2E%2E%2Fbooks.jsonl",
        "/covers/..%2fbooks.jsonl",
        "/covers/.%2e/books.jsonl",
        "/covers/x/../../books.jsonl",
        "/covers/./../books.jsonl",
        "/covers%2f..%2fbooks.jsonl",
        "/covers/..%5cbooks.jsonl",
        "/covers/%00../books.jsonl",
        "/icons/../../README.md",
        "/icons/%2e%2e/%2e%2e/%2e%2e/etc/passwd",
        "/covers/../../../../etc/passwd",
        "/covers//etc/passwd",
        "/covers/%2fetc%2fpasswd",
        "//etc/passwd",
        "/etc/passwd",
        "/coversx/../books.jsonl",
        "/icons/..",
        "/covers/",
    };
    for (const char* path : escapes) {
        SCOPED_TRACE(path);
        auto reply = client.Get(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404);
        // The body is checked as well as the status: "bookrecno" would show catalogue lines and
        // "root:" a system account file, even behind a 404.
        EXPECT_EQ(reply->body.find("bookrecno"), std::string::npos);
        EXPECT_EQ(reply->body.find("root:"), std::string::npos);
    }
}

TEST_F(ServiceBadInput, EmptyBodyIsAnEmptyObjectAndMissingKeysAreEmptyValues) {
    Reply reply = postText("/app/notice/list", "");
    EXPECT_EQ(reply.status, 200);
    // A null filter has to act like a missing one and leave the list unfiltered, hence the check
    // that it is not empty.
    Reply nulls = post("/app/map/region/list", {{"categoryType", nullptr}, {"name", nullptr}});
    EXPECT_EQ(nulls.status, 200);
    EXPECT_FALSE(nulls.data().empty());
}

// A plain TEST with its own database copy and service, so the damaged title stays out of the store
// that the fixture's tests use.
TEST(ServiceStoredText, BrokenUtf8InTheCatalogueIsRepairedInSearchReplies) {
    // A text written into the store from outside the service, cut in the middle of a character.
    TempDir dir;
    auto db = seededDatabaseCopy(dir.path());
    // E4 B8 are the first two bytes of a three-byte character; the third is left out.
    const std::string broken = "残缺\xE4\xB8的书名";
    std::string isbn;
    {
        service::Db store(db.string());
        auto first = store.prepare("SELECT isbn FROM books ORDER BY recno LIMIT 1");
        ASSERT_TRUE(first.step());
        isbn = first.getText(0);
        // The inner block closes this connection before the service opens the same database.
        store.prepare("UPDATE books SET title = ?1 WHERE isbn = ?2").bind(1, broken).bind(2, isbn).run();
    }
    service::ServiceOptions options;
    // Port 0 lets the system pick a free port, so the address is asked for only after start().
    options.port = 0;
    options.db = db;
    service::AppService app(options);
    app.start();
    httplib::Client client(app.baseUrl());
    // Searching by ISBN finds the book without having to match the damaged title.
    Json body = {{"pageNum", 1}, {"pageSize", 100}, {"searchWord", isbn}, {"searchWay", "isbn"}};
    auto reply = client.Post("/app/book", body.dump(), "application/json");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200);
    Json parsed = Json::parse(reply->body, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << "the reply is not valid JSON";
    ASSERT_EQ(parsed["data"]["content"].size(), 1u);
    // The two stray bytes together become one replacement character, U+FFFD (EF BF BD), and the
    // text on both sides stays whole.
    EXPECT_EQ(parsed["data"]["content"][0]["title"], "残缺\xEF\xBF\xBD的书名");
}

}  // namespace
}  // namespace servicetest
