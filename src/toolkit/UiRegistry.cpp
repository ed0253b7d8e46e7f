#include "toolkit/UiRegistry.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "toolkit/Graphic.h"

namespace toolkit {

UiRegistry& UiRegistry::of(const engine::Scene& scene) {
    // One registry per scene; a scene's components leave it as they are disabled or destroyed.
    static std::unordered_map<const engine::Scene*, UiRegistry> registries;
    return registries[&scene];
}

void UiRegistry::addGraphic(Graphic* g) {
    graphics[&g->gameObject()].push_back(g);
}

void UiRegistry::removeGraphic(Graphic* g) {
    auto it = graphics.find(&g->gameObject());
    if (it == graphics.end()) {
        return;
    }
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), g), list.end());
    if (list.empty()) {
        graphics.erase(it);
    }
}

}  // namespace toolkit
