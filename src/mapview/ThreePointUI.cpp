/*
 * Switches a pooled label between in use, placed over its target at once, and free.
 */
#include "mapview/ThreePointUI.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

void ThreePointUI::Awake() {
    // The search includes inactive objects, so the camera is found even while its object is
    // switched off.
    if (engine::GameObject* cameraObject = scene().findIncludingInactive("3DCamera"))
        camera3d = cameraObject->getComponent<engine::Camera>();
}

void ThreePointUI::SetPosition(engine::Transform* target) {
    mtfTarget = target;
    bUseIng = true;
    gameObject().setActive(true);
    LateUpdate();  // in place from the first frame it is drawn
}

void ThreePointUI::Free() {
    mtfTarget = {};
    bUseIng = false;
    gameObject().setActive(false);
}
