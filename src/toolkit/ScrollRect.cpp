/*
 * Scrolls by rewriting the content's anchored position and keeps an optional vertical bar in step.
 * The normalised position is not stored but worked out from the anchored position and the scroll
 * range. Drags, setters and LateUpdate all finish in syncScrollbar, which updates the bar and
 * reports changes. lastNormalized_ holds what was last reported and given to the bar, so
 * LateUpdate can tell when the bar was moved by something else.
 */
#include "toolkit/ScrollRect.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "toolkit/Layout.h"

namespace toolkit {

engine::RectTransform* ScrollRect::viewRect() const {
    return viewport != nullptr ? viewport : dynamic_cast<engine::RectTransform*>(&gameObject().transform());
}

engine::Vector2 ScrollRect::scrollRange() const {
    auto* view = viewRect();
    if (content == nullptr || view == nullptr) {
        return {0, 0};
    }
    const engine::Vector2 c = content->rect().size();
    const engine::Vector2 v = view->rect().size();
    // Content smaller than the viewport gives 0, which pins it at the start. Height 500 in a view
    // of 200 leaves 300 to scroll.
    return {std::max(0.0f, c.x - v.x), std::max(0.0f, c.y - v.y)};
}

// Content is laid out with its top-left at the viewport's top-left when the position is (0, 1):
// anchored position y runs from 0 (top) to range.y (bottom), x from 0 to -range.x.
float ScrollRect::verticalNormalizedPosition() const {
    const engine::Vector2 range = scrollRange();
    // Content that fits counts as being at the top; this also avoids dividing by zero.
    if (content == nullptr || range.y <= 0) {
        return 1;
    }
    // With a range of 300, an anchored y of 75 gives 1 - 0.25 = 0.75.
    return 1 - std::clamp(content->anchoredPosition().y / range.y, 0.0f, 1.0f);
}

void ScrollRect::setVerticalNormalizedPosition(float value) {
    if (content == nullptr) {
        return;
    }
    const engine::Vector2 range = scrollRange();
    engine::Vector2 p = content->anchoredPosition();
    // The inverse of the getter: value 0.25 with range 300 puts y at 225.
    p.y = (1 - std::clamp(value, 0.0f, 1.0f)) * range.y;
    content->setAnchoredPosition(p);
    syncScrollbar();
}

float ScrollRect::horizontalNormalizedPosition() const {
    const engine::Vector2 range = scrollRange();
    if (content == nullptr || range.x <= 0) {
        return 0;
    }
    // The sign flips because content moves left, to negative x, as the view goes right.
    return std::clamp(-content->anchoredPosition().x / range.x, 0.0f, 1.0f);
}

void ScrollRect::setHorizontalNormalizedPosition(float value) {
    if (content == nullptr) {
        return;
    }
    const engine::Vector2 range = scrollRange();
    engine::Vector2 p = content->anchoredPosition();
    p.x = -std::clamp(value, 0.0f, 1.0f) * range.x;
    content->setAnchoredPosition(p);
    syncScrollbar();
}

// Both axes are clamped whatever the `vertical` and `horizontal` flags say; an axis without range
// returns to 0.
void ScrollRect::clampContent() {
    if (content == nullptr) {
        return;
    }
    const engine::Vector2 range = scrollRange();
    engine::Vector2 p = content->anchoredPosition();
    p.y = std::clamp(p.y, 0.0f, range.y);
    p.x = std::clamp(p.x, -range.x, 0.0f);
    content->setAnchoredPosition(p);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (content == nullptr) {
        return;
    }
    dragStartContent_ = content->anchoredPosition();
    // Measured from the press, so the content follows the finger exactly.
    dragStartPointer_ = e.pressPosition;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (content == nullptr) {
        return;
    }
    engine::Vector2 moved = e.position - dragStartPointer_;
    // Starts from the saved position on each event instead of adding up steps. After overshooting
    // an edge by 40, the pointer has to come back 40 before the content moves again.
    engine::Vector2 p = dragStartContent_;
    if (vertical) {
        p.y += moved.y;
    }
    if (horizontal) {
        p.x += moved.x;
    }
    content->setAnchoredPosition(p);
    clampContent();
    syncScrollbar();
}

void ScrollRect::OnEndDrag(PointerEventData& /*e*/) {}

void ScrollRect::syncScrollbar() {
    const engine::Vector2 now{horizontalNormalizedPosition(), verticalNormalizedPosition()};
    if (verticalScrollbar != nullptr) {
        // The bar's size is the visible share, such as 200 / 500 = 0.4. Without content height the
        // handle fills the track.
        auto* view = viewRect();
        const float contentHeight = content != nullptr ? content->rect().height : 0;
        verticalScrollbar->size = (view != nullptr && contentHeight > 0)
                                      ? std::clamp(view->rect().height / contentHeight, 0.0f, 1.0f)
                                      : 1;
        // Written directly, not through SetValue, so the bar's own onValueChanged does not fire
        // for moves that began in the content.
        verticalScrollbar->value = now.y;
        verticalScrollbar->UpdateHandle();
    }
    if (!(now == lastNormalized_)) {
        // Stored before the event fires, so a listener that sets the position again is compared
        // with the new value. The initial -1 lies outside 0..1, which makes the first sync report.
        lastNormalized_ = now;
        onValueChanged.Invoke(now);
    }
}

void ScrollRect::LateUpdate() {
    // The content's size must be current before it is clamped (rows may have come this frame).
    if (content != nullptr) {
        LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    }
    // A dragged scroll bar moves the content.
    if (verticalScrollbar != nullptr && lastNormalized_.y >= 0 &&
        verticalScrollbar->value != lastNormalized_.y) {
        // Has to run before the syncScrollbar below, which would overwrite the bar's new value
        // with the old position. The check for y >= 0 skips this until a first sync has happened.
        setVerticalNormalizedPosition(verticalScrollbar->value);
    }
    // Content may have grown or shrunk this frame (rows added, layout rebuilt).
    clampContent();
    syncScrollbar();
}

// Compares after clamping, so pushing beyond an end fires no event.
void Scrollbar::SetValue(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == value) {
        return;
    }
    value = v;
    onValueChanged.Invoke(value);
}

void Scrollbar::OnDrag(PointerEventData& e) {
    auto* track = dynamic_cast<engine::RectTransform*>(&gameObject().transform());
    if (track == nullptr) {
        return;
    }
    // Only the part not covered by the handle is travel. A track of 200 with size 0.4 leaves 120,
    // so a move of 30 changes the value by 0.25.
    const float travel = track->rect().height * (1 - size);
    if (travel <= 0) {
        return;
    }
    SetValue(value + e.delta.y / travel);
}

void Scrollbar::UpdateHandle() {
    if (handleRect == nullptr) {
        return;
    }
    // The handle covers `size` of the track, placed by `value` from the bottom.
    const float lo = value * (1 - size);
    // Value 0.5 with size 0.4 spans 0.3 to 0.7 of the track. The zero size delta and position make
    // the handle match that span exactly.
    handleRect->setAnchors({0, lo}, {1, lo + size});
    handleRect->setSizeDelta({0, 0});
    handleRect->setAnchoredPosition({0, 0});
}

}  // namespace toolkit
