/*
 * Splits an absolute http or https URL into its parts with curl's URL parser and tells whether its
 * host is the local machine. parse() refuses unsuitable text before and after curl sees it, and
 * its host form without brackets is what isLoopback() compares against.
 */
#include "platform/HttpUrl.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// Copies one component out and frees curl's string. A component that is absent gives nullopt, just
// like a failed read.
std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, flags) != CURLUE_OK || text == nullptr) {
        return std::nullopt;
    }
    std::string result(text);
    curl_free(text);
    return result;
}

}  // namespace

std::optional<HttpUrl> HttpUrl::parse(std::string_view text) {
    // The parser needs a terminated string; control characters and blanks are never valid in our URLs.
    if (text.empty() || std::any_of(text.begin(), text.end(), [](char c) {
            // Without the cast, bytes above 0x7f would be negative where char is signed and be
            // refused as control characters.
            return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
        })) {
        return std::nullopt;
    }
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (url == nullptr) {
        return std::nullopt;
    }
    const std::string terminated(text);
    // With no flags set, curl guesses no scheme, so "host/path" is refused.
    if (curl_url_set(url.get(), CURLUPART_URL, terminated.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    HttpUrl result;
    auto scheme = part(url.get(), CURLUPART_SCHEME);
    auto host = part(url.get(), CURLUPART_HOST);
    auto port = part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    auto path = part(url.get(), CURLUPART_PATH);
    if (!scheme || !host || host->empty() || !port) {
        return std::nullopt;
    }
    std::transform(scheme->begin(), scheme->end(), scheme->begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (*scheme != "http" && *scheme != "https") {
        return std::nullopt;
    }
    if (part(url.get(), CURLUPART_USER)) {
        return std::nullopt;  // credentials in a URL would travel and be logged in clear
    }
    result.scheme = *scheme;
    result.host = *host;
    // curl returns IPv6 hosts in brackets, so "[::1]" becomes "::1".
    if (result.host.size() > 2 && result.host.front() == '[' && result.host.back() == ']') {
        result.host = result.host.substr(1, result.host.size() - 2);
    }
    result.port = std::stoi(*port);
    result.path = path.value_or("/");
    result.hasQueryOrFragment =
        part(url.get(), CURLUPART_QUERY).has_value() || part(url.get(), CURLUPART_FRAGMENT).has_value();
    return result;
}

bool HttpUrl::isLoopback() const {
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // The prefix alone is not enough: "127.0.0.1.example" is a name that may resolve anywhere, and
    // its letters rule it out here.
    const bool dottedNumbers =
        std::all_of(lower.begin(), lower.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    return lower == "localhost" || (lower.starts_with("127.") && dottedNumbers) || lower == "::1";
}

}  // namespace platform
