/*
 * Tests points, segments and polygons against each other for the 2D colliders. Touching counts as
 * contact throughout, within a small tolerance, and polygons with fewer than three points never
 * match.
 */
#include "engine/Geometry2D.h"

#include <algorithm>
#include <cmath>

namespace engine::geometry2d {

namespace {
constexpr float kEps = 1e-6f;

// Twice the signed area of triangle o, a, b, positive when b lies left of the line from o to a:
// (0,0), (1,0), (0,1) gives 1.
float cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool onSegment(Vector2 p, Vector2 a, Vector2 b) {
    // The cross product is the distance from the line times the segment's length, so the tolerance
    // grows with that length.
    return std::fabs(cross(a, b, p)) <= kEps * std::max(1.0f, Vector2::distance(a, b)) &&
           p.x >= std::min(a.x, b.x) - kEps && p.x <= std::max(a.x, b.x) + kEps &&
           p.y >= std::min(a.y, b.y) - kEps && p.y <= std::max(a.y, b.y) + kEps;
}
}  // namespace

bool pointInPolygon(Vector2 p, const std::vector<Vector2>& poly) {
    const size_t n = poly.size();
    if (n < 3) {
        return false;
    }
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 a = poly[i], b = poly[j];
        if (onSegment(p, a, b)) {
            return true;
        }
        // Counts edges crossed by a ray towards +x; an odd count means inside. The uneven
        // comparison counts a vertex at the ray's height once and skips horizontal edges, which
        // would divide by zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            float x = (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
            if (p.x < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

bool segmentsIntersect(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    float d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    // Accepts only clear crossings; shared end points and collinear overlaps are left to onSegment
    // below.
    if (((d1 > kEps && d2 < -kEps) || (d1 < -kEps && d2 > kEps)) &&
        ((d3 > kEps && d4 < -kEps) || (d3 < -kEps && d4 > kEps))) {
        return true;
    }
    return onSegment(a, c, d) || onSegment(b, c, d) || onSegment(c, a, b) || onSegment(d, a, b);
}

bool polygonsOverlap(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
    if (a.size() < 3 || b.size() < 3) {
        return false;
    }
    for (size_t i = 0, ni = a.size(); i < ni; ++i) {
        Vector2 a0 = a[i], a1 = a[(i + 1) % ni];
        for (size_t j = 0, nj = b.size(); j < nj; ++j) {
            if (segmentsIntersect(a0, a1, b[j], b[(j + 1) % nj])) {
                return true;
            }
        }
    }
    // No edges meet here, so each outline is wholly inside or outside the other and one vertex
    // decides.
    return pointInPolygon(a[0], b) || pointInPolygon(b[0], a);
}

}  // namespace engine::geometry2d
