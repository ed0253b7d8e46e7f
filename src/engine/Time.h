#pragma once

#include <cstdint>

namespace engine {

// The scene's clock as seen by components during a frame.
struct Time {
    static constexpr double kFixedDeltaTime = 0.02;
    // Fixed steps allowed in one frame; a longer stall drops the excess instead of catching up.
    static constexpr int kMaxFixedStepsPerFrame = 10;

    double time = 0;          // scene time at the start of the current frame
    double deltaTime = 0;     // length of the current frame
    double fixedTime = 0;     // time of the last fixed step
    uint64_t frameCount = 0;  // frames begun so far
};

}  // namespace engine
