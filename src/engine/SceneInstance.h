#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Scene.h"

// The `I` accessors of the app's scene components, one pattern in two forms:
//   - a single component (a manager, a screen) caches the live instance it finds in the current scene:
//     `static engine::Handle<T> cache; return engine::sceneInstance(cache);`
//   - a component that exists once per floor model answers with the instance that is shown now:
//     `return engine::shownInstance(cache, candidates, isShown);`
namespace engine {

// True while `c` and every object above it are alive and not waiting to be destroyed.
inline bool isLive(const Component* c) {
    if (c == nullptr || c->destroyPending() || c->lifecycle() == Lifecycle::Destroyed) {
        return false;
    }
    for (const GameObject* g = &c->gameObject(); g != nullptr; g = g->parent()) {
        if (g->destroyPending()) {
            return false;
        }
    }
    return true;
}

// A single scene component: the cached instance while it lives in the current scene, else the first
// live one found in the current scene (hidden ones included), else none.
template <class T>
T* sceneInstance(Handle<T>& cache) {
    if (T* t = cache.get(); t != nullptr && isLive(t) && &t->scene() == Scene::current()) {
        return t;
    }
    cache.reset();
    Scene* scene = Scene::current();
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

// A per-floor component, searched on every call: the first of `candidates` for which `shown` holds
// (remembered in `cache`); when none is shown, the one remembered last while it lives, else none.
template <class T, class Shown>
T* shownInstance(Handle<T>& cache, const std::vector<T*>& candidates, Shown shown) {
    for (T* t : candidates) {
        if (shown(*t)) {
            cache = t;
            return t;
        }
    }
    return cache.get();
}

}  // namespace engine
