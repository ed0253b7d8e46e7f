#pragma once

#include "engine/Math.h"
#include "engine/Transform.h"

namespace engine {

// An axis-aligned rectangle in the parent's rectangle, for UI: anchors, pivot, size and offsets.
// Local position follows from these: the pivot sits at the anchor reference point plus anchoredPosition.
class RectTransform : public Transform {
public:
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;  // relative to the pivot
        Vector2 min() const { return {x, y}; }
        Vector2 max() const { return {x + width, y + height}; }
        Vector2 center() const { return {x + width / 2, y + height / 2}; }
        Vector2 size() const { return {width, height}; }
        bool contains(Vector2 p) const {
            return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
        }
    };

    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vector2 v) { change(anchorMin_, v); }
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vector2 v) { change(anchorMax_, v); }
    void setAnchors(Vector2 min, Vector2 max) {
        change(anchorMin_, min);
        change(anchorMax_, max);
    }
    Vector2 pivot() const { return pivot_; }
    void setPivot(Vector2 v) { change(pivot_, v); }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 v) { change(sizeDelta_, v); }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vector2 v) { change(anchoredPosition_, v); }

    // Lower-left and upper-right corners relative to the anchor corners.
    Vector2 offsetMin() const;
    void setOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void setOffsetMax(Vector2 v);

    // Sets the size along one axis (0 = x, 1 = y) whatever the anchors.
    void setSizeWithCurrentAnchors(int axis, float size);
    Vector2 size() const { return rect().size(); }

    // The rectangle in local space (relative to the pivot); kept with the world matrix.
    Rect rect() const {
        ensureWorld();
        return rect_;
    }
    // Corners in world space: lower left, upper left, upper right, lower right.
    void worldCorners(Vector3 out[4]) const;

    Vector3 localPosition() const override;
    void setLocalPosition(Vector3 p) override;

protected:
    Vector3 refreshDerived() const override;

private:
    // The parent's rectangle in the parent's local space; zero size when the parent has none.
    Rect parentRect() const;
    Vector2 anchorReference(const Rect& within) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchoredPosition_;
    float z_ = 0;
    mutable Rect rect_;
};

}  // namespace engine
