/*
 * Converts between epoch milliseconds and local time text. The three format functions share one
 * strftime helper and drop the milliseconds; parseTime goes the other way and returns whole
 * seconds times 1000.
 */
#include "service/TimeText.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace service {

namespace {

std::tm localParts(int64_t ms) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

std::string format(int64_t ms, const char* pattern) {
    std::tm parts = localParts(ms);
    char text[32];
    size_t length = std::strftime(text, sizeof text, pattern, &parts);
    return std::string(text, length);
}

}  // namespace

int64_t systemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string formatTime(int64_t ms) {
    return format(ms, "%Y-%m-%d %H:%M:%S");
}

std::string formatDay(int64_t ms) {
    return format(ms, "%Y-%m-%d");
}

std::string formatClock(int64_t ms) {
    return format(ms, "%H:%M:%S");
}

std::optional<int64_t> parseTime(std::string_view text) {
    if (text.size() != 19) {
        return std::nullopt;
    }
    std::string copy(text);
    std::tm parts{};
    int consumed = 0;
    // %n stores how many characters were read and is not counted among the six fields. Requiring
    // 19 rejects text left over after the seconds.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) != 6 ||
        consumed != 19) {
        return std::nullopt;
    }
    // std::tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // A negative value lets mktime work out whether daylight saving time applies.
    parts.tm_isdst = -1;
    std::time_t seconds = std::mktime(&parts);
    if (seconds == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return static_cast<int64_t>(seconds) * 1000;
}

}  // namespace service
