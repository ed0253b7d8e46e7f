/*
 * Works out size and local position from anchors, pivot, size delta and anchored position against
 * the parent's rectangle. Only rect_ is kept as a derived value, filled by refreshDerived. The
 * setters work backwards from the wanted result to the stored fields and write those through
 * change.
 */
#include "engine/RectTransform.h"

namespace engine {

RectTransform::Rect RectTransform::parentRect() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) {
        return p->rect();
    }
    return {};
}

Vector2 RectTransform::anchorReference(const Rect& pr) const {
    Vector2 aMin = pr.min() + Vector2::scale(anchorMin_, pr.size());
    Vector2 aMax = pr.min() + Vector2::scale(anchorMax_, pr.size());
    return aMin + Vector2::scale(aMax - aMin, pivot_);
}

Vector3 RectTransform::refreshDerived() const {
    Rect pr = parentRect();
    Vector2 span = Vector2::scale(anchorMax_ - anchorMin_, pr.size());
    Vector2 size = span + sizeDelta_;
    rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    Vector2 p = anchorReference(pr) + anchoredPosition_;
    return {p.x, p.y, z_};
}

Vector3 RectTransform::localPosition() const {
    Vector2 p = anchorReference(parentRect()) + anchoredPosition_;
    return {p.x, p.y, z_};
}

void RectTransform::setLocalPosition(Vector3 p) {
    change(anchoredPosition_, p.xy() - anchorReference(parentRect()));
    change(z_, p.z);
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2::scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::scale(sizeDelta_, Vector2{1, 1} - pivot_);
}

// Size and position move together so that offsetMax stays put. With size 100, pivot 0.5 and
// position 0, raising the minimum from -50 to -30 gives size 80 and position 10; the maximum is
// still 50.
void RectTransform::setOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    change(sizeDelta_, sizeDelta_ - offset);
    change(anchoredPosition_, anchoredPosition_ + Vector2::scale(offset, Vector2{1, 1} - pivot_));
}

void RectTransform::setOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    change(sizeDelta_, sizeDelta_ + offset);
    change(anchoredPosition_, anchoredPosition_ + Vector2::scale(offset, pivot_));
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
    Rect pr = parentRect();
    Vector2 delta = sizeDelta_;
    if (axis == 0) {
        // Anchors 0 and 1 in a parent 300 wide already span 300, so a width of 200 needs a delta
        // of -100.
        delta.x = size - (anchorMax_.x - anchorMin_.x) * pr.width;
    } else {
        delta.y = size - (anchorMax_.y - anchorMin_.y) * pr.height;
    }
    change(sizeDelta_, delta);
}

void RectTransform::worldCorners(Vector3 out[4]) const {
    Rect r = rect();
    Matrix4 m = localToWorldMatrix();
    out[0] = m.multiplyPoint3x4({r.x, r.y, 0});
    out[1] = m.multiplyPoint3x4({r.x, r.y + r.height, 0});
    out[2] = m.multiplyPoint3x4({r.x + r.width, r.y + r.height, 0});
    out[3] = m.multiplyPoint3x4({r.x + r.width, r.y, 0});
}

}  // namespace engine
