#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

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
    size_t threads = 16;
    // Source of the current time in milliseconds; the system clock when empty (tests set it).
    std::function<int64_t()> clock;
};

}  // namespace service
