/*
 * Runs one AppService per test process and gives the tests small HTTP helpers to talk to it.
 * SetUpTestSuite copies a seeded store into a temporary folder, starts the service on it and hands
 * it a clock that reads g_nowMs. Requests go through postText, which post and openApp build on.
 * The service, its store and the clock are shared by the suites in the process, so users and clock
 * changes left by one test are visible to the next.
 */
#include "ServiceFixture.h"

#include <unistd.h>
#include <chrono>
#include <fstream>
#include <random>

#include "service/Database.h"
#include "service/ServiceLog.h"
#include "service/TimeText.h"

namespace servicetest {

// Atomic because the service may read it while handling a request as a test moves it.
std::atomic<int64_t> g_nowMs{0};
// Defined before service_, so at exit the service is destroyed first and the folder with its store
// is removed after it.
std::unique_ptr<TempDir> ServiceTest::dir_;
std::unique_ptr<service::AppService> ServiceTest::service_;

const std::vector<Json>& seedBooks() {
    // Filled on the first call and kept until exit, so the returned reference stays valid. A
    // malformed line throws from parse; a file that cannot be opened gives an empty list.
    static const std::vector<Json> books = [] {
        std::vector<Json> list;
        std::ifstream in(std::filesystem::path(service::defaultSeedDir()) / "books.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty()) {
                list.push_back(Json::parse(line));
            }
        }
        return list;
    }();
    return books;
}

std::string asciiLower(std::string text) {
    for (char& c : text) {
        // Only the bytes A to Z change, so the bytes of multi-byte UTF-8 characters pass through
        // untouched, whatever the locale.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool containsIgnoringCase(const std::string& text, const std::string& part) {
    return asciiLower(text).find(asciiLower(part)) != std::string::npos;
}

void ServiceTest::SetUpTestSuite() {
    // gtest calls this once for each suite derived from the fixture; later calls keep the running
    // service.
    if (service_ != nullptr) {
        return;
    }
    service::ServiceLog::setLevel(service::ServiceLogLevel::Error);
    g_nowMs = service::systemNowMs();
    dir_ = std::make_unique<TempDir>();
    service::ServiceOptions options;
    options.port = 0;
    options.db = seededDatabaseCopy(dir_->path());
    // Reads the global on every call, so moving g_nowMs takes effect in the service already
    // running.
    options.clock = [] { return g_nowMs.load(); };
    service_ = std::make_unique<service::AppService>(options);
    service_->start();
}

void ServiceTest::TearDownTestSuite() {
    // The service stays up for the other suites of this process; it stops at exit.
}

Reply ServiceTest::postText(const std::string& path, const std::string& body, std::optional<int64_t> userId) {
    httplib::Client client(baseUrl());
    client.set_read_timeout(30);
    httplib::Headers headers;
    // No value sends no header at all, while 0 is still sent as "0".
    if (userId) {
        headers.emplace("APPUSERID", std::to_string(*userId));
    }
    auto result = client.Post(path.c_str(), headers, body, "application/json;charset=utf-8");
    // False only when no HTTP reply came, and the caller then gets status 0. A 400 is a normal
    // reply and goes on below.
    if (!result) {
        ADD_FAILURE() << "no reply from " << path << ": " << httplib::to_string(result.error());
        return {};
    }
    Reply reply;
    reply.status = result->status;
    // With exceptions off, a body that is not JSON becomes a discarded value, so the check below
    // can report its text.
    reply.body = Json::parse(result->body, nullptr, false);
    EXPECT_FALSE(reply.body.is_discarded()) << path << " replied with no JSON: " << result->body;
    return reply;
}

Reply ServiceTest::post(const std::string& path, const Json& body, std::optional<int64_t> userId) {
    return postText(path, body.dump(), userId);
}

int64_t ServiceTest::openApp(const std::string& appUserUid) {
    Json init = {{"userName", "游客001"},    {"openId", ""},  {"rdId", ""},
                 {"appUserUid", appUserUid}, {"headImg", ""}, {"city", ""},
                 {"province", ""},           {"country", ""}, {"position", ""}};
    Reply reply = postText("/app/user/openApp", init.dump(), std::nullopt);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body["code"], 200);
    return reply.data().get<int64_t>();
}

}  // namespace servicetest
