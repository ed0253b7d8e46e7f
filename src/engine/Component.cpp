/*
 * Drives a component through its lifecycle and forwards routines and destroy requests to the
 * scene. Changes of activation or of the enabled flag end in sync, which compares the wanted state
 * with the current one and fires the hooks between them. runDestroyHooks is the final step, after
 * which sync does nothing. Hooks can call back into these methods, so the state is written before
 * each hook runs.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Guard.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "platform/Log.h"

namespace engine {

Transform& Component::transform() const {
    return object_->transform();
}
Scene& Component::scene() const {
    return object_->scene();
}
const std::string& Component::name() const {
    return object_->name();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) {
        return;
    }
    enabled_ = on;
    sync();
}

void Component::destroy() {
    if (object_ && !destroyPending_) {
        object_->scene().queueDestroy(*this);
    }
}

RoutineHandle Component::startRoutine(Routine routine) {
    if (state_ == Lifecycle::Destroyed) {
        platform::Log::error("routine not started: a component of \"" + object_->name() + "\" is destroyed");
        return {};
    }
    if (!object_->activeInHierarchy()) {
        platform::Log::error("routine not started: object \"" + object_->name() + "\" is inactive");
        return {};
    }
    return object_->scene().routines().start(this, std::move(routine));
}

void Component::stopRoutine(const RoutineHandle& handle) {
    if (handle) {
        object_->scene().routines().stop(handle);
    }
}

void Component::stopAllRoutines() {
    object_->scene().routines().stopAll(this);
}

bool Component::isRunning(const RoutineHandle& handle) const {
    return handle && object_->scene().routines().isRunning(handle);
}

void Component::registerMessage(std::string method, MessageHandler handler) {
    // One handler per name: registering again replaces the earlier one, and an empty function
    // makes receiveMessage report the message as unhandled.
    for (auto& [name, h] : messages_) {
        if (name == method) {
            h = std::move(handler);
            return;
        }
    }
    messages_.emplace_back(std::move(method), std::move(handler));
}

bool Component::receiveMessage(const std::string& method, const std::string& text) {
    for (auto& [name, h] : messages_) {
        if (name == method && h) {
            // Copy: the handler may replace itself while running.
            MessageHandler call = h;
            call(text);
            return true;
        }
    }
    return false;
}

void Component::sync() {
    if (state_ == Lifecycle::Destroyed || !object_) {
        return;
    }
    Scene& scene = object_->scene();
    if (state_ == Lifecycle::Created) {
        if (!object_->activeInHierarchy()) {
            return;
        }
        // While the scene is building, Awake is put off and the component stays Created, waiting
        // in the scene's queue.
        if (scene.buildDepth_ > 0) {
            scene.pendingAwake_.emplace_back(this);
            return;
        }
        // Leaving Created first keeps a setEnabled call inside Awake from running Awake a second
        // time through a nested sync.
        state_ = Lifecycle::Disabled;
        detail::guarded("Awake", *this, [this] { Awake(); });
        if (state_ != Lifecycle::Disabled) {
            return;  // Awake changed the state itself (it deactivated its object, for example)
        }
    }
    const bool objectActive = object_->activeInHierarchy();
    const bool want = objectActive && enabled_ && !destroyPending_;
    if (want && state_ == Lifecycle::Disabled) {
        state_ = Lifecycle::Enabled;
        // The two flags keep a component that is disabled and enabled again before its Start from
        // being queued twice.
        if (!started_ && !startQueued_) {
            startQueued_ = true;
            scene.pendingStart_.emplace_back(this);
        }
        detail::guarded("OnEnable", *this, [this] { OnEnable(); });
    } else if (!want && state_ == Lifecycle::Enabled) {
        state_ = Lifecycle::Disabled;
        detail::guarded("OnDisable", *this, [this] { OnDisable(); });
    }
    // This tests the object, not enabled_: disabling just the component leaves its routines
    // running.
    if (!objectActive && routineCount_ > 0) {
        scene.routines().stopAll(this);
    }
}

void Component::runDestroyHooks() {
    if (state_ == Lifecycle::Destroyed) {
        return;
    }
    if (state_ == Lifecycle::Enabled) {
        state_ = Lifecycle::Disabled;
        detail::guarded("OnDisable", *this, [this] { OnDisable(); });
    }
    if (routineCount_ > 0) {
        object_->scene().routines().stopAll(this);
    }
    // Read before the state is overwritten: a component that never woke gets no OnDestroy.
    const bool awoken = state_ != Lifecycle::Created;
    // Set ahead of the hook so that a nested sync or runDestroyHooks returns at once.
    state_ = Lifecycle::Destroyed;
    if (awoken) {
        detail::guarded("OnDestroy", *this, [this] { OnDestroy(); });
    }
    if (routineCount_ > 0) {
        object_->scene().routines().stopAll(this);  // OnDestroy may have started one
    }
}

}  // namespace engine
