#pragma once

#include "engine/Math.h"

namespace engine {

class Input;

// Two made-up fingers on a level line about a centre, for hosts without a touch screen (a mouse
// wheel, a right-drag, a script) to pinch with: put down, spread to any half distance, lift where
// they are. They are fingers 1 and 2, so a mouse's finger 0 can go on beside them.
class PinchFingers {
public:
    static constexpr int kLeftFinger = 1;
    static constexpr int kRightFinger = 2;

    explicit PinchFingers(Input& input) : input_(input) {}

    // Puts both fingers down `half` either side of `centre`; nothing while they are down.
    void press(Vector2 centre, float half);
    // Moves both to `half` either side of the centre; nothing while they are up.
    void spread(float half);
    // Lifts both where they are; nothing while they are up.
    void release();

    bool down() const { return down_; }
    // Half the distance between the fingers.
    float half() const { return half_; }

private:
    Input& input_;
    Vector2 centre_;
    float half_ = 0;
    bool down_ = false;
};

}  // namespace engine
