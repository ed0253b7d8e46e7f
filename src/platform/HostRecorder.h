#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/HostBridge.h"

namespace platform {

// A host for tests of the app side: records every call and delivers the messages a test posts.
class HostRecorder : public HostBridge {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
        friend bool operator==(const Call&, const Call&) = default;
    };

    // Records the call; true, as a host that knows every method.
    bool call(std::string_view method, const std::vector<std::string>& args = {}) override;
    // Delivers what was posted before this poll, in order.
    void poll(double now) override;

    // Queues a message for the next poll.
    void post(std::string objectName, std::string method, std::string text);

    const std::vector<Call>& calls() const { return calls_; }
    // How often `method` was called.
    int count(std::string_view method) const;
    void clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
    std::vector<HostMessage> pending_;
};

}  // namespace platform
