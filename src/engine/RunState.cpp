#include "engine/RunState.h"

#include <vector>

#include "engine/Scene.h"

namespace engine {

namespace {
// Built on first use, so holders may add their resets from static initializers in any order.
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> all;
    return all;
}
}  // namespace

bool addRunStateReset(std::function<void()> reset) {
    resets().push_back(std::move(reset));
    return true;
}

void resetRunState() {
    for (const auto& reset : resets())
        reset();
    Scene::resetCurrent();
}

}  // namespace engine
