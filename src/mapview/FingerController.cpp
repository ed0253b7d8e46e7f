/*
 * Turns the number of touches into one running gesture routine that changes the object's scale.
 * Update compares the touch count with state_ every frame and swaps the routine through restart
 * when the count becomes one or two. twoFingers then scales frame by frame until Update stops it.
 */
#include "mapview/FingerController.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

void FingerController::Awake() {
    instance_ = this;
}

void FingerController::ResetRot() {
    transform().setLocalEulerAngles(initialRot);
    transform().setLocalScale(initialSca);
}

void FingerController::Update() {
    // Three or more touches match no branch below, so the running routine stays, and twoFingers
    // goes on with the first two touches.
    const int touches = scene().input().touchCount();
    if (touches == 0) {
        stopRoutine(running_);
        running_ = {};
        state_ = FingerIE::zero;
    } else if (touches == 1 && state_ != FingerIE::OneFinger) {
        restart(oneFinger(), FingerIE::OneFinger);
    } else if (touches == 2 && state_ != FingerIE::TwoFinger) {
        restart(twoFingers(), FingerIE::TwoFinger);
    }
}

void FingerController::restart(engine::Routine routine, FingerIE next) {
    stopRoutine(running_);
    running_ = startRoutine(std::move(routine));
    state_ = next;
}

engine::Routine FingerController::oneFinger() {
    for (;;)
        co_await engine::NextFrame{};
}

engine::Routine FingerController::twoFingers() {
    bool first = true;
    float before = 0;
    for (;;) {
        const engine::Input& input = scene().input();
        if (input.touchCount() >= 2) {
            const float now = engine::Vector2::distance(input.touch(0).position, input.touch(1).position);
            const float scale = transform().localScale().x;
            // The first distance is only stored, since there is nothing to compare it with.
            // Distances of 100 and then 120 add one step, so a scale of 1 becomes 1.1.
            if (!first && now < before && scale > kSmallest)
                transform().setLocalScale(transform().localScale() - engine::Vector3::one() * kStep);
            else if (!first && now > before && scale < kLargest)
                transform().setLocalScale(transform().localScale() + engine::Vector3::one() * kStep);
            before = now;
            first = false;
        }
        co_await engine::NextFrame{};
    }
}
