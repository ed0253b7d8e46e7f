#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace service {

// Milliseconds since the epoch, now.
int64_t systemNowMs();

// "YYYY-MM-DD HH:MM:SS" in the service's local time zone.
std::string formatTime(int64_t ms);
// "YYYY-MM-DD" in the service's local time zone.
std::string formatDay(int64_t ms);
// "HH:MM:SS" in the service's local time zone.
std::string formatClock(int64_t ms);
// Reads "YYYY-MM-DD HH:MM:SS" (local time); none when the text is not of that form.
std::optional<int64_t> parseTime(std::string_view text);

}  // namespace service
