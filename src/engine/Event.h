#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners called when something happens (a tap, a changed value, a planned route).
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    // Calls every listener; a listener added or cleared while this runs takes effect next time.
    void Invoke(Args... args) const {
        const std::vector<Listener> snapshot = listeners_;
        for (const Listener& l : snapshot) {
            l(args...);
        }
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace engine
