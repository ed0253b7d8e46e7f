#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Physics2D.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/Tween.h"

namespace engine {

class Template;
class Transform;

// The object tree of the running app and its frame loop. One scene is current at a time.
//
// Frame order (tick): posted host messages -> input -> fixed steps (0.02 s) and triggers -> Start ->
// Update -> routines -> LateUpdate -> end-of-frame routines -> render hook -> deferred destroys.
class Scene {
public:
    // Becomes the current scene when there is none.
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* current();
    static void setCurrent(Scene* scene);
    static void resetCurrent() { setCurrent(nullptr); }

    GameObject* createObject(std::string name, Transform* parent = nullptr);
    // An object whose transform is a RectTransform.
    GameObject* createUIObject(std::string name, Transform* parent = nullptr);
    GameObject* instantiate(const Template& tmpl, Transform* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // While a BuildScope is alive, Awake and OnEnable of new components wait until the outermost scope
    // ends, so builders can wire fields first.
    class BuildScope {
    public:
        explicit BuildScope(Scene& scene);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene& scene_;
    };

    // An active object by name, or by a '/'-separated path from a root object.
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findIncludingInactive(std::string_view name) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (const auto& r : roots_) {
            if (T* t = r->getComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& r : roots_) {
            auto part = r->getComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    // Delivers `method` with `text` to the active object named `objectName` now; logs an error and
    // returns false when there is no such object or no handler.
    bool sendMessage(std::string_view objectName, const std::string& method, const std::string& text);
    // Queues a message for the start of the next frame; safe to call from any thread.
    void postMessage(std::string objectName, std::string method, std::string text);

    // Runs one frame of `deltaSeconds` (the manual clock; a real clock passes measured time).
    void tick(double deltaSeconds);
    const Time& time() const { return time_; }
    bool inFrame() const { return inFrame_; }

    RoutineScheduler& routines() { return routines_; }
    TweenManager& tweens() { return tweens_; }
    Physics2D& physics() { return physics_; }
    Input& input() { return input_; }
    Application& application() { return application_; }

    // The screen in pixels (design units); cameras map onto it. 750 x 1334 unless set.
    Vector2 screenSize() const { return screenSize_; }
    void setScreenSize(Vector2 size) { screenSize_ = size; }
    // The collider a tap at a screen point lands on: cameras by falling depth, nearest hit first.
    Collider2D* pick(Vector2 screen);
    // OnApplicationQuit on every active component; the host calls it once before exiting.
    void broadcastQuit();

    // Called once per frame after the end-of-frame routines (the renderer draws here).
    void setRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

    // Destroys at once, firing OnDisable and OnDestroy; not for use inside a hook of the same object.
    void destroyImmediate(GameObject* object);
    // Destroys every object at once.
    void clear();

private:
    friend class Component;
    friend class GameObject;
    friend class Transform;

    void adopt(std::unique_ptr<GameObject> object, GameObject* parent);
    std::unique_ptr<GameObject> release(GameObject& object);
    void refreshHierarchy(GameObject& object);
    void registerComponent(Component& c);
    void unregisterComponent(Component& c);
    void queueDestroy(GameObject& object);
    void queueDestroy(Component& component);
    void destroyObjectNow(GameObject& object);
    void destroyComponentNow(Component& component);
    void flushDestroys();
    void runPendingStarts();
    void deliverPosted();
    void deliverFocus();
    void dispatchPointer();
    // Calls `hook` on every enabled component of active objects (a snapshot: hooks may change the tree).
    void forEachActiveComponent(const std::function<void(Component&)>& hook);
    template <int List>
    void callList();
    void compactList(int list);

    GameObject* makeObject(std::string name, Transform* parent, bool ui);

    std::vector<std::unique_ptr<GameObject>> roots_;
    // Components with Update, LateUpdate and FixedUpdate hooks; slots of destroyed ones are null until
    // compacted after the phase.
    std::array<std::vector<Component*>, 3> lists_;
    std::array<bool, 3> listDirty_{};
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Handle<Component>> pendingAwake_;
    std::vector<Handle<GameObject>> destroyObjects_;
    std::vector<Handle<Component>> destroyComponents_;
    int buildDepth_ = 0;

    struct Posted {
        std::string object, method, text;
    };
    std::mutex postedMutex_;
    std::deque<Posted> posted_;

    Time time_;
    double fixedAccumulator_ = 0;
    bool inFrame_ = false;
    RoutineScheduler routines_;
    TweenManager tweens_;
    Physics2D physics_;
    Input input_;
    Application application_;
    Vector2 screenSize_{750, 1334};
    Handle<Collider2D> pressed_;  // collider under the primary touch when it began
    std::function<void()> renderHook_;
};

}  // namespace engine
