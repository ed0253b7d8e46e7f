/*
 * Turns raw bytes from a reader into queued host messages. The splitter calls back into line() for
 * a complete line and into oversize() for one over the limit; line() parses the text and pushes
 * the result. A refused line is logged and dropped, and the feed goes on with the next one.
 */
#include "platform/HostFeedLines.h"

#include "platform/Log.h"

namespace platform {

void HostFeedLines::feed(std::string_view bytes) {
    splitter_.feed(
        bytes, [this](std::string text) { line(std::move(text)); },
        [this](std::size_t length) { oversize(length); });
}

void HostFeedLines::finish() {
    splitter_.finish([this](std::string text) { line(std::move(text)); },
                     [this](std::size_t length) { oversize(length); });
}

void HostFeedLines::line(std::string text) {
    if (text.find_first_not_of(" \t\r") == std::string::npos) {
        return;  // blank lines are spacing, not messages
    }
    std::string error;
    auto message = parseHostLine(text, &error);
    if (!message) {
        Log::error("host feed " + source_ + ": line refused, " + error);
        return;
    }
    if (!queue_.push(std::move(*message))) {
        // full_ keeps the log to one entry per run of dropped lines. The next push that succeeds
        // clears it, so a later run is reported again.
        if (!full_) {
            full_ = true;
            Log::error("host feed " + source_ + ": too many lines wait for the app, dropping lines");
        }
        return;
    }
    full_ = false;
}

void HostFeedLines::oversize(std::size_t length) {
    Log::error("host feed " + source_ + ": line of " + std::to_string(length) + " bytes refused (at most " +
               std::to_string(kHostLineMaxBytes) + " bytes a line)");
}

}  // namespace platform
