#pragma once

#include <chrono>

namespace engine {

// Measures real time between frames for Scene::tick; tests pass fixed steps to tick instead.
class RealClock {
public:
    RealClock() : last_(std::chrono::steady_clock::now()) {}

    // Seconds since the previous call (or since construction), capped so a stall is not one huge step.
    double next(double maxStep = 0.25) {
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return dt > maxStep ? maxStep : dt;
    }

private:
    std::chrono::steady_clock::time_point last_;
};

}  // namespace engine
