/*
 * Turns touches into movement of the floor model and of the camera, and places the model or the
 * pin on request. Update first checks that the map is ready, then corrects a model beyond its
 * limits, then handles one or two fingers, with the last touch points kept between frames. Panning
 * and centring both move this object's transform, while zooming changes only the camera's z. To
 * centre on a point, the root is therefore moved to the negated point.
 */
#include "mapview/ModelDragEvent.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "mapview/MapGestures.h"
#include "mapview/MapLabels.h"
#include "mapview/WebToApp.h"
#include "ui/UIManager.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "route/PostionCompare.h"

namespace {

bool modelActive(const ModelDragEvent& pan) {
    const engine::GameObject* g = pan.gameObject().parent();
    return g != nullptr && g->activeInHierarchy();
}

}  // namespace

// Searches the scene on each call, since the shown floor can change between calls. The remembered
// root is only the fallback, and is null if no call has found one yet.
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
    // Placed at once: a smooth move still running would carry the view away again.
    engine::killTweensOf(transform());
    transform().setLocalPosition(vector);
}

void ModelDragEvent::MoveToSmooth(engine::Vector3 vector, float dur, engine::Ease ease) {
    engine::localMove(transform(), vector, dur).setEase(ease);
}

bool ModelDragEvent::placePoint(const std::string& name, engine::Vector3& p) const {
    if (!postionCompare)
        return false;
    // The origin stands for "not found", so a place lying exactly at the origin also counts as
    // unknown.
    p = postionCompare->getMousePos(name);
    return !(p == engine::Vector3{0, 0, 0});
}

void ModelDragEvent::MoveTo(const std::string& name) {
    engine::Vector3 p;
    // A place at (12, -5, 0) puts the root at (-12, 5, 0).
    if (placePoint(name, p))
        transform().setLocalPosition(p * -1.0f);
}

// Applies z as given, without the pinch limits: kCameraNavigating (-150) lies outside them and
// holds until the next pinch step clamps it.
void ModelDragEvent::SetCameraZ(float z) {
    if (!Camera3D)
        return;
    engine::Vector3 p = Camera3D->transform().localPosition();
    p.z = z;
    Camera3D->transform().setLocalPosition(p);
}

bool ModelDragEvent::isActive() const {
    auto* manager = orvane::tessalyframe::UI::UIManager::I();
    engine::GameObject* screen = manager ? manager->liveScreen("LocaltionScreen") : nullptr;
    return screen != nullptr && screen->activeInHierarchy();
}

engine::Vector3 ModelDragEvent::touchWorld(engine::Vector2 screen) const {
    // Follows the camera's z, so the depth changes with the zoom: at -250 it is -170.
    const float depth = Camera3D->transform().localPosition().z + kTouchDepth;
    return Camera3D->screenToWorldPoint({screen.x, screen.y, depth});
}

void ModelDragEvent::resetGesture() {
    bOnDrag = false;
    // A zero _touch means that no touch is being followed; Update then takes the next touch as its
    // starting point.
    _touch = {0, 0, 0};
    fingerEnum = FingerEnum::None;
}

void ModelDragEvent::Update() {
    WebToApp* bridge = WebToApp::I();
    if (!isActive() || bridge == nullptr || !bridge->bLoadOver() || !Camera3D)
        return;
    engine::Vector3 back;
    // bLock lets one frame of gestures through after a correction. If the model is still outside,
    // it is put back every second frame, not every frame.
    if (LimitModel* limits = LimitModel::I(); limits && limits->bEnd(back) && !bLock) {
        // Dragged past an edge: back inside for this frame, gestures again from the next.
        bLock = true;
        transform().setLocalPosition(back);
        mouseDown = false;
        return;
    }
    bLock = false;
    const engine::Input& input = scene().input();
    // The count is tested first because touch(0) needs at least one finger.
    if (input.touchCount() == 0 || input.isPointerOverUI(input.touch(0))) {
        resetGesture();
        return;
    }
    // Starting from the finger's own point makes the first step zero, so the map does not jump
    // when touched.
    if (_touch == engine::Vector3{0, 0, 0})
        _touch = touchWorld(input.touch(0).position);
    if (input.touchCount() == 1) {
        // After a pinch one finger left does nothing until every finger is up.
        if (fingerEnum == FingerEnum::Two)
            return;
        fingerEnum = FingerEnum::One;
        const engine::Vector3 p = touchWorld(input.touch(0).position);
        // A touch point going from x 4 to x 1 is a step of -3, which moves the root by +3. This
        // sign belongs with the negative depth used in touchWorld.
        transform().setPosition(transform().position() - (p - _touch));
        // A finger held still does not start a drag.
        if (!(p == _touch))
            bOnDrag = true;
        _touch = p;
        return;
    }
    if (input.isPointerOverUI(input.touch(1))) {
        bOnDrag = false;
        return;
    }
    bOnDrag = true;
    fingerEnum = FingerEnum::Two;
    const engine::Touch& t0 = input.touch(0);
    const engine::Touch& t1 = input.touch(1);
    // The first frame of the second finger only records both points; otherwise the distance would
    // be compared with that of an earlier pinch.
    if (t1.phase == engine::TouchPhase::Began) {
        oldTouch1 = t0.position;
        oldTouch2 = t1.position;
        return;
    }
    const float before = (oldTouch1 - oldTouch2).magnitude();
    const float now = (t0.position - t1.position).magnitude();
    engine::Vector3 c = Camera3D->transform().localPosition();
    // Fingers going from 200 to 240 apart move the camera from -250 to -230. A further 160 would
    // give -150 and is held at -175.
    c.z = std::clamp(c.z + (now - before) * kPinchRate, kCameraFar, kCameraNear);
    Camera3D->transform().setLocalPosition(c);
    oldTouch1 = t0.position;
    oldTouch2 = t1.position;
}

void ModelDragEvent::DingWei(const std::string& name) {
    engine::Vector3 p;
    if (placePoint(name, p))
        DingWei(p);
}

void ModelDragEvent::DingWei(engine::Vector3 p) {
    if (!choose)
        return;
    // The pin must be placed before the label is created, as the label is given the pin's
    // transform to follow.
    choose->setLocalPosition({p.x + 0.01f, p.y + 0.24f, p.z});
    choose->gameObject().setActive(true);
    if (TitleNameMgr* labels = TitleNameMgr::I())
        labels->CreateHeader(HeaderEnum::Dw, {choose.get()}, postionCompare ? postionCompare->floor : -1);
}

void ModelDragEvent::HideChoose() {
    if (choose)
        choose->gameObject().setActive(false);
}
