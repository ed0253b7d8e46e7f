/*
 * Prints log messages to standard error and hands each one to the live captures. Log::write holds
 * the registry lock while it prints and calls record, which then takes the capture's own lock, so
 * the order is registry first, capture second. A capture registers in its constructor and leaves
 * in its destructor under that registry lock, so write finds only captures that still exist.
 */
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// Live captures; guarded because network callbacks and test servers log from other threads.
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}

}  // namespace

void Log::info(std::string_view text) {
    write(LogLevel::Info, text);
}

void Log::error(std::string_view text) {
    write(LogLevel::Error, text);
}

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(registryMutex());
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[info]",
                 static_cast<int>(text.size()), text.data());
    for (LogCapture* capture : captures()) {
        capture->record(level, text);
    }
}

LogCapture::LogCapture() {
    std::lock_guard lock(registryMutex());
    captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(registryMutex());
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Returns a copy, which other threads cannot change by logging more.
std::vector<std::pair<LogLevel, std::string>> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const auto& line) { return line.second.find(text) != std::string::npos; });
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void LogCapture::record(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(level, std::string(text));
}

}  // namespace platform
