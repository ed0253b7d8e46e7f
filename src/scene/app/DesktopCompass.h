#pragma once

#include <string>

#include "engine/Component.h"

// The desktop's stand-in for the phone's compass: the heading is the direction the visitor last
// walked (from one reported position to the next, once they are half a metre apart); in a window
// '[' and ']' turn it by hand (render/DesktopInput).
class DesktopCompass : public engine::Component {
public:
    static constexpr double kLeastStep = 0.5;  // survey metres
    void FixedUpdate() override;
    // The heading of a walk from (x0, y0) to (x1, y1) in survey metres: degrees clockwise from +y.
    static float headingOf(double x0, double y0, double x1, double y1);

private:
    std::string lastX_, lastY_;
    double fromX_ = 0, fromY_ = 0;
    bool hasFrom_ = false;
};
