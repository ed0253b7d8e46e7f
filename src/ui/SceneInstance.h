#pragma once

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Scene.h"

namespace ui {

// True while `c` and every object above it are alive and not waiting to be destroyed.
inline bool isLive(const engine::Component* c) {
    if (c == nullptr || c->destroyPending() || c->lifecycle() == engine::Lifecycle::Destroyed) {
        return false;
    }
    for (const engine::GameObject* g = &c->gameObject(); g != nullptr; g = g->parent()) {
        if (g->destroyPending()) {
            return false;
        }
    }
    return true;
}

// The `I` accessor of a single scene component: the cached instance while it lives, else the
// first live one found in the current scene (hidden ones included), else none.
template <class T>
T* sceneInstance(engine::Handle<T>& cache) {
    if (T* t = cache.get(); t != nullptr && isLive(t) && &t->scene() == engine::Scene::current()) {
        return t;
    }
    cache.reset();
    engine::Scene* scene = engine::Scene::current();
    if (scene == nullptr) {
        return nullptr;
    }
    for (T* t : scene->findObjectsOfType<T>(true)) {
        if (isLive(t)) {
            cache = t;
            return t;
        }
    }
    return nullptr;
}

}  // namespace ui
