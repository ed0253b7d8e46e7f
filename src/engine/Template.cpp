/*
 * Runs a template's builder in the parent's scene, or in the current one without a parent, holding
 * back Awake and OnEnable until the builder has returned.
 */
#include "engine/Template.h"

#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

GameObject* Template::instantiate(Transform* parent) const {
    if (!builder_) {
        throw std::logic_error("instantiate: the template is empty");
    }
    Scene* scene = parent ? &parent->scene() : Scene::current();
    if (!scene) {
        throw std::logic_error("instantiate: no current scene");
    }
    Scene::BuildScope scope(*scene);
    return builder_(parent);
}

}  // namespace engine
