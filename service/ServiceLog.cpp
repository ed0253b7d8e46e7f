/*
 * Writes leveled messages to standard error. The error, info and debug calls each ask enabled
 * whether their level passes the shared g_level, then hand the text to write, which holds
 * g_writeMutex for the whole line. The level is atomic, so it can be changed while other threads
 * log.
 */
#include "service/ServiceLog.h"

#include <atomic>
#include <iostream>
#include <mutex>
#include <string>

namespace service {

namespace {

std::atomic<ServiceLogLevel> g_level{ServiceLogLevel::Info};
std::mutex g_writeMutex;

void write(const char* tag, std::string_view text) {
    std::lock_guard lock(g_writeMutex);
    std::cerr << "shelfguide-service " << tag << ": " << text << '\n';
}

}  // namespace

void ServiceLog::setLevel(ServiceLogLevel level) {
    g_level = level;
}

ServiceLogLevel ServiceLog::level() {
    return g_level;
}

bool ServiceLog::enabled(ServiceLogLevel level) {
    // Lower numbers are more urgent: at Info (2), Error (1) and Info pass and Debug (3) does not;
    // at Off (0) none of the three does.
    return static_cast<int>(level) <= static_cast<int>(g_level.load());
}

bool ServiceLog::parseLevel(std::string_view text, ServiceLogLevel& level) {
    if (text == "off") {
        level = ServiceLogLevel::Off;
    } else if (text == "error") {
        level = ServiceLogLevel::Error;
    } else if (text == "info") {
        level = ServiceLogLevel::Info;
    } else if (text == "debug") {
        level = ServiceLogLevel::Debug;
    } else {
        // The caller's level keeps its old value here.
        return false;
    }
    return true;
}

void ServiceLog::error(std::string_view text) {
    if (enabled(ServiceLogLevel::Error)) {
        write("error", text);
    }
}

void ServiceLog::info(std::string_view text) {
    if (enabled(ServiceLogLevel::Info)) {
        write("info", text);
    }
}

void ServiceLog::debug(std::string_view text) {
    if (enabled(ServiceLogLevel::Debug)) {
        write("debug", text);
    }
}

}  // namespace service
