#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace toolkit {

// Width and height of the design surface a screen canvas covers.
inline constexpr float kCanvasWidth = 750;
inline constexpr float kCanvasHeight = 1334;

// Root of a tree of UI widgets drawn over the 3D view; canvases draw in sortingOrder (lower first).
// Canvas world units are design units: x right, y up, origin at the screen's lower-left corner.
class Canvas : public engine::Component {
public:
    int sortingOrder = 0;

    // A new root object with a canvas covering the whole design surface.
    static engine::GameObject* createScreenCanvas(const std::string& name, int sortingOrder = 0);
};

// Fades a subtree and decides whether its widgets take touches.
class CanvasGroup : public engine::Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    void OnEnable() final;
    void OnDisable() final;
};

// Clips the drawing and the touches of its children to its own rectangle (scroll viewports).
class RectMask2D : public engine::Component {
public:
    void OnEnable() final;
    void OnDisable() final;
};

// Stretches a UI object over its parent's whole rectangle.
void stretchToParent(engine::GameObject& object);

}  // namespace toolkit
