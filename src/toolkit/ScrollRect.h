#pragma once

#include "engine/Component.h"
#include "engine/RectTransform.h"
#include "toolkit/EventSystem.h"
#include "toolkit/UnityEvent.h"

namespace toolkit {

class Scrollbar;

// A scroll view: dragging moves its content inside the viewport, kept within the content's
// bounds; the normalised position is 1 at the top and 0 at the bottom.
class ScrollRect : public engine::Component, public IDragHandler {
public:
    engine::RectTransform* content = nullptr;
    engine::RectTransform* viewport = nullptr;  // none: the scroll view's own rectangle
    bool vertical = true;
    bool horizontal = false;
    Scrollbar* verticalScrollbar = nullptr;
    Event<engine::Vector2> onValueChanged;  // normalised position (x, y)

    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float value);
    float horizontalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float value);
    // Stops any movement left from a drag (nothing keeps moving in this toolkit; kept for callers).
    void StopMovement() {}

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    void LateUpdate() override;

private:
    engine::RectTransform* viewRect() const;
    // How far the content can move along each axis (content size minus viewport size, >= 0).
    engine::Vector2 scrollRange() const;
    void clampContent();
    void syncScrollbar();
    engine::Vector2 dragStartContent_;
    engine::Vector2 dragStartPointer_;
    engine::Vector2 lastNormalized_{-1, -1};
};

// A scroll bar: value 0..1 from bottom to top, size = visible part; dragging the handle moves
// the value.
class Scrollbar : public engine::Component, public IDragHandler {
public:
    engine::RectTransform* handleRect = nullptr;
    float value = 1;
    float size = 1;
    Event<float> onValueChanged;

    void SetValue(float v);
    // Places the handle for the current value and size.
    void UpdateHandle();
    void OnDrag(PointerEventData& e) override;
    void LateUpdate() override { UpdateHandle(); }
};

}  // namespace toolkit
