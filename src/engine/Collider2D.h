#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A 2D trigger shape in its object's local x-y plane. Shapes are compared in world x-y (a tilted shape
// is seen flattened onto that plane); overlaps raise OnTriggerEnter2D and OnTriggerExit2D on both objects.
class Collider2D : public Component {
public:
    struct Bounds {
        Vector2 min, max;
        bool overlaps(const Bounds& o) const {
            return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
        }
    };

    Vector2 offset() const { return offset_; }
    void setOffset(Vector2 offset) { offset_ = offset; }

    // Outline in local space, offset included.
    virtual std::vector<Vector2> localPath() const = 0;
    // Outline in world x-y.
    std::vector<Vector2> worldPath() const;
    Bounds bounds() const;
    bool overlapPoint(Vector2 world) const;
    uint32_t id() const { return id_; }

protected:
    void onAttach() override;
    void onDetach() override;

private:
    Vector2 offset_;
    uint32_t id_ = 0;
};

// A rectangle of `size` centred on the offset.
class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void setSize(Vector2 size) { size_ = size; }
    std::vector<Vector2> localPath() const override;

private:
    Vector2 size_{1, 1};
};

// One closed outline, convex or not.
class PolygonCollider2D : public Collider2D {
public:
    const std::vector<Vector2>& points() const { return points_; }
    void setPath(std::vector<Vector2> points) { points_ = std::move(points); }
    std::vector<Vector2> localPath() const override;

private:
    std::vector<Vector2> points_{{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
};

}  // namespace engine
