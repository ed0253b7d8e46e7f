#pragma once

#include <cstddef>
#include <string>

#include "platform/HostLine.h"

namespace platform {

// The shared line handling of the feeds: parses each line into the queue, logs what is refused.
class HostFeedLines {
public:
    HostFeedLines(HostLineQueue& queue, std::string source) : queue_(queue), source_(std::move(source)) {}

    void feed(std::string_view bytes);
    void finish();

private:
    void line(std::string text);
    void oversize(std::size_t length);

    HostLineQueue& queue_;
    std::string source_;
    HostLineSplitter splitter_;
    bool full_ = false;
};

}  // namespace platform
