#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ServiceTestStore.h"
#include "service/AppService.h"

namespace servicetest {

using Json = nlohmann::ordered_json;

// One reply of the service: HTTP status and the parsed envelope.
struct Reply {
    int status = 0;
    Json body;
    const Json& data() const { return body["data"]; }
};

// The committed seed's books (data/catalogue/books.jsonl), read once.
const std::vector<Json>& seedBooks();
// Lower-cases ASCII letters (the trigram index and LIKE ignore ASCII case).
std::string asciiLower(std::string text);
bool containsIgnoringCase(const std::string& text, const std::string& part);

// The clock every fixture service reads; tests move it to check per-day reports.
extern std::atomic<int64_t> g_nowMs;

// Starts one service on a free loopback port over a fresh seeded store, shared by the tests of
// a process, and talks HTTP to it.
class ServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static service::AppService& service() { return *service_; }
    static std::string baseUrl() { return service_->baseUrl(); }

    // POSTs a body text with an "APPUSERID" header (none when userId is empty).
    static Reply postText(const std::string& path, const std::string& body,
                          std::optional<int64_t> userId = 0);
    static Reply post(const std::string& path, const Json& body, std::optional<int64_t> userId = 0);
    // Opens the app for a device id and returns the user id the service gives it.
    static int64_t openApp(const std::string& appUserUid);

    static std::unique_ptr<TempDir> dir_;
    static std::unique_ptr<service::AppService> service_;
};

}  // namespace servicetest
