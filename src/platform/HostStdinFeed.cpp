/*
 * Reads message lines from a file descriptor on its own thread and passes them on through a locked
 * queue. The constructor creates a wake-up pipe and starts run(), which waits on the input and the
 * pipe together and gives the bytes it reads to HostFeedLines. End of input, an error or a byte in
 * the pipe ends the thread; poll() empties the queue on the caller's side.
 */
#include "platform/HostStdinFeed.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/HostFeedLines.h"
#include "platform/Log.h"

namespace platform {

HostStdinFeed::HostStdinFeed(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw HostError("host feed " + name_ + ": cannot create a wake-up pipe: " + std::strerror(errno));
    }
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    // Started last, because run() uses both the pipe and the queue at once.
    thread_ = std::thread([this] { run(); });
}

HostStdinFeed::~HostStdinFeed() {
    const char byte = 0;
    // The reader waits on the input and on this pipe; one byte wakes it to leave.
    while (::write(wakeWrite_, &byte, 1) < 0 && errno == EINTR) {
    }
    // The pipe is closed only after the join, since run() may still be polling wakeRead_ until
    // then.
    thread_.join();
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void HostStdinFeed::poll(double, std::vector<HostMessage>& out) {
    for (HostMessage& message : queue_.drain()) {
        out.push_back(std::move(message));
    }
}

void HostStdinFeed::run() {
    HostFeedLines lines(queue_, name_);
    char buffer[4096];
    for (;;) {
        // While the app has many lines to take, read nothing more: the writer waits, nothing is dropped.
        if (queue_.busy() && !queue_.waitForRoom(std::chrono::milliseconds(20))) {
            pollfd wake = {wakeRead_, POLLIN, 0};
            // A timeout of 0 only looks at the pipe. Without this look, destruction would hang
            // while the queue stays busy, as nobody drains it any more.
            if (::poll(&wake, 1, 0) > 0) {
                return;
            }
            continue;
        }
        pollfd waits[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            Log::error("host feed " + name_ + ": cannot wait for input: " + std::strerror(errno));
            break;
        }
        // Tested before the input, so a steady flow of data cannot delay shutdown.
        if (waits[1].revents != 0) {
            return;  // shutting down: a partial last line is not a message yet
        }
        if (waits[0].revents & POLLNVAL) {
            Log::error("host feed " + name_ + ": the input is not open");
            break;
        }
        // A hang-up without POLLNVAL comes here too: read() returns what is left and then 0, which
        // is the normal end.
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            Log::error("host feed " + name_ + ": cannot read input: " + std::strerror(errno));
            break;
        }
        if (n == 0) {
            lines.finish();
            Log::info("host feed " + name_ + ": end of input");
            break;
        }
        lines.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    // Reached through the breaks only; a wake-up by the destructor returns earlier and leaves the
    // flag unset.
    ended_ = true;
}

}  // namespace platform
