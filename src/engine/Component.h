#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Handle.h"
#include "engine/Routine.h"

namespace engine {

class Collider2D;
class GameObject;
class Scene;
class Transform;

// Where a component is in its life; the scene moves it along and fires the matching hook.
enum class Lifecycle : uint8_t {
    Created,   // attached, Awake not yet called (object never active)
    Disabled,  // awake, not currently enabled in an active object
    Enabled,   // awake and enabled in an active object (OnEnable called)
    Destroyed  // OnDestroy called
};

// Behaviour attached to a GameObject; the engine calls its hooks at creation, every frame and on events.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;

    // Enabling only takes effect while the object is active in the hierarchy.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const { return state_ == Lifecycle::Enabled; }
    Lifecycle lifecycle() const { return state_; }
    bool started() const { return started_; }

    // Destroys this component at the end of the frame.
    void destroy();
    bool destroyPending() const { return destroyPending_; }

    // Runs `routine` at once up to its first wait, then once per frame; it stops when this component is
    // destroyed or its object is deactivated. Returns an empty handle (and logs) on an inactive object.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();
    bool isRunning(const RoutineHandle& handle) const;

    // Named message handlers, called by GameObject::sendMessage and Scene::sendMessage.
    using MessageHandler = std::function<void(const std::string&)>;
    void registerMessage(std::string method, MessageHandler handler);
    // Returns true when this component has a handler for `method` (and called it).
    bool receiveMessage(const std::string& method, const std::string& text);

    // Hooks; override the ones a behaviour needs.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    // Pointer press and release on this object's collider (taps).
    virtual void OnMouseDown() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    enum HookBits : uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };

protected:
    // For engine components that register with a scene service: called once attached to an object,
    // and once more just before removal.
    virtual void onAttach() {}
    virtual void onDetach() {}

private:
    friend class GameObject;
    friend class Scene;
    friend class RoutineScheduler;

    // Moves the lifecycle to match the object's activation and `enabled_`, firing hooks on the way.
    void sync();
    void runDestroyHooks();

    GameObject* object_ = nullptr;
    Lifecycle state_ = Lifecycle::Created;
    bool enabled_ = true;
    bool started_ = false;
    bool destroyPending_ = false;
    bool startQueued_ = false;
    uint8_t hooks_ = 0;
    int32_t slots_[3] = {-1, -1, -1};  // index in the scene's update, late update and fixed lists
    uint32_t routineCount_ = 0;
    std::vector<std::pair<std::string, MessageHandler>> messages_;
};

namespace detail {
// Which per-frame hooks T overrides, found from the class that declares each hook. A hook declared
// private or protected cannot be inspected and counts as overridden.
#define SG_ENGINE_HOOK_BIT(hook, bit)                                                  \
    if constexpr (requires { &T::hook; }) {                                            \
        if constexpr (!std::is_same_v<decltype(&T::hook), decltype(&Component::hook)>) \
            bits |= bit;                                                               \
    } else {                                                                           \
        bits |= bit;                                                                   \
    }
template <class T>
constexpr uint8_t hookBits() {
    uint8_t bits = 0;
    SG_ENGINE_HOOK_BIT(Update, Component::kUpdate)
    SG_ENGINE_HOOK_BIT(LateUpdate, Component::kLateUpdate)
    SG_ENGINE_HOOK_BIT(FixedUpdate, Component::kFixedUpdate)
    return bits;
}
#undef SG_ENGINE_HOOK_BIT
}  // namespace detail

}  // namespace engine
