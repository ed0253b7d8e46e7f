/*
 * Turns a centre and a half distance into touch presses, moves and releases on Input; the down
 * flag makes a call out of turn do nothing.
 */
#include "engine/PinchFingers.h"

#include "engine/Input.h"

namespace engine {

void PinchFingers::press(Vector2 centre, float half) {
    if (down_) {
        return;
    }
    centre_ = centre;
    half_ = half;
    down_ = true;
    input_.pressTouch(kLeftFinger, centre_ - Vector2{half_, 0});
    input_.pressTouch(kRightFinger, centre_ + Vector2{half_, 0});
}

void PinchFingers::spread(float half) {
    if (!down_) {
        return;
    }
    half_ = half;
    input_.moveTouch(kLeftFinger, centre_ - Vector2{half_, 0});
    input_.moveTouch(kRightFinger, centre_ + Vector2{half_, 0});
}

void PinchFingers::release() {
    if (!down_) {
        return;
    }
    down_ = false;
    // The lift repeats the last positions sent, so release adds no movement of its own.
    input_.releaseTouch(kLeftFinger, centre_ - Vector2{half_, 0});
    input_.releaseTouch(kRightFinger, centre_ + Vector2{half_, 0});
}

}  // namespace engine
