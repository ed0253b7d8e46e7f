#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Camera.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

class Collider2D;

// The 2D trigger world of a scene: finds overlapping colliders once per frame through a sweep over
// their bounds (not all pairs), raises enter and exit events, and answers point and tap queries.
class Physics2D {
public:
    static constexpr int kLayers = 32;

    Physics2D();

    // Whether colliders on layers a and b raise trigger events (all pairs do unless switched off).
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    // Compares the overlaps with the last step's and fires OnTriggerExit2D, then OnTriggerEnter2D.
    void step();

    // Active colliders containing a world point, in registration order.
    std::vector<Collider2D*> overlapPoint(Vector2 world, uint32_t layerMask = ~0u) const;
    // The nearest active collider hit by a ray; each collider lies in the plane z = its world z.
    Collider2D* raycast(const Ray& ray, uint32_t layerMask = ~0u, float* distance = nullptr) const;

    size_t colliderCount() const { return colliders_.size(); }
    size_t contactCount() const { return contacts_.size(); }
    // Pairs whose bounds overlapped in the last step (the narrow test ran on these only).
    size_t lastCandidatePairs() const { return lastCandidates_; }

    // Registration, by Collider2D itself.
    uint32_t add(Collider2D& c);
    void remove(Collider2D& c);

private:
    std::vector<Collider2D*> colliders_;
    std::unordered_map<uint32_t, Handle<Collider2D>> byId_;
    std::vector<uint64_t> contacts_;  // sorted keys (lower id << 32 | higher id)
    std::array<uint32_t, kLayers> masks_;
    uint32_t nextId_ = 1;
    size_t lastCandidates_ = 0;
};

}  // namespace engine
