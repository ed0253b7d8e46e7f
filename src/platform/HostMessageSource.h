#pragma once

#include <vector>

#include "platform/HostBridge.h"

namespace platform {

// Something that produces host messages for the desktop host: a positioning simulator or a line feed.
class HostMessageSource {
public:
    virtual ~HostMessageSource() = default;

    // The app asked the host to start positioning ("InitDWSdk"); `now` is the app's clock at that frame.
    virtual void start(double now) { (void)now; }
    // Appends the messages due by `now`, in order. Called once per frame on the main thread.
    virtual void poll(double now, std::vector<HostMessage>& out) = 0;
};

}  // namespace platform
