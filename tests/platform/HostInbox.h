/*
 * Shared helpers for the host tests: a recorder for delivered messages, a polling loop with a time
 * limit, and small file utilities. A test passes Inbox::sink() to its host and then polls,
 * directly or through pollUntil, until got holds what it expects. Inbox has no lock, so deliveries
 * and checks belong on one thread.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/HostBridge.h"

namespace hosttest {

// Collects what a host delivers to the app.
struct Inbox {
    std::vector<platform::HostMessage> got;

    // The returned function holds a pointer to this Inbox, which must neither move nor die while a
    // host can still call it.
    platform::HostMessageSink sink() {
        return [this](const std::string& object, const std::string& method, const std::string& text) {
            got.push_back(platform::HostMessage{object, method, text});
        };
    }
};

// Polls until `done` holds or a few seconds pass (for feeds served by other threads).
inline bool pollUntil(const std::function<void()>& poll, const std::function<bool()>& done) {
    // A steady clock keeps the limit unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        poll();
        // Checked after the poll, so what that poll delivered counts at once.
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// A fresh folder for one test.
inline std::filesystem::path tempFolder(const std::string& name) {
    const auto folder =
        std::filesystem::path(::testing::TempDir()) / ("sg_host_" + std::to_string(::getpid()) + "_" + name);
    // The process id in the name separates parallel runs; this clears what an earlier use left.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace hosttest
