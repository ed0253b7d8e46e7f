/*
 * Checks what survives when the service stops and starts again on the same database file, and what
 * start does when something is missing or in the way. A typical test runs one AppService in a
 * block, stops it, then starts another on the same file or opens the store directly. Some tests
 * delete derived tables in between to see them rebuilt. Activity records are written after their
 * answers have gone out, so the store is read once stop() has returned.
 */
#include <thread>

#include "ServiceFixture.h"
#include "service/Admin.h"
#include "service/Database.h"

namespace servicetest {
namespace {

// Sends one request with a client of its own, so calls to different service instances share no
// connection. A failed connection leaves the reply as constructed, and a body that is not JSON
// yields a discarded value instead of an exception.
Reply call(service::AppService& app, const std::string& path, const Json& body, int64_t user) {
    httplib::Client client(app.baseUrl());
    auto result =
        client.Post(path.c_str(), {{"APPUSERID", std::to_string(user)}}, body.dump(), "application/json");
    Reply reply;
    if (result) {
        reply.status = result->status;
        reply.body = Json::parse(result->body, nullptr, false);
    }
    return reply;
}

service::ServiceOptions optionsFor(const std::filesystem::path& db) {
    service::ServiceOptions options;
    // Port 0 takes a free port at each start, so instances do not collide. Callers must use
    // baseUrl() or port() for the real one.
    options.port = 0;
    options.db = db;
    return options;
}

TEST(ServiceRestart, StoppedAndRestartedServiceKeepsEveryRecord) {
    TempDir dir;
    auto db = seededDatabaseCopy(dir.path());
    int64_t user = 0;
    Json notices;
    {
        service::AppService app(optionsFor(db));
        app.start();
        // The device id is what ties both runs together: opening the app with it again after the
        // restart must give the same user id.
        user = call(app, "/app/user/openApp", {{"appUserUid", "restart-device"}}, 0).data().get<int64_t>();
        call(app, "/app/book",
             {{"pageNum", 1}, {"pageSize", 100}, {"searchWord", "简史"}, {"searchWay", "title"}}, user);
        call(app, "/app/map/searchLog", {{"name", "卫生间"}}, user);
        call(app, "/app/suggest", {{"appUser", user}, {"message", "重启前的反馈"}, {"imgPath", ""}}, user);
        call(app, "/app/map/navigationLog",
             {{"origin", "1,1"},
              {"destination", "2,2"},
              {"distance", 10},
              {"navigationType", "BOOK"},
              {"floor", 1}},
             user);
        call(app, "/app/user/closeApp", Json::object(), user);
        // Kept as the reference for the second run, which must return exactly the same notices.
        notices = call(app, "/app/notice/list", {{"pageNum", 1}, {"pageSize", 10000}}, user).data();
        app.stop();
        EXPECT_FALSE(app.running());
    }
    service::AppService again(optionsFor(db));
    again.start();
    EXPECT_EQ(call(again, "/app/user/openApp", {{"appUserUid", "restart-device"}}, 0).data(), user);
    // The histories must hold the one search made before the restart, and nothing from the start
    // itself.
    EXPECT_EQ(call(again, "/app/book/searchHistory/v2", {{"pageSize", 10}}, user).data(),
              Json::parse(R"([{"searchWay":"title","searchWord":"简史"}])"));
    EXPECT_EQ(call(again, "/app/map/searchHistory", {{"pageSize", 10}}, user).data(),
              Json::parse(R"(["卫生间"])"));
    EXPECT_EQ(call(again, "/app/book/userSearchInfo", Json::object(), user).data()["navigationCount"], 1);
    // One entry is expected, although the device has opened the app once in each run.
    EXPECT_EQ(call(again, "/app/user/tj/useInfo", {{"pageNum", 1}, {"pageSize", 10}}, user)
                  .data()["content"]
                  .size(),
              1u);
    // The seed is imported once: a restart neither duplicates nor drops the catalogue.
    EXPECT_EQ(call(again, "/app/notice/list", {{"pageNum", 1}, {"pageSize", 10000}}, user).data(), notices);
    // The ISBN is read from a known book and then searched for. A catalogue imported twice would
    // give two hits, and a dropped one none.
    Json book = call(again, "/app/book/bookDetail/v2", {{"bookrecno", 10001}}, user).data();
    EXPECT_EQ(
        call(again, "/app/book",
             {{"pageNum", 1}, {"pageSize", 100}, {"searchWord", book["isbn"]}, {"searchWay", "isbn"}}, user)
            .data()["content"]
            .size(),
        1u);
    // The service is stopped before the store is opened, so its pending writes are done.
    again.stop();
    service::Db store(db.string());
    auto feedback = service::listFeedback(store, false);
    ASSERT_EQ(feedback.size(), 1u);
    EXPECT_EQ(feedback[0].message, "重启前的反馈");
}

TEST(ServiceRestart, EveryAnsweredActivityRecordIsInTheStoreAfterAStop) {
    // Answers go out before their records are written: a stop right after a burst must still
    // write every one of them.
    TempDir dir;
    auto db = seededDatabaseCopy(dir.path());
    constexpr int kThreads = 8;
    constexpr int kEach = 60;
    // One slot per thread: each thread writes its own element and the vector is not resized, so no
    // lock is needed. The slots are read after the join.
    std::vector<int64_t> users(kThreads, 0);
    {
        service::AppService app(optionsFor(db));
        app.start();
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The loop counter is captured by value because it moves on while the threads run.
            threads.emplace_back([&app, &users, t] {
                users[t] = call(app, "/app/user/openApp", {{"appUserUid", "burst-" + std::to_string(t)}}, 0)
                               .data()
                               .get<int64_t>();
                // One client serves the whole burst of 120 requests per thread, which keeps the
                // requests close together.
                httplib::Client client(app.baseUrl());
                httplib::Headers headers{{"APPUSERID", std::to_string(users[t])}};
                for (int i = 0; i < kEach; ++i) {
                    // The number makes each search word different, so the searches of a user
                    // cannot be taken for repeats of one another.
                    Json body = {{"pageNum", 1}, {"pageSize", 3}, {"searchWord", "史" + std::to_string(i)},
                                 {"searchWay", "title"}};
                    client.Post("/app/book", headers, body.dump(), "application/json");
                    client.Post("/app/user/userPosition", headers,
                                Json({{"position", "1," + std::to_string(i)}, {"floor", 1}}).dump(),
                                "application/json");
                }
            });
        }
        // Joining first means that the requests have been answered before stop() is called. What
        // remains open is just the writing of their records.
        for (auto& thread : threads) {
            thread.join();
        }
        app.stop();
    }
    service::Db store(db.string());
    for (const char* table : {"book_searches", "positions", "app_events"}) {
        // Rows of user 0 are left out, so the counts cover the users opened above.
        auto count = store.prepare(std::string("SELECT count(*) FROM ") + table + " WHERE user_id != 0");
        count.step();
        // Each user opens the app once, giving 8 events, while searches and positions give 8 * 60
        // = 480 rows each.
        int expected = std::string(table) == "app_events" ? kThreads : kThreads * kEach;
        EXPECT_EQ(count.getInt(0), expected) << table;
    }
}

TEST(ServiceRestart, StartFailsClearlyWhenThePortIsTaken) {
    TempDir dir;
    auto db = seededDatabaseCopy(dir.path());
    service::AppService first(optionsFor(db));
    first.start();
    service::ServiceOptions options = optionsFor(db);
    // Takes the port the first service really got, not the 0 from its options.
    options.port = first.port();
    service::AppService second(options);
    try {
        second.start();
        FAIL() << "a second service started on a taken port";
    } catch (const std::runtime_error& error) {
        // The message has to name the port, so that whoever starts the service can see which one
        // is in the way.
        EXPECT_NE(std::string(error.what()).find(std::to_string(first.port())), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(second.running());
    // The failed start must not disturb the service that already holds the port.
    EXPECT_TRUE(first.running());
}

TEST(ServiceHooks, TestsCanAddRoutesOfTheirOwn) {
    TempDir dir;
    service::ServiceOptions options = optionsFor(seededDatabaseCopy(dir.path()));
    // The hook receives the underlying httplib server, and the route it adds is served next to the
    // built-in ones, as the last check confirms.
    options.configure = [](httplib::Server& server) {
        server.Post("/test/no-content",
                    [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
    };
    service::AppService app(options);
    app.start();
    httplib::Client client(app.baseUrl());
    auto reply = client.Post("/test/no-content", "{}", "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 204);
    EXPECT_EQ(reply->body, "");
    EXPECT_EQ(call(app, "/app/book/classno", Json::object(), 0).status, 200);
}

TEST(ServiceRestart, StoreWithoutTheShortTextIndexGetsItAtStart) {
    TempDir dir;
    auto db = seededDatabaseCopy(dir.path());
    {
        service::Db store(db.string());
        // Emptying the table imitates a store that has no entries in this index. The two-character
        // title search below finds books again if start has filled it.
        store.exec("DELETE FROM book_grams");
    }
    service::AppService app(optionsFor(db));
    app.start();
    Reply reply =
        call(app, "/app/book",
             {{"pageNum", 1}, {"pageSize", 100}, {"searchWord", "简史"}, {"searchWay", "title"}}, 0);
    ASSERT_EQ(reply.status, 200);
    EXPECT_FALSE(reply.data()["content"].empty());
}

TEST(ServiceRestart, PopularListsOfAHistoryWithoutRunningCountsAreCountedAtStart) {
    TempDir dir;
    auto db = seededDatabaseCopy(dir.path());
    Json hot;
    Json popular;
    {
        service::AppService app(optionsFor(db));
        app.start();
        // One word is searched twice, one once, and one matches no book. That gives the counts 2
        // and 1, with the third left out of the hot list. The place names below follow the same
        // pattern.
        for (const char* word : {"简史", "简史", "数据结构", "没有这本书zz"}) {
            call(app, "/app/book",
                 {{"pageNum", 1}, {"pageSize", 10}, {"searchWord", word}, {"searchWay", "title"}}, 0);
        }
        for (const char* name : {"卫生间", "卫生间", "不存在的地方"}) {
            call(app, "/app/map/searchLog", {{"name", name}}, 0);
        }
        // Read while the first service is still running, these are the lists built from running
        // counts. The restarted service has to reach the same result from the history alone.
        hot = call(app, "/app/book/hotSearch", Json::object(), 0).data();
        popular = call(app, "/app/map/popularSearch", {{"pageSize", 10}}, 0).data();
        app.stop();
    }
    EXPECT_EQ(hot, Json::parse(R"([{"count":2,"searchKey":"简史"},{"count":1,"searchKey":"数据结构"}])"));
    EXPECT_EQ(popular, Json::parse(R"(["卫生间"])"));
    {
        service::Db store(db.string());
        // Clears the counters but leaves the recorded searches, from which start has to count
        // again.
        store.exec("DELETE FROM book_search_counts; DELETE FROM place_search_counts");
    }
    service::AppService again(optionsFor(db));
    again.start();
    EXPECT_EQ(call(again, "/app/book/hotSearch", Json::object(), 0).data(), hot);
    EXPECT_EQ(call(again, "/app/map/popularSearch", {{"pageSize", 10}}, 0).data(), popular);
}

TEST(ServiceRestart, MissingSeedFolderIsReportedByName) {
    TempDir dir;
    // The database path is new, so start needs the seed to fill it. The other tests here begin
    // with a copy that is already seeded.
    service::ServiceOptions options = optionsFor(dir.path() / "new.db");
    options.seedDir = dir.path() / "no-such-seed";
    service::AppService app(options);
    try {
        app.start();
        FAIL() << "started without a seed";
    } catch (const std::runtime_error& error) {
        // The message must contain the folder's name, so the wrong path can be recognised from the
        // error.
        EXPECT_NE(std::string(error.what()).find("no-such-seed"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace servicetest
