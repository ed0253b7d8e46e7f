/*
 * Finds objects by name, path or tag by walking the tree from the roots, and delivers text
 * messages to the objects found. Messages sent now resolve their target at once, while posted ones
 * wait in a mutex-guarded queue and resolve it only on delivery. Both end in the same sendMessage,
 * so a missing target is logged either way.
 */
#include <string>

#include "engine/Guard.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "platform/Log.h"

// Scene: finding objects and delivering named messages.
namespace engine {

namespace {
// Depth first, parent before children, so the first match in tree order wins among duplicate
// names. With activeOnly, an inactive object hides everything below it.
GameObject* findByName(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name,
                       bool activeOnly) {
    for (const auto& g : list) {
        if (activeOnly && !g->activeInHierarchy()) {
            continue;
        }
        if (g->name() == name) {
            return g.get();
        }
        if (GameObject* hit = findByName(g->children(), name, activeOnly)) {
            return hit;
        }
    }
    return nullptr;
}

void collectTagged(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view tag,
                   std::vector<GameObject*>& out) {
    for (const auto& g : list) {
        if (!g->activeInHierarchy()) {
            continue;
        }
        if (g->compareTag(tag)) {
            out.push_back(g.get());
        }
        collectTagged(g->children(), tag, out);
    }
}
}  // namespace

GameObject* Scene::find(std::string_view path) const {
    if (path.empty()) {
        return nullptr;
    }
    if (path.front() == '/') {
        path.remove_prefix(1);
    }
    // A leading slash is already gone here, so "/Door" acts like "Door" and matches at any depth,
    // not just among the roots.
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        return findByName(roots_, path, true);
    }
    // "UI/Panel/Title" splits into the root name "UI" and the rest "Panel/Title". If the rest is
    // not found under one root, the next root of the same name is tried.
    std::string_view first = path.substr(0, slash);
    std::string_view rest = path.substr(slash + 1);
    for (const auto& r : roots_) {
        if (r->activeInHierarchy() && r->name() == first) {
            Transform* t = r->transform().find(rest);
            // Transform::find also returns inactive children, so the result needs its own check.
            if (t && t->gameObject().activeInHierarchy()) {
                return &t->gameObject();
            }
        }
    }
    return nullptr;
}

GameObject* Scene::findIncludingInactive(std::string_view name) const {
    return findByName(roots_, name, false);
}

std::vector<GameObject*> Scene::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    collectTagged(roots_, tag, out);
    return out;
}

bool Scene::sendMessage(std::string_view objectName, const std::string& method, const std::string& text) {
    GameObject* g = find(objectName);
    if (!g) {
        platform::Log::error("SendMessage " + method + ": no active object named \"" +
                             std::string(objectName) + "\"");
        return false;
    }
    if (g->sendMessage(method, text) == 0) {
        platform::Log::error("SendMessage " + method + ": \"" + std::string(objectName) +
                             "\" has no receiver for it");
        return false;
    }
    return true;
}

void Scene::postMessage(std::string objectName, std::string method, std::string text) {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back({std::move(objectName), std::move(method), std::move(text)});
}

void Scene::deliverPosted() {
    // Swapping the queue out keeps the lock short and leaves it free while handlers run. A handler
    // that posts would otherwise lock the same mutex twice; its message now waits for the next
    // delivery.
    std::deque<Posted> batch;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        batch.swap(posted_);
    }
    for (auto& m : batch) {
        // A failing handler does not lose the messages queued behind it.
        detail::guarded(m.method, m.object, [&] { sendMessage(m.object, m.method, m.text); });
    }
}

}  // namespace engine
