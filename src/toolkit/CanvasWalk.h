#pragma once

// The walk over the scene's canvases that drawing, touch routing and scripts share: each object's
// alpha, whether it takes touches, and the clip its masks set.

#include <functional>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"

namespace toolkit {

// An axis-aligned rectangle in canvas units (y up).
struct ClipRect {
    float minX = -1e9f, minY = -1e9f, maxX = 1e9f, maxY = 1e9f;
    bool contains(engine::Vector2 p) const {
        return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
    }
    ClipRect intersect(const ClipRect& o) const;
    bool empty() const { return maxX <= minX || maxY <= minY; }
    bool unbounded() const { return minX <= -1e9f && maxX >= 1e9f; }
};

// What applies to one object of a canvas tree: its alpha, whether it takes touches, its clip.
struct CanvasVisit {
    engine::GameObject* object = nullptr;
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    ClipRect clip;
};

// Walks every canvas of the scene in drawing order (lower sortingOrder first, then parents
// before children), calling `visit` for each active object; a false return skips its children.
void forEachCanvasObject(const engine::Scene& scene, const std::function<bool(const CanvasVisit&)>& visit);

// Whether a canvas point lies inside a widget's rectangle (rotations and scales included).
bool rectContains(const engine::RectTransform& rect, engine::Vector2 canvasPoint);

}  // namespace toolkit
