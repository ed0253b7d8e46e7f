#pragma once

#include "engine/PinchFingers.h"

namespace engine {
class Scene;
}

namespace render {

class Display;

// Turns a desktop window's events into the scene's touches, back key, text and focus: the left
// button is one finger, a right-drag or a wheel step two fingers pinching, Escape the back key.
// Starts the window's text entry when made for a window.
class DesktopInput {
public:
    DesktopInput(const Display& display, engine::Scene& scene);

    // Reads all pending events; false once the window is closed.
    bool pump();

private:
    engine::Vector2 touchPoint(int windowX, int windowY) const;
    void key(int sym);
    void mouseDown(int button, engine::Vector2 at);
    void mouseUp(int button, engine::Vector2 at);
    void mouseMove(engine::Vector2 at);
    void startWheelPinch(float steps);
    void stepWheelPinch();

    const Display& display_;
    engine::Scene& scene_;
    engine::PinchFingers pinch_;
    bool left_ = false;
    bool rightPinch_ = false;  // the pinch fingers follow a right-drag
    float rightStartY_ = 0;
    int wheelPhase_ = 0;  // 1: down, spread next; 2: spread, lift next
    float wheelSpread_ = 0;
};

}  // namespace render
