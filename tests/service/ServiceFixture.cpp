#include "ServiceFixture.h"

#include <unistd.h>
#include <chrono>
#include <fstream>
#include <random>

#include "service/Database.h"
#include "service/ServiceLog.h"
#include "service/TimeText.h"

namespace servicetest {

std::atomic<int64_t> g_nowMs{0};
std::unique_ptr<TempDir> ServiceTest::dir_;
std::unique_ptr<service::AppService> ServiceTest::service_;

TempDir::TempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("sg-service-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {

std::string cacheKey(const std::filesystem::path& seed) {
    // The seed files and this test binary (which carries the schema) decide whether a cache is current.
    size_t key = 0;
    auto mix = [&key](const std::string& text) { key = key * 1000003u ^ std::hash<std::string>{}(text); };
    for (const auto& entry : std::filesystem::directory_iterator(seed)) {
        if (entry.is_regular_file()) {
            mix(entry.path().filename().string() + std::to_string(entry.file_size()) +
                std::to_string(entry.last_write_time().time_since_epoch().count()));
        }
    }
    auto self = std::filesystem::read_symlink("/proc/self/exe");
    mix(std::to_string(std::filesystem::last_write_time(self).time_since_epoch().count()));
    return std::to_string(key);
}

}  // namespace

std::filesystem::path seededDatabaseCopy(const std::filesystem::path& dir) {
    std::filesystem::path seed = service::defaultSeedDir();
    std::filesystem::path cacheDir = std::filesystem::path(SG_BINARY_DIR) / "service-test-cache";
    std::filesystem::create_directories(cacheDir);
    std::filesystem::path cached = cacheDir / ("seeded-" + cacheKey(seed) + ".db");
    if (!std::filesystem::exists(cached)) {
        // Built beside the cache and renamed into place, so parallel test processes never see half a file.
        std::filesystem::path building = cacheDir / ("building-" + std::to_string(getpid()) + ".db");
        service::prepareStore(building, seed);
        {
            service::Db db(building.string());
            db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
            db.exec("PRAGMA journal_mode=DELETE");
        }
        std::filesystem::rename(building, cached);
        // Stores cached for earlier builds or seeds are of no further use.
        for (const auto& entry : std::filesystem::directory_iterator(cacheDir)) {
            if (entry.path() != cached && entry.path().filename().string().rfind("seeded-", 0) == 0) {
                std::error_code ignored;
                std::filesystem::remove(entry.path(), ignored);
            }
        }
    }
    std::filesystem::path copy = dir / "service.db";
    std::filesystem::copy_file(cached, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

const std::vector<Json>& seedBooks() {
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
    if (service_ != nullptr) {
        return;
    }
    service::ServiceLog::setLevel(service::ServiceLogLevel::Error);
    g_nowMs = service::systemNowMs();
    dir_ = std::make_unique<TempDir>();
    service::ServiceOptions options;
    options.port = 0;
    options.db = seededDatabaseCopy(dir_->path());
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
    if (userId) {
        headers.emplace("APPUSERID", std::to_string(*userId));
    }
    auto result = client.Post(path.c_str(), headers, body, "application/json;charset=utf-8");
    if (!result) {
        ADD_FAILURE() << "no reply from " << path << ": " << httplib::to_string(result.error());
        return {};
    }
    Reply reply;
    reply.status = result->status;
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
