#pragma once

#include <string_view>

namespace service {

enum class ServiceLogLevel { Off = 0, Error = 1, Info = 2, Debug = 3 };

// The service's own log on standard error, filtered by one process-wide level.
class ServiceLog {
public:
    static void setLevel(ServiceLogLevel level);
    static ServiceLogLevel level();
    // Reads "off", "error", "info" or "debug"; false for anything else.
    static bool parseLevel(std::string_view text, ServiceLogLevel& level);

    static void error(std::string_view text);
    static void info(std::string_view text);
    static void debug(std::string_view text);
    static bool enabled(ServiceLogLevel level);
};

}  // namespace service
