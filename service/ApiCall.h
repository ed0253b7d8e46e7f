#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "service/ActivityWriter.h"
#include "service/Database.h"
#include "service/RequestBody.h"

namespace service {

using Json = nlohmann::ordered_json;

// State shared by every request of one service instance.
struct ServiceShared {
    std::string publicUrl;
    std::function<int64_t()> clock;

    // A random positive 63-bit number from a cryptographic generator (user ids: knowing some ids
    // must not reveal others), safe to call from any request thread.
    static int64_t randomId();
    // A picture path of the store made into an address under publicUrl; full addresses stay.
    std::string pictureUrl(const std::string& path) const;
    // What pictureUrl puts before a path: the origin and a slash when needed, nothing for a full
    // address or no path.
    std::pair<std::string_view, std::string_view> picturePrefix(std::string_view path) const;

    // Writes of the catalogue file (users, feedback) go one at a time: waiting here is
    // cheaper than colliding on SQLite's write lock, whose busy handler backs off by sleeping.
    std::mutex writeMutex;
    // Records of what users do; requests queue them and never wait for their commit.
    ActivityWriter* activity = nullptr;
};

// One request being answered: its body, the caller's user id (0 = guest), a connection and the time.
struct ApiCall {
    const RequestBody& body;
    int64_t userId;
    Db& db;
    ServiceShared& shared;
    int64_t nowMs;
};

// Holds the single writer slot of the catalogue file while alive.
class WriteSlot {
public:
    explicit WriteSlot(ApiCall& call) : lock_(call.shared.writeMutex) {}

private:
    std::lock_guard<std::mutex> lock_;
};

// Who may call an operation: anybody (guests included), or only a user the service knows.
enum class Access { Guest, Member };

// Which activity records an operation reads, so that it waits for them to be written first: none,
// the caller's own (their history: a user reads back what they just did), or everybody's (the
// popular lists).
enum class ActivityRead { None, Own, All };

// The data of a reply: a JSON value, or a reply written as text (search hits, written straight
// from their rows into the reply).
struct ReplyData {
    ReplyData(Json data) : value(std::move(data)) {}
    // A success reply's text, its envelope opened: the handler writes the data after it and hands
    // the text back through written(), which closes the envelope.
    static std::string openSuccess(size_t capacity);
    static ReplyData written(std::string reply);

    Json value;
    std::string text;
    bool isText = false;
};

// One POST operation: its path, who may call it, and the handler that returns the reply's data.
struct ApiRoute {
    std::string path;
    Access access;
    std::function<ReplyData(ApiCall&)> handler;
    ActivityRead reads = ActivityRead::None;
};

// Reads a page request (pageNum from 1, pageSize) and clamps it to sane bounds.
struct PageRequest {
    int64_t pageNum = 1;
    int64_t pageSize = 10;
    int64_t offset() const { return (pageNum - 1) * pageSize; }
};
PageRequest readPage(const RequestBody& body, int64_t defaultSize, int64_t maxSize);

// Escapes a user text for a LIKE pattern with ESCAPE '\'.
std::string likeEscape(const std::string& text);
// A LIKE pattern (ESCAPE '\') matching texts that contain `text` as plain characters.
std::string likeContaining(const std::string& text);
// Number of Unicode characters of a UTF-8 text.
size_t utf8Length(const std::string& text);

std::vector<ApiRoute> userRoutes();
std::vector<ApiRoute> bookRoutes();
std::vector<ApiRoute> placeRoutes();
std::vector<ApiRoute> noticeRoutes();

}  // namespace service
