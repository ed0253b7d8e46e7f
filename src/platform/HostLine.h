#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HostBridge.h"

// Text lines that carry host messages, as read from trace files, standard input and sockets.
//
// Line grammar:   [@OBJECT] METHOD [TEXT]
//   OBJECT  the receiving scene object (no blanks); without it the message goes to the positioning object
//   METHOD  letters, digits and '_', not starting with a digit ("SdkLocaltiion")
//   TEXT    the rest of the line without its surrounding blanks; may be empty
// Examples:  "SdkLocaltiion 13100012.5&4740020.25&2", "SdkLocaltiion error", "@AvatarView onImagePath ok".
namespace platform {

// Longest line a feed takes, without its line end; longer lines are refused.
inline constexpr std::size_t kHostLineMaxBytes = 4096;

// Parses one line (without its line end; a trailing '\r' is dropped). On failure returns none and,
// when `error` is given, says why in words a person can act on.
std::optional<HostMessage> parseHostLine(std::string_view line, std::string* error = nullptr);

// Whether `text` is well-formed UTF-8 without NUL bytes.
bool isHostText(std::string_view text);

// Cuts a byte stream into lines at '\n'; a line longer than the limit is refused whole (its bytes up to
// the next '\n' are skipped) and reported by its length.
class HostLineSplitter {
public:
    using LineFn = std::function<void(std::string line)>;
    using OversizeFn = std::function<void(std::size_t length)>;

    explicit HostLineSplitter(std::size_t maxBytes = kHostLineMaxBytes) : maxBytes_(maxBytes) {}

    void feed(std::string_view bytes, const LineFn& onLine, const OversizeFn& onOversize);
    // End of stream: a last line without '\n' is still a line.
    void finish(const LineFn& onLine, const OversizeFn& onOversize);

private:
    std::size_t maxBytes_;
    std::string pending_;
    std::size_t skipped_ = 0;  // bytes of an oversized line seen so far
    bool skipping_ = false;
};

// Lines handed from a reader thread to the main thread. Readers stop reading while `kBusy` lines wait
// (the writer then waits too, so nothing is lost); the hard bound only guards against a faulty reader.
class HostLineQueue {
public:
    static constexpr std::size_t kBusy = 4096;
    static constexpr std::size_t kMaxPending = 16384;

    // False when the queue is at its hard bound and the line was dropped.
    bool push(HostMessage message);
    std::vector<HostMessage> drain();
    // Whether a reader should wait before reading more.
    bool busy() const;
    // Waits until the queue is not busy or `timeout` passes; true when there is room.
    bool waitForRoom(std::chrono::milliseconds timeout);

private:
    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::deque<HostMessage> messages_;
};

}  // namespace platform
