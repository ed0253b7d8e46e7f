#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Outcome of one HTTP transfer as the caller sees it once it has finished.
struct HttpReply {
    long status = 0;            // HTTP status code; 0 when no status line was received
    std::string body;           // the whole reply body
    std::string error;          // transport error text, or the status line of a 4xx/5xx reply
    bool networkError = false;  // the transfer failed below HTTP (connect, TLS, timeout, ...)
    bool timedOut = false;      // the transfer hit its time limit (networkError is set too)
    bool cancelled = false;     // the owner dropped the transfer before it finished

    // True when the reply must be treated as a failure: network error, error text or status >= 400.
    bool failed() const { return networkError || !error.empty() || status >= 400; }
};

// Transport settings shared by every request of a client.
struct HttpOptions {
    // PEM file of the certificate authorities to trust instead of the system store (private deployment).
    std::string caFile;
    // Whole-transfer limit; zero means no limit of our own.
    std::chrono::milliseconds timeout{0};
    // Replies larger than this fail instead of filling memory.
    size_t maxReplyBytes = 64u * 1024u * 1024u;
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

}  // namespace platform
