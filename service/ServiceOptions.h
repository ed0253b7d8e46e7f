#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace httplib {
class Server;
}  // namespace httplib

namespace service {

// How one service instance listens, where it keeps its store and where its seed comes from.
struct ServiceOptions {
    std::string bind = "127.0.0.1";
    // 0 picks a free port (read it back from AppService::port()).
    int port = 18480;
    std::filesystem::path db;
    std::filesystem::path seedDir;
    // HTTPS when both are set.
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
    // Origin that picture addresses in replies start with; derived from bind and port when empty.
    std::string publicUrl;
    // Connection threads: each open connection holds one for as long as it is kept alive, so
    // there are many more than the store connections that do the work (at most 16 + 2).
    size_t threads = 128;
    // False answers every operation but keeps no record of what users do (histories, hot lists
    // and reports stay empty): to measure the requests without their writes.
    bool recordActivity = true;
    // Source of the current time in milliseconds; the system clock when empty (tests set it).
    std::function<int64_t()> clock;
    // Called with the HTTP server before it listens, to add routes of a test (for example one that
    // answers 204 or an empty body); the service's own routes take precedence.
    std::function<void(httplib::Server&)> configure;
};

}  // namespace service
