/*
 * Stores calls for later inspection and holds posted messages back until the next poll() delivers
 * them.
 */
#include "platform/HostRecorder.h"

#include <algorithm>

namespace platform {

bool HostRecorder::call(std::string_view method, const std::vector<std::string>& args) {
    calls_.push_back(Call{std::string(method), args});
    return true;
}

void HostRecorder::poll(double) {
    // The list is taken out first so that a receiver may post during delivery: its message waits
    // for the next poll, and this loop's vector stays unchanged.
    std::vector<HostMessage> due = std::move(pending_);
    pending_.clear();
    for (const HostMessage& message : due) {
        deliver(message);
    }
}

void HostRecorder::post(std::string objectName, std::string method, std::string text) {
    pending_.push_back(HostMessage{std::move(objectName), std::move(method), std::move(text)});
}

int HostRecorder::count(std::string_view method) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.method == method; }));
}

}  // namespace platform
