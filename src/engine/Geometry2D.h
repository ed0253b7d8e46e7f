#pragma once

#include <vector>

#include "engine/Math.h"

// Plane geometry used by the 2D colliders: polygons may be concave; edges join consecutive points and
// the last point to the first.
namespace engine::geometry2d {

// Inside or on the outline.
bool pointInPolygon(Vector2 p, const std::vector<Vector2>& polygon);
bool segmentsIntersect(Vector2 a, Vector2 b, Vector2 c, Vector2 d);
// Outlines cross, or one lies inside the other.
bool polygonsOverlap(const std::vector<Vector2>& a, const std::vector<Vector2>& b);

}  // namespace engine::geometry2d
