#include "mapview/ModelDragEvent.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "route/PostionCompare.h"

namespace {

bool modelActive(const ModelDragEvent& pan) {
    const engine::GameObject* g = pan.gameObject().parent();
    return g != nullptr && g->activeInHierarchy();
}

}  // namespace

ModelDragEvent* ModelDragEvent::I() {
    engine::Scene* scene = engine::Scene::current();
    if (scene == nullptr)
        return nullptr;
    for (ModelDragEvent* pan : scene->findObjectsOfType<ModelDragEvent>(true)) {
        if (!pan->destroyPending() && modelActive(*pan)) {
            cached_ = pan;
            return pan;
        }
    }
    return cached_.get();
}

void ModelDragEvent::Awake() {
    if (engine::GameObject* camera = scene().findIncludingInactive("3DCamera"))
        Camera3D = camera->getComponent<engine::Camera>();
    if (!postionCompare)
        postionCompare = gameObject().getComponentInChildren<PostionCompare>(true);
}

void ModelDragEvent::MoveTo(engine::Vector3 vector) {
    transform().setLocalPosition(vector);
}

void ModelDragEvent::MoveToSmooth(engine::Vector3 vector, float dur, engine::Ease ease) {
    engine::localMove(transform(), vector, dur).setEase(ease);
}

void ModelDragEvent::MoveTo(const std::string& name) {
    if (!postionCompare)
        return;
    const engine::Vector3 p = postionCompare->getMousePos(name);
    if (p == engine::Vector3{0, 0, 0})
        return;
    transform().setLocalPosition(p * -1.0f);
}

void ModelDragEvent::SetCameraZ(float z) {
    if (!Camera3D)
        return;
    engine::Vector3 p = Camera3D->transform().localPosition();
    p.z = z;
    Camera3D->transform().setLocalPosition(p);
}
