#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The parts of an absolute http or https URL, as libcurl's URL parser reads them.
struct HttpUrl {
    std::string scheme;  // "http" or "https", lower case
    std::string host;    // without brackets for IPv6
    int port = 0;        // the explicit or default port
    std::string path;    // "/" when none was given
    bool hasQueryOrFragment = false;

    // Parses an absolute http(s) URL; nothing for any other scheme, a relative or malformed URL.
    static std::optional<HttpUrl> parse(std::string_view text);

    // True when the host is a loopback name or address (localhost, 127.0.0.0/8, ::1).
    bool isLoopback() const;
};

}  // namespace platform
