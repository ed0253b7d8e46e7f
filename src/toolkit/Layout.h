#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "toolkit/Text.h"

namespace toolkit {

// Overrides the sizes a widget reports to the layout group above it (negative = not set).
class LayoutElement : public engine::Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Base of the components that size or place rectangles (groups, fitters); the layout pass
// visits only the subtrees that hold one.
class LayoutController : public engine::Component {
public:
    void OnEnable() final;
    void OnDisable() final;
};

// Places the active children of its object one after another, down (vertical) or across.
class HorizontalOrVerticalLayoutGroup : public LayoutController {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    bool isVertical() const { return vertical_; }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

// Places children in fixed-size cells, row by row from the upper left.
class GridLayoutGroup : public LayoutController {
public:
    RectOffset padding;
    engine::Vector2 cellSize{100, 100};
    engine::Vector2 spacing{0, 0};
    int constraintCount = 0;  // columns; 0 = as many as fit the width
};

// Sizes its own rectangle to what its content wants, along the axes asked.
class ContentSizeFitter : public LayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

// The sizes a widget asks of the layout: from its LayoutElement, else its layout group, its
// text or its picture.
namespace LayoutUtility {
float GetMinSize(const engine::GameObject& object, int axis);
float GetPreferredSize(const engine::GameObject& object, int axis);
float GetFlexibleSize(const engine::GameObject& object, int axis);
inline float GetPreferredWidth(const engine::GameObject& o) {
    return GetPreferredSize(o, 0);
}
inline float GetPreferredHeight(const engine::GameObject& o) {
    return GetPreferredSize(o, 1);
}
}  // namespace LayoutUtility

// Runs the layout groups and size fitters of a subtree: widths first, then heights (a text's
// height depends on its width).
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(engine::RectTransform& root);
    // Every canvas of the scene; the renderer calls this before drawing a frame.
    static void RebuildScene(const engine::Scene& scene);
};

}  // namespace toolkit
