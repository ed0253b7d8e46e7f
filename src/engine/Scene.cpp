/*
 * Owns a tree of game objects and drives it frame by frame. A tick advances the clock, delivers
 * events and input, then runs starts, fixed steps, physics, updates, routines, tweens and late
 * updates before the render hook. Hooks may create or destroy things at almost any point, so the
 * code moves queues out before walking them, refers to objects through handles, and blanks list
 * slots instead of erasing them. Queued destroys wait until the end of the tick.
 */
#include "engine/Scene.h"

#include <stdexcept>

#include "engine/Guard.h"
#include "engine/RectTransform.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "platform/Log.h"

namespace engine {

namespace {
Scene* gCurrent = nullptr;

// These numbers serve as index into lists_ and a component's slots_, and as bit position in its
// hooks_, so all of them must change together.
constexpr int kUpdateList = 0;
constexpr int kLateList = 1;
constexpr int kFixedList = 2;
// Destroys queued by OnDestroy hooks are flushed in further rounds, up to this many.
constexpr int kMaxDestroyRounds = 64;

void collectPreOrder(GameObject& g, std::vector<GameObject*>& out) {
    out.push_back(&g);
    for (const auto& ch : g.children()) {
        collectPreOrder(*ch, out);
    }
}

}  // namespace

Scene::Scene() {
    if (!gCurrent) {
        gCurrent = this;
    }
}

Scene::~Scene() {
    // Runs while the members still exist and the current scene is still set, because OnDestroy
    // hooks may use both.
    clear();
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
}

Scene* Scene::current() {
    return gCurrent;
}
void Scene::setCurrent(Scene* scene) {
    gCurrent = scene;
}

Scene::BuildScope::BuildScope(Scene& scene) : scene_(scene) {
    ++scene_.buildDepth_;
}

Scene::BuildScope::~BuildScope() {
    // Only the outermost scope wakes components, so with nested scopes the whole tree is built
    // before the first Awake.
    if (--scene_.buildDepth_ > 0) {
        return;
    }
    // Moved out first, since an Awake may open another scope that fills and drains pendingAwake_
    // again.
    auto pending = std::move(scene_.pendingAwake_);
    scene_.pendingAwake_.clear();
    for (auto& h : pending) {
        if (Component* c = h.get()) {
            // A destructor cannot pass the error on: log it and wake the rest of the tree.
            detail::guarded("Awake", *c, [c] { c->sync(); });
        }
    }
}

GameObject* Scene::makeObject(std::string name, Transform* parent, bool ui) {
    if (parent && &parent->scene() != this) {
        throw std::logic_error("createObject: the parent of \"" + name + "\" is in another scene");
    }
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* g = owned.get();
    GameObject* p = parent ? &parent->gameObject() : nullptr;
    adopt(std::move(owned), p);
    g->activeInHierarchy_ = p ? p->activeInHierarchy_ : true;
    std::unique_ptr<Transform> t = ui ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    g->transform_ = t.get();
    g->attach(std::move(t), 0);
    return g;
}

GameObject* Scene::createObject(std::string name, Transform* parent) {
    return makeObject(std::move(name), parent, false);
}

GameObject* Scene::createUIObject(std::string name, Transform* parent) {
    return makeObject(std::move(name), parent, true);
}

GameObject* Scene::instantiate(const Template& tmpl, Transform* parent) {
    if (!parent) {
        // Template::instantiate picks the current scene for a root object; make sure it is this one.
        Scene* previous = gCurrent;
        gCurrent = this;
        try {
            GameObject* g = tmpl.instantiate(nullptr);
            gCurrent = previous;
            return g;
        } catch (...) {
            gCurrent = previous;
            throw;
        }
    }
    return tmpl.instantiate(parent);
}

// Only links the object and passes ownership to the parent or to roots_. The active state under
// the new parent is left to the caller, as makeObject shows.
void Scene::adopt(std::unique_ptr<GameObject> object, GameObject* parent) {
    object->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::release(GameObject& object) {
    auto& list = object.parent_ ? object.parent_->children_ : roots_;
    // From the back: teardown and reparenting usually take the newest objects.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->get() == &object) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            // The base of a reverse iterator points one past its element, so the iterator is
            // advanced once to erase the very element it refers to.
            list.erase(std::next(it).base());
            owned->parent_ = nullptr;
            return owned;
        }
    }
    throw std::logic_error("scene hierarchy broken: \"" + object.name() + "\" is not in its parent");
}

// An object is active only if its own flag is set and its parent is active. When the result is
// unchanged the walk stops, because the children depend on this object only through that result.
void Scene::refreshHierarchy(GameObject& g) {
    const bool now = g.activeSelf_ && (!g.parent_ || g.parent_->activeInHierarchy_);
    if (now == g.activeInHierarchy_) {
        return;
    }
    g.activeInHierarchy_ = now;
    // Index loop: hooks may add components.
    for (size_t i = 0; i < g.components_.size(); ++i) {
        g.components_[i]->sync();
    }
    // Hooks run by the recursion may add, move or destroy children, so it walks a copy made of
    // handles and skips those that are gone.
    std::vector<Handle<GameObject>> kids;
    kids.reserve(g.children_.size());
    for (const auto& ch : g.children_) {
        kids.emplace_back(ch.get());
    }
    for (auto& k : kids) {
        if (GameObject* child = k.get()) {
            refreshHierarchy(*child);
        }
    }
}

void Scene::registerComponent(Component& c) {
    for (int k = 0; k < 3; ++k) {
        if (c.hooks_ & (1 << k)) {
            // The slot remembers the component's index in the list, which lets unregisterComponent
            // find it without a search.
            c.slots_[k] = static_cast<int32_t>(lists_[k].size());
            lists_[k].push_back(&c);
        }
    }
    c.onAttach();
}

void Scene::unregisterComponent(Component& c) {
    for (int k = 0; k < 3; ++k) {
        if (c.slots_[k] >= 0) {
            // The entry is blanked, not erased: callList may be walking this list, and erasing
            // would shift the others away from their recorded slots.
            lists_[k][static_cast<size_t>(c.slots_[k])] = nullptr;
            c.slots_[k] = -1;
            listDirty_[k] = true;
        }
    }
}

// Closes the gaps in place and keeps the order: A, null, B becomes A, B, and B's slot goes from 2
// to 1. Must not run while callList is looping over the same list.
void Scene::compactList(int k) {
    auto& list = lists_[k];
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (Component* c = list[i]) {
            c->slots_[k] = static_cast<int32_t>(out);
            list[out++] = c;
        }
    }
    list.resize(out);
    listDirty_[k] = false;
}

void Scene::queueDestroy(GameObject& g) {
    g.destroyPending_ = true;
    destroyObjects_.emplace_back(&g);
}

void Scene::queueDestroy(Component& c) {
    // The object keeps a plain pointer to its transform, which would dangle if the component were
    // deleted alone.
    if (&c == c.object_->transform_) {
        platform::Log::error("the transform of \"" + c.name() + "\" cannot be destroyed; destroy the object");
        return;
    }
    c.destroyPending_ = true;
    destroyComponents_.emplace_back(&c);
}

void Scene::destroyObjectNow(GameObject& g) {
    // Hooks first, parent before children; OnDestroy may add objects under the dying tree, so repeat until
    // every component in it has had its hooks.
    Handle<GameObject> alive = &g;
    bool again = true;
    std::vector<GameObject*> order;
    while (again) {
        if (!alive) {
            return;  // a hook destroyed this object itself
        }
        again = false;
        order.clear();
        // Collected afresh in each round, as hooks may have changed the tree. A lone object with
        // one component takes two rounds: the first runs its hooks, the second finds nothing left
        // to do.
        collectPreOrder(g, order);
        for (GameObject* o : order) {
            o->destroyPending_ = true;
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (c.state_ != Lifecycle::Destroyed) {
                    c.runDestroyHooks();
                    again = true;
                }
            }
        }
    }
    // The last round ran no hooks, so order still matches the tree. The whole tree is
    // unregistered, detached and expired before any of it is freed.
    for (GameObject* o : order) {
        for (auto& c : o->components_) {
            unregisterComponent(*c);
            c->onDetach();
            c->expire();
        }
        o->expire();
    }
    // Unlinked from its parent first; deleting the object then takes its descendants along, since
    // each parent owns its children.
    std::unique_ptr<GameObject> owned = release(g);
    owned.reset();
}

void Scene::destroyComponentNow(Component& c) {
    GameObject& g = *c.object_;
    c.runDestroyHooks();
    unregisterComponent(c);
    c.onDetach();
    c.expire();
    for (auto it = g.components_.begin(); it != g.components_.end(); ++it) {
        if (it->get() == &c) {
            // Taken out of the vector before it is deleted, so its destructor runs when the
            // object's component list is already consistent.
            std::unique_ptr<Component> owned = std::move(*it);
            g.components_.erase(it);
            break;
        }
    }
}

void Scene::flushDestroys() {
    for (int round = 0; !destroyObjects_.empty() || !destroyComponents_.empty(); ++round) {
        if (round == kMaxDestroyRounds) {
            platform::Log::error("destroy: OnDestroy hooks keep destroying objects; the rest waits a frame");
            return;
        }
        // Both queues are moved out before use, so destroys requested by hooks land in the emptied
        // queues and are handled later in this flush. When the round limit is reached they simply
        // stay queued.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& h : comps) {
            if (Component* c = h.get()) {
                destroyComponentNow(*c);
            }
        }
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& h : objs) {
            if (GameObject* g = h.get()) {
                destroyObjectNow(*g);
            }
        }
    }
}

void Scene::destroyImmediate(GameObject* object) {
    if (object) {
        destroyObjectNow(*object);
    }
}

void Scene::clear() {
    if (inFrame_) {
        // Deleting objects under the running phase would pull them from under its loop.
        platform::Log::error("Scene::clear called during a frame; the objects go at the end of the frame");
        for (const auto& r : roots_) {
            r->destroy();
        }
        return;
    }
    // Checks the list again after each object, because OnDestroy hooks may add new roots.
    while (!roots_.empty()) {
        destroyObjectNow(*roots_.back());
    }
    destroyObjects_.clear();
    destroyComponents_.clear();
    pendingStart_.clear();
    pendingAwake_.clear();
    // Unregistering left blank entries behind; no phase is running here, so they can be dropped at
    // once.
    for (int k = 0; k < 3; ++k) {
        compactList(k);
    }
}

void Scene::runPendingStarts() {
    if (pendingStart_.empty()) {
        return;
    }
    auto pending = std::move(pendingStart_);
    // Components queued by a Start wait for the next call instead of extending this loop.
    pendingStart_.clear();
    for (auto& h : pending) {
        Component* c = h.get();
        if (!c) {
            continue;
        }
        // Cleared even when the component is disabled and its Start is skipped, so the flag does
        // not claim a place in a queue it has left.
        c->startQueued_ = false;
        if (c->state_ == Lifecycle::Enabled && !c->started_) {
            c->started_ = true;
            detail::guarded("Start", *c, [c] { c->Start(); });
        }
    }
}

// Calls one hook on each enabled, started component of a list. Entries are read by index because a
// hook may append to the list and move its storage, and a component removed during the phase shows
// up as null.
template <int List>
void Scene::callList() {
    auto& list = lists_[List];
    const size_t n = list.size();  // components added during the phase wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        // Components live apart in memory; fetch a few ahead so the calls do not wait on each one.
        if (i + 8 < n) {
            __builtin_prefetch(list[i + 8]);
        }
        Component* c = list[i];
        if (c && c->state_ == Lifecycle::Enabled && c->started_) {
            if constexpr (List == kUpdateList) {
                detail::guarded("Update", *c, [c] { c->Update(); });
            } else if constexpr (List == kLateList) {
                detail::guarded("LateUpdate", *c, [c] { c->LateUpdate(); });
            } else {
                detail::guarded("FixedUpdate", *c, [c] { c->FixedUpdate(); });
            }
        }
    }
    if (listDirty_[List]) {
        compactList(List);
    }
}

void Scene::tick(double dt) {
    if (inFrame_) {
        throw std::logic_error("Scene::tick called from inside a frame");
    }
    if (dt < 0) {
        dt = 0;
    }
    // Clears the flag on every way out, including an exception; otherwise later ticks would be
    // refused.
    struct FrameGuard {
        bool& flag;
        ~FrameGuard() { flag = false; }
    } guard{inFrame_};
    inFrame_ = true;

    ++time_.frameCount;
    time_.time += dt;
    time_.deltaTime = dt;
    // Set before any hook runs: a routine started in this frame's Update then records this frame
    // number, and stepFrame leaves its wait for a later frame.
    routines_.setClock(time_.frameCount, time_.time);

    deliverPosted();
    deliverFocus();
    input_.beginFrame();
    dispatchPointer();
    runPendingStarts();

    fixedAccumulator_ += dt;
    // Time left over is carried to the next frame. If the fixed step were 0.02, a frame of 0.05
    // would run two steps and keep 0.01. The small tolerance stops rounding from delaying a step
    // that is due.
    for (int steps = 0; fixedAccumulator_ + 1e-9 >= Time::kFixedDeltaTime; ++steps) {
        if (steps == Time::kMaxFixedStepsPerFrame) {
            // At the limit the backlog is dropped, so one long frame does not burden the following
            // ones with extra steps.
            fixedAccumulator_ = 0;
            break;
        }
        fixedAccumulator_ -= Time::kFixedDeltaTime;
        time_.fixedTime += Time::kFixedDeltaTime;
        callList<kFixedList>();
    }
    if (physics_.colliderCount() > 0) {
        physics_.step();
    }

    // A second pass, for components queued during the fixed steps and trigger events: they get
    // their Start in time for this frame's Update.
    runPendingStarts();
    callList<kUpdateList>();
    routines_.stepFrame(time_.frameCount, time_.time);
    tweens_.step(dt, time_.frameCount);
    callList<kLateList>();
    routines_.stepEndOfFrame();
    if (renderHook_) {
        renderHook_();
    }
    // Comes last, so objects queued for destruction during the frame still exist for the render
    // hook. The frame flag is still set, so a tick called from an OnDestroy hook is refused.
    flushDestroys();
}

}  // namespace engine
