#include "engine/RectTransform.h"

namespace engine {

RectTransform::Rect RectTransform::parentRect() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) {
        return p->rect();
    }
    return {};
}

Vector2 RectTransform::anchorReference() const {
    Rect pr = parentRect();
    Vector2 aMin = pr.min() + Vector2::scale(anchorMin_, pr.size());
    Vector2 aMax = pr.min() + Vector2::scale(anchorMax_, pr.size());
    return aMin + Vector2::scale(aMax - aMin, pivot_);
}

RectTransform::Rect RectTransform::rect() const {
    Rect pr = parentRect();
    Vector2 span = Vector2::scale(anchorMax_ - anchorMin_, pr.size());
    Vector2 size = span + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector3 RectTransform::localPosition() const {
    Vector2 p = anchorReference() + anchoredPosition_;
    return {p.x, p.y, z_};
}

void RectTransform::setLocalPosition(Vector3 p) {
    anchoredPosition_ = p.xy() - anchorReference();
    z_ = p.z;
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2::scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::scale(sizeDelta_, Vector2{1, 1} - pivot_);
}

void RectTransform::setOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::scale(offset, Vector2{1, 1} - pivot_);
}

void RectTransform::setOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::scale(offset, pivot_);
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
    Rect pr = parentRect();
    if (axis == 0) {
        sizeDelta_.x = size - (anchorMax_.x - anchorMin_.x) * pr.width;
    } else {
        sizeDelta_.y = size - (anchorMax_.y - anchorMin_.y) * pr.height;
    }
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
