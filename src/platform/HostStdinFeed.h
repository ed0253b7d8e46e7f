#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/HostLine.h"
#include "platform/HostMessageSource.h"

namespace platform {

// Host messages typed or piped into a file descriptor (standard input by default), one line each in the
// grammar of HostLine.h, so a person or a positioning service can drive the app.
//
// A reader thread only queues parsed lines; poll() hands them over on the main thread. Malformed and
// oversized lines are refused with a log line; the end of input is logged and ends the feed.
class HostStdinFeed : public HostMessageSource {
public:
    // Reads `fd` (not closed by the feed) from a thread of its own until the end of input or destruction.
    explicit HostStdinFeed(int fd = 0, std::string name = "stdin");
    ~HostStdinFeed() override;
    HostStdinFeed(const HostStdinFeed&) = delete;
    HostStdinFeed& operator=(const HostStdinFeed&) = delete;

    void poll(double now, std::vector<HostMessage>& out) override;
    // True once the input has ended or failed.
    bool ended() const { return ended_.load(); }

private:
    void run();

    int fd_;
    std::string name_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    HostLineQueue queue_;
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

}  // namespace platform
