/*
 * Creates scene nodes, attaches their components, delivers named messages and tears the nodes
 * down. Creation is handed to the parent's scene, or to the current scene when there is no parent.
 * Activation changes and destroy requests are passed on to the scene, which owns their timing.
 */
#include "engine/GameObject.h"

#include <stdexcept>

#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() {
    expire();
    // Children first, then components, the transform last: children may still ask for the parent.
    children_.clear();
    // Popping from the back destroys components in reverse order of attachment, an order that
    // clear() would not promise.
    while (!components_.empty()) {
        components_.pop_back();
    }
}

namespace {
Scene& sceneFor(Transform* parent) {
    Scene* scene = parent ? &parent->scene() : Scene::current();
    if (!scene) {
        throw std::logic_error("GameObject::create: no parent and no current scene");
    }
    return *scene;
}
}  // namespace

GameObject* GameObject::create(std::string name, Transform* parent) {
    return sceneFor(parent).createObject(std::move(name), parent);
}

GameObject* GameObject::createUI(std::string name, Transform* parent) {
    return sceneFor(parent).createUIObject(std::move(name), parent);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    scene_->refreshHierarchy(*this);
}

void GameObject::attach(std::unique_ptr<Component> c, uint8_t hooks) {
    // Stays valid after the move below, since the vector holds pointers and its growth does not
    // move the component.
    Component& ref = *c;
    ref.object_ = this;
    ref.hooks_ = hooks;
    components_.push_back(std::move(c));
    scene_->registerComponent(ref);
    // Must come last: sync may run Awake and OnEnable at once, and those need the object link and
    // the registration.
    ref.sync();
}

int GameObject::sendMessage(const std::string& method, const std::string& text) {
    int handled = 0;
    // Handlers may add components; walk a snapshot of handles.
    std::vector<Handle<Component>> snapshot;
    snapshot.reserve(components_.size());
    for (const auto& c : components_) {
        snapshot.emplace_back(c.get());
    }
    for (auto& h : snapshot) {
        // Checked just before each call, because an earlier handler may have destroyed this
        // component.
        if (Component* c = h.get(); c && c->lifecycle() != Lifecycle::Destroyed) {
            handled += c->receiveMessage(method, text) ? 1 : 0;
        }
    }
    return handled;
}

void GameObject::destroy() {
    if (!destroyPending_) {
        scene_->queueDestroy(*this);
    }
}

void destroy(GameObject* object) {
    if (object) {
        object->destroy();
    }
}

void destroy(Component* component) {
    if (component) {
        component->destroy();
    }
}

}  // namespace engine
