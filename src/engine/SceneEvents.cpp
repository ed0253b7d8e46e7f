/*
 * Carries application focus and quit events and primary-touch taps to component hooks. Both paths
 * first collect weak handles and then call through them, because a hook may destroy or disable
 * components that are still waiting their turn. Taps go through pick, which asks the cameras for a
 * collider, and pressed_ links the start of a touch to its release in a later frame.
 */
#include <algorithm>

#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Guard.h"
#include "engine/Scene.h"

// Scene: application events, taps on colliders.
namespace engine {

// Walks the tree depth first with an explicit stack; pushing in reverse makes objects pop in
// sibling order, parents before children. An inactive object drops its whole subtree.
void Scene::forEachActiveComponent(const std::function<void(Component&)>& hook) {
    std::vector<Handle<Component>> targets;
    std::vector<GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
        stack.push_back(it->get());
    }
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (!g->activeInHierarchy_) {
            continue;
        }
        for (const auto& c : g->components_) {
            if (c->state_ == Lifecycle::Enabled) {
                targets.emplace_back(c.get());
            }
        }
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) {
            stack.push_back(it->get());
        }
    }
    for (auto& h : targets) {
        // Checked again because an earlier hook may have destroyed or disabled this component
        // since the snapshot.
        if (Component* c = h.get(); c && c->state_ == Lifecycle::Enabled) {
            hook(*c);
        }
    }
}

void Scene::deliverFocus() {
    bool focused = true;
    if (!application_.takeFocusChange(focused)) {
        return;
    }
    // Losing focus forgets the touch in progress, so a later release cannot complete a tap begun
    // before the interruption.
    if (!focused) {
        input_.reset();
        pressed_.reset();
    }
    forEachActiveComponent([focused](Component& c) {
        detail::guarded("OnApplicationFocus", c, [&] { c.OnApplicationFocus(focused); });
        detail::guarded("OnApplicationPause", c, [&] { c.OnApplicationPause(!focused); });
    });
}

void Scene::broadcastQuit() {
    forEachActiveComponent(
        [](Component& c) { detail::guarded("OnApplicationQuit", c, [&] { c.OnApplicationQuit(); }); });
}

Collider2D* Scene::pick(Vector2 screen) {
    std::vector<Camera*> cameras;
    for (Camera* c : findObjectsOfType<Camera>()) {
        if (c->isActiveAndEnabled()) {
            cameras.push_back(c);
        }
    }
    // Stable, so cameras of equal depth keep their tree order: depths 0, 2, 1 are tried as 2, 1,
    // 0. The first camera with a hit wins, even if a lower one sees a nearer collider.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth > b->depth; });
    for (Camera* cam : cameras) {
        if (Collider2D* hit = physics_.raycast(cam->screenPointToRay(screen), cam->cullingMask)) {
            return hit;
        }
    }
    return nullptr;
}

void Scene::dispatchPointer() {
    if (input_.touchCount() == 0 || physics_.colliderCount() == 0) {
        return;
    }
    const Touch touch = input_.touch(0);
    auto send = [](Collider2D& target, void (Component::*hook)(), const char* hookName) {
        std::vector<Handle<Component>> comps;
        for (const auto& c : target.gameObject().components()) {
            comps.emplace_back(c.get());
        }
        for (auto& h : comps) {
            if (Component* c = h.get(); c && c->isActiveAndEnabled()) {
                detail::guarded(hookName, *c, [&] { (c->*hook)(); });
            }
        }
    };
    if (touch.phase == TouchPhase::Began) {
        pressed_ = pick(touch.position);
        if (Collider2D* c = pressed_.get()) {
            send(*c, &Component::OnMouseDown, "OnMouseDown");
        }
    } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        Handle<Collider2D> pressed = pressed_;
        // Cleared before the hooks run; the local handle still tracks the collider.
        pressed_.reset();
        if (Collider2D* c = pressed.get()) {
            send(*c, &Component::OnMouseUp, "OnMouseUp");
            // OnMouseUp may have destroyed the collider, so the handle is read again. Without that
            // test, a release over empty space would compare null with null and then dereference
            // it. A canceled touch gets OnMouseUp only.
            if (touch.phase == TouchPhase::Ended && pressed.get() && pick(touch.position) == pressed.get()) {
                send(*pressed.get(), &Component::OnMouseUpAsButton, "OnMouseUpAsButton");
            }
        }
    }
}

}  // namespace engine
