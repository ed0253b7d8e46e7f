/*
 * Cuts byte streams into lines, parses a line into a host message and passes messages between
 * threads. A reader's bytes go through HostLineSplitter, whose callbacks hand out whole lines for
 * parseHostLine; HostLineQueue then holds the messages until they are drained. The splitter keeps
 * unfinished lines between calls and takes no lock, so one instance must not be fed from two
 * threads at once. The queue guards its deque with a mutex.
 */
#include "platform/HostLine.h"

#include <iterator>

#include "platform/Utf8.h"

namespace platform {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool isMethodName(std::string_view name) {
    if (name.empty() || (name.front() >= '0' && name.front() <= '9')) {
        return false;
    }
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Splits off the first blank-separated word.
std::string_view takeWord(std::string_view& rest) {
    // Trimming on both sides of the cut leaves `rest` without outer blanks, so the message text
    // needs no further trimming. From "@A go  x y" the first call takes "@A", the second takes
    // "go", and "x y" is left with its inner blank.
    rest = trim(rest);
    std::size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end])) {
        ++end;
    }
    std::string_view word = rest.substr(0, end);
    rest = trim(rest.substr(end));
    return word;
}

bool fail(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
    return false;
}

}  // namespace

bool isHostText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\0' || !readCodePoint(text, i)) {
            return false;
        }
    }
    return true;
}

std::optional<HostMessage> parseHostLine(std::string_view line, std::string* error) {
    // Checked before any cutting: the words are split at ASCII blanks, so the stored parts are
    // then well-formed UTF-8 too.
    if (!isHostText(line)) {
        fail(error, "the line is not UTF-8 text");
        return std::nullopt;
    }
    std::string_view rest = trim(line);
    if (rest.empty()) {
        fail(error, "the line is empty");
        return std::nullopt;
    }
    HostMessage message;
    if (rest.front() == '@') {
        // The word holds at least the '@', so substr(1) cannot throw; a lone "@" gives an empty
        // name.
        const std::string_view object = takeWord(rest).substr(1);
        if (object.empty()) {
            fail(error, "'@' must be followed by the receiving object's name");
            return std::nullopt;
        }
        message.objectName = std::string(object);
    }
    const std::string_view method = takeWord(rest);
    if (method.empty()) {
        fail(error, "the method name is missing (expected: [@OBJECT] METHOD [TEXT])");
        return std::nullopt;
    }
    if (!isMethodName(method)) {
        std::string text = "'";
        text.append(method.substr(0, 64));
        text.append("' is not a method name (letters, digits and '_'; expected: [@OBJECT] METHOD [TEXT])");
        fail(error, text);
        return std::nullopt;
    }
    message.method = std::string(method);
    message.text = std::string(rest);
    return message;
}

void HostLineSplitter::feed(std::string_view bytes, const LineFn& onLine, const OversizeFn& onOversize) {
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, newline);
        if (skipping_) {
            skipped_ += piece.size();
        } else if (pending_.size() + piece.size() > maxBytes_) {
            // The part already buffered is dropped as well, and from here on bytes are only
            // counted, so memory stays bounded. With a limit of 4096 and 4000 bytes pending, a
            // piece of 200 starts skipping with skipped_ at 4200.
            skipping_ = true;
            skipped_ = pending_.size() + piece.size();
            pending_.clear();
        } else {
            pending_.append(piece);
        }
        if (newline == std::string_view::npos) {
            // No line end yet: pending_ or skipped_ carries the line over to the next call.
            return;
        }
        bytes.remove_prefix(newline + 1);
        if (skipping_) {
            skipping_ = false;
            onOversize(skipped_);
            skipped_ = 0;
        } else {
            std::string line = std::move(pending_);
            // A moved-from string has an unspecified value, so it is cleared before the next line
            // is appended.
            pending_.clear();
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            onLine(std::move(line));
        }
    }
}

void HostLineSplitter::finish(const LineFn& onLine, const OversizeFn& onOversize) {
    if (skipping_ || !pending_.empty()) {
        // An added '\n' closes the last line on the normal path, oversized or not. After a stream
        // that ended in '\n' nothing is pending, so no extra empty line appears.
        feed("\n", onLine, onOversize);
    }
}

bool HostLineQueue::push(HostMessage message) {
    std::lock_guard lock(mutex_);
    // Readers check busy() before a read, and one chunk can hold many lines, so the count may pass
    // kBusy. This bound is what finally limits the queue.
    if (messages_.size() >= kMaxPending) {
        return false;
    }
    messages_.push_back(std::move(message));
    return true;
}

std::vector<HostMessage> HostLineQueue::drain() {
    std::vector<HostMessage> out;
    {
        // The lock ends with this block, so a reader woken by the notify below does not run
        // straight into a held mutex.
        std::lock_guard lock(mutex_);
        out.assign(std::make_move_iterator(messages_.begin()), std::make_move_iterator(messages_.end()));
        messages_.clear();
    }
    room_.notify_all();
    return out;
}

bool HostLineQueue::busy() const {
    std::lock_guard lock(mutex_);
    return messages_.size() >= kBusy;
}

bool HostLineQueue::waitForRoom(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The predicate is tested again after each wake-up and at the timeout, so a spurious wake-up
    // is not taken for room.
    return room_.wait_for(lock, timeout, [this] { return messages_.size() < kBusy; });
}

}  // namespace platform
