/*
 * Drives the service over HTTP from many clients and checks that nothing is lost, held up or
 * duplicated. The tests cover parallel writes, reading one's own search under load, idle
 * connections, and one device opening the app from several threads. Where threads gather results,
 * each writes only to its own slot of a vector sized beforehand, and the slots are read after the
 * join, so no lock is needed. Stored results are checked through later replies and, for feedback,
 * by opening the service's database file.
 */
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "ServiceFixture.h"
#include "service/Admin.h"
#include "service/Database.h"

namespace servicetest {
namespace {

class ServiceConcurrency : public ServiceTest {};

// Each thread opens the app as its own user and then runs 12 rounds of five calls, which makes 61
// requests per thread. Results are judged only after all threads have joined.
TEST_F(ServiceConcurrency, ParallelReadersAndWritersAllSucceedAndLoseNothing) {
    constexpr int kThreads = 16;
    constexpr int kRounds = 12;
    std::vector<int64_t> users(kThreads);
    std::vector<int> failures(kThreads, 0);
    std::vector<std::string> firstFailure(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index t is captured by value because the loop changes it while earlier threads are
        // still running.
        threads.emplace_back([t, &users, &failures, &firstFailure] {
            httplib::Client client(baseUrl());
            // The test is about lost or failed writes, not latency: a loaded machine may take
            // longer than the HTTP library's 300 ms connect and 5 s read defaults.
            client.set_connection_timeout(30);
            client.set_read_timeout(60);
            auto call = [&](const char* path, const Json& body, int64_t user) {
                httplib::Headers headers{{"APPUSERID", std::to_string(user)}};
                auto result = client.Post(path, headers, body.dump(), "application/json;charset=utf-8");
                if (!result || result->status != 200) {
                    // Only the first failure of a thread keeps its text, while the counter goes
                    // on, so the final message names where the trouble began.
                    if (failures[t]++ == 0) {
                        firstFailure[t] = std::string(path) + ": " +
                                          (result ? "status " + std::to_string(result->status)
                                                  : httplib::to_string(result.error()));
                    }
                    // The null value makes a failed openApp fall through to user 0 below, which
                    // the EXPECT_GT after the join then reports.
                    return Json();
                }
                return Json::parse(result->body)["data"];
            };
            Json opened = call("/app/user/openApp", {{"appUserUid", "parallel-" + std::to_string(t)}}, 0);
            users[t] = opened.is_number() ? opened.get<int64_t>() : 0;
            for (int round = 0; round < kRounds; ++round) {
                // The word is unique per thread and round, for example 简史5-0 to 简史5-11 for thread
                // 5, so each such search is a separate history entry.
                std::string word = "简史" + std::to_string(t) + "-" + std::to_string(round);
                call("/app/book",
                     {{"pageNum", 1}, {"pageSize", 100}, {"searchWord", word}, {"searchWay", "title"}},
                     users[t]);
                call("/app/book",
                     {{"pageNum", 1}, {"pageSize", 20}, {"searchWord", "中国"}, {"searchWay", "title"}},
                     users[t]);
                call("/app/suggest",
                     {{"appUser", users[t]}, {"message", "parallel feedback " + word}, {"imgPath", ""}},
                     users[t]);
                call("/app/user/userPosition", {{"position", "1.5," + std::to_string(round)}, {"floor", 1}},
                     users[t]);
                call("/app/notice/list", {{"pageNum", 1}, {"pageSize", 10000}}, users[t]);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], 0) << "thread " << t << ", first: " << firstFailure[t];
        EXPECT_GT(users[t], 0);
    }
    EXPECT_EQ(std::set<int64_t>(users.begin(), users.end()).size(), static_cast<size_t>(kThreads));

    // User 5 searched 12 distinct words plus 中国 in every round. The repeated word counts once in
    // the history, so 12 + 1 = 13 entries are expected, well within the page size of 100.
    Reply history = postText("/app/book/searchHistory/v2", "{\"pageSize\":100}", users[5]);
    EXPECT_EQ(history.data().size(), static_cast<size_t>(kRounds + 1));
    service::Db db((dir_->path() / "service.db").string());
    size_t parallelFeedback = 0;
    // Searching backwards from position 0 can match only at the start of the message, so this
    // counts messages with the threads' prefix. 16 threads times 12 rounds gives 192.
    for (const auto& entry : service::listFeedback(db, false)) {
        parallelFeedback += entry.message.rfind("parallel feedback", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(parallelFeedback, static_cast<size_t>(kThreads * kRounds));
}

TEST_F(ServiceConcurrency, HistoryReadRightAfterASearchShowsItWhileOthersWrite) {
    // Searches are answered before their record is written; the searcher's next history read
    // must still show the search, however busy the writer is with everybody else's records.
    std::atomic<bool> done{false};
    std::vector<std::thread> others;
    for (int t = 0; t < 6; ++t) {
        others.emplace_back([t, &done] {
            httplib::Client client(baseUrl());
            std::string body = Json({{"position", "1.5," + std::to_string(t)}, {"floor", 1}}).dump();
            // Replies are ignored here, since these requests exist only to keep the writer busy
            // until the main thread sets done.
            while (!done) {
                client.Post("/app/user/userPosition", {{"APPUSERID", "0"}}, body, "application/json");
            }
        });
    }
    int64_t user = openApp("read-your-writes");
    for (int i = 0; i < 60; ++i) {
        std::string word = "简史" + std::to_string(i);
        std::string way = i % 2 == 0 ? "title" : "author";
        ASSERT_EQ(post("/app/book", {{"pageNum", 1}, {"pageSize", 5}, {"searchWord", word}, {"searchWay", way}},
                       user)
                      .status,
                  200);
        // A page of one entry must hold exactly the search just made, so a late record shows up as
        // the previous word or as an empty list.
        Reply history = postText("/app/book/searchHistory/v2", "{\"pageSize\":1}", user);
        ASSERT_EQ(history.data(), Json::array({{{"searchWay", way}, {"searchWord", word}}})) << "search " << i;
        // After searches 9, 19 and so on up to 59 the history is cleared, and it must read as
        // empty at once.
        if (i % 10 == 9) {
            EXPECT_EQ(postText("/app/book/deleteHistory/all", "{}", user).status, 200);
            EXPECT_TRUE(postText("/app/book/searchHistory/v2", "{\"pageSize\":10}", user).data().empty());
        }
    }
    // The total still counts all 60 searches although the history was cleared six times, so
    // deleting history must not lower this figure.
    EXPECT_EQ(postText("/app/book/userSearchInfo", "{}", user).data()["totalCount"], 60);
    // The flag has to be set before the joins, because the writers loop until they see it.
    done = true;
    for (auto& thread : others) {
        thread.join();
    }
}

TEST_F(ServiceConcurrency, IdleKeptAliveConnectionsDoNotHoldOthersUp) {
    // Phones keep their connection open between requests; forty of them idle must not make the
    // next visitor wait for their keep-alive to run out.
    // Each one is answered while the ones before it stay open and idle.
    std::vector<std::unique_ptr<httplib::Client>> idle;
    for (int i = 0; i < 40; ++i) {
        // The vector owns the clients so that they outlive their loop turn; destroying one would
        // close its connection and leave nothing idle.
        idle.push_back(std::make_unique<httplib::Client>(baseUrl()));
        idle.back()->set_keep_alive(true);
        auto began = std::chrono::steady_clock::now();
        auto reply = idle.back()->Post("/app/book/classno", "{}", "application/json");
        auto waited = std::chrono::steady_clock::now() - began;
        ASSERT_TRUE(reply) << "connection " << i;
        EXPECT_EQ(reply->status, 200);
        ASSERT_LT(waited, std::chrono::seconds(2)) << "connection " << i << " waited for the idle ones";
    }
}

TEST_F(ServiceConcurrency, OneDeviceOpeningTheAppManyTimesAtOnceGetsOneId) {
    std::vector<int64_t> ids(12, 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < ids.size(); ++i) {
        threads.emplace_back([i, &ids] {
            httplib::Client client(baseUrl());
            auto result =
                client.Post("/app/user/openApp", R"({"appUserUid":"same-device"})", "application/json");
            if (result && result->status == 200) {
                ids[i] = Json::parse(result->body)["data"].get<int64_t>();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_NE(ids[0], 0);
    // A failed call leaves its slot at 0. One failure among successes gives two distinct values
    // here, and failure of all twelve is caught by the check on ids[0].
    EXPECT_EQ(std::set<int64_t>(ids.begin(), ids.end()).size(), 1u);
}

}  // namespace
}  // namespace servicetest
