/*
 * Turns collider shapes into world x-y outlines and answers bounds and point queries from them.
 * Subclasses supply the local outline, and worldPath transforms it afresh on each call, so a moved
 * object or edited shape shows at the next query. Attaching registers the collider with the
 * scene's physics, which supplies its id.
 */
#include "engine/Collider2D.h"

#include <algorithm>

#include "engine/Geometry2D.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

std::vector<Vector2> Collider2D::worldPath() const {
    std::vector<Vector2> path = localPath();
    Matrix4 m = transform().localToWorldMatrix();
    for (auto& p : path) {
        p = m.multiplyPoint3x4({p.x, p.y, 0}).xy();
    }
    return path;
}

Collider2D::Bounds Collider2D::bounds() const {
    std::vector<Vector2> path = worldPath();
    // Without points the bounds shrink to the object's position, and path[0] below is never read.
    if (path.empty()) {
        Vector2 c = transform().position().xy();
        return {c, c};
    }
    Bounds b{path[0], path[0]};
    for (Vector2 p : path) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

bool Collider2D::overlapPoint(Vector2 world) const {
    return geometry2d::pointInPolygon(world, worldPath());
}

void Collider2D::onAttach() {
    id_ = scene().physics().add(*this);
}

void Collider2D::onDetach() {
    scene().physics().remove(*this);
}

std::vector<Vector2> BoxCollider2D::localPath() const {
    Vector2 h = size_ * 0.5f;
    Vector2 o = offset();
    // Clockwise from the lower left; size 1 at offset 0 gives corners at plus and minus 0.5.
    return {{o.x - h.x, o.y - h.y}, {o.x - h.x, o.y + h.y}, {o.x + h.x, o.y + h.y}, {o.x + h.x, o.y - h.y}};
}

std::vector<Vector2> PolygonCollider2D::localPath() const {
    std::vector<Vector2> out = points_;
    for (auto& p : out) {
        p += offset();
    }
    return out;
}

}  // namespace engine
