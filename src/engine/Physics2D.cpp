/*
 * Finds which active colliders overlap and reports the changes between steps as trigger enter and
 * exit calls. step() takes a snapshot of the world shapes, collects overlapping pairs as sorted
 * keys and compares them with contacts_, the pairs of the step before. Trigger callbacks can
 * destroy objects, so pairs are held as ids and resolved through the handles in byId_ just before
 * use. overlapPoint() and raycast() test the registered colliders directly and do not depend on
 * step().
 */
#include "engine/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Geometry2D.h"
#include "engine/Guard.h"
#include "engine/Transform.h"

namespace engine {

namespace {
struct Shape {
    Collider2D* collider;
    uint32_t id;
    int layer;
    Collider2D::Bounds bounds;
    std::vector<Vector2> path;
};

// Puts the smaller id in the high half, so (7, 3) and (3, 7) give the same key and a pair is found
// again whatever order the sweep met it in.
uint64_t pairKey(uint32_t a, uint32_t b) {
    if (a > b) {
        std::swap(a, b);
    }
    return (static_cast<uint64_t>(a) << 32) | b;
}

bool inMask(uint32_t mask, int layer) {
    // The range test has to come first, because shifting a 32-bit value by 32 or more is
    // undefined.
    return layer >= 0 && layer < 32 && (mask & (1u << layer));
}

// Sends a trigger event to every active component of `self`'s object.
void deliver(Collider2D& self, Collider2D& other, bool enter) {
    // Collects handles before calling anything, since a callback may add or remove components and
    // so disturb the list being walked.
    std::vector<Handle<Component>> targets;
    for (const auto& c : self.gameObject().components()) {
        targets.emplace_back(c.get());
    }
    Handle<Collider2D> otherAlive = &other;
    for (auto& h : targets) {
        Component* c = h.get();
        // Checked again for each target: an earlier callback may have destroyed or disabled this
        // component, or destroyed the other collider.
        if (!c || !c->isActiveAndEnabled() || !otherAlive) {
            continue;
        }
        if (enter) {
            detail::guarded("OnTriggerEnter2D", *c, [&] { c->OnTriggerEnter2D(other); });
        } else {
            detail::guarded("OnTriggerExit2D", *c, [&] { c->OnTriggerExit2D(other); });
        }
    }
}
}  // namespace

Physics2D::Physics2D() {
    // Every layer collides with every other until setLayerCollision() says otherwise.
    masks_.fill(~0u);
}

void Physics2D::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) {
        return;
    }
    // Both rows change together to keep the table symmetric, because layersCollide() reads only
    // the row of its first argument.
    if (collide) {
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    } else {
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    }
}

bool Physics2D::layersCollide(int a, int b) const {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) {
        return false;
    }
    return masks_[a] & (1u << b);
}

// c.id() must later return the id handed out here, since step() and remove() look the collider up
// by it.
uint32_t Physics2D::add(Collider2D& c) {
    uint32_t id = nextId_++;
    colliders_.push_back(&c);
    byId_[id] = Handle<Collider2D>(&c);
    return id;
}

// contacts_ may still hold pairs with this collider. The next step() sees them as ended and skips
// them, because the id no longer resolves.
void Physics2D::remove(Collider2D& c) {
    std::erase(colliders_, &c);
    byId_.erase(c.id());
}

void Physics2D::step() {
    std::vector<Shape> shapes;
    shapes.reserve(colliders_.size());
    for (Collider2D* c : colliders_) {
        if (c->isActiveAndEnabled()) {
            shapes.push_back({c, c->id(), c->gameObject().layer(), {}, c->worldPath()});
            Shape& s = shapes.back();
            // Starts inside out so that the first point sets both corners. A collider with an
            // empty path keeps these bounds and so meets nothing in the sweep.
            s.bounds = {{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
                        {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
            for (Vector2 p : s.path) {
                s.bounds.min = {std::min(s.bounds.min.x, p.x), std::min(s.bounds.min.y, p.y)};
                s.bounds.max = {std::max(s.bounds.max.x, p.x), std::max(s.bounds.max.y, p.y)};
            }
        }
    }
    // Sweep along x: only shapes whose x ranges meet are compared.
    std::sort(shapes.begin(), shapes.end(),
              [](const Shape& a, const Shape& b) { return a.bounds.min.x < b.bounds.min.x; });
    std::vector<uint64_t> now;
    size_t candidates = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        // Shapes are sorted by left edge, so the first one starting beyond the right edge of i
        // ends the search. For x ranges 0-4, 3-6 and 5-8, the first and third are never compared.
        for (size_t j = i + 1; j < shapes.size() && shapes[j].bounds.min.x <= shapes[i].bounds.max.x; ++j) {
            const Shape& a = shapes[i];
            const Shape& b = shapes[j];
            // The cheap tests run before the polygon test. Colliders on the same object do not
            // trigger each other.
            if (!a.bounds.overlaps(b.bounds) || !layersCollide(a.layer, b.layer) ||
                &a.collider->gameObject() == &b.collider->gameObject()) {
                continue;
            }
            ++candidates;
            if (geometry2d::polygonsOverlap(a.path, b.path)) {
                now.push_back(pairKey(a.id, b.id));
            }
        }
    }
    lastCandidates_ = candidates;
    // set_difference needs both inputs sorted. contacts_ already is, being the sorted list of the
    // previous step.
    std::sort(now.begin(), now.end());

    std::vector<uint64_t> exited, entered;
    // If contacts_ holds pairs P and Q and now holds Q and R, P has exited, R has entered and Q
    // causes no event.
    std::set_difference(contacts_.begin(), contacts_.end(), now.begin(), now.end(),
                        std::back_inserter(exited));
    std::set_difference(now.begin(), now.end(), contacts_.begin(), contacts_.end(),
                        std::back_inserter(entered));
    // Stored before any callback runs, so the events below work from the local lists only.
    contacts_ = std::move(now);

    auto resolve = [this](uint32_t id) -> Collider2D* {
        auto it = byId_.find(id);
        return it == byId_.end() ? nullptr : it->second.get();
    };
    auto fire = [&](const std::vector<uint64_t>& keys, bool enter) {
        for (uint64_t k : keys) {
            Collider2D* a = resolve(static_cast<uint32_t>(k >> 32));
            Collider2D* b = resolve(static_cast<uint32_t>(k & 0xffffffffu));
            if (!a || !b) {
                continue;  // one side is gone: nobody left to tell about the other
            }
            // The first delivery may destroy either collider, so both are looked up again before
            // the second side is told.
            Handle<Collider2D> hb = b;
            deliver(*a, *b, enter);
            if (Collider2D* bb = hb.get(); bb && resolve(static_cast<uint32_t>(k >> 32))) {
                deliver(*bb, *a, enter);
            }
        }
    };
    // Exits go out before entries, so a component hears of the contact it left before the new one.
    fire(exited, false);
    fire(entered, true);
}

// Results come in registration order, not by depth.
std::vector<Collider2D*> Physics2D::overlapPoint(Vector2 world, uint32_t layerMask) const {
    std::vector<Collider2D*> out;
    for (Collider2D* c : colliders_) {
        if (c->isActiveAndEnabled() && inMask(layerMask, c->gameObject().layer()) && c->overlapPoint(world)) {
            out.push_back(c);
        }
    }
    return out;
}

// Treats each collider as flat at its own z and tests the point where the ray crosses that plane.
// The nearest hit wins, and on a tie the one registered first. distance is written only on a hit.
Collider2D* Physics2D::raycast(const Ray& ray, uint32_t layerMask, float* distance) const {
    Collider2D* best = nullptr;
    float bestT = std::numeric_limits<float>::max();
    for (Collider2D* c : colliders_) {
        if (!c->isActiveAndEnabled() || !inMask(layerMask, c->gameObject().layer())) {
            continue;
        }
        float z = c->transform().position().z;
        // A ray parallel to the plane has no single crossing point, and the division below would
        // blow up.
        if (std::fabs(ray.direction.z) < 1e-9f) {
            continue;
        }
        // t counts multiples of the direction vector: from z = -10 to a collider at z = 5 it is 15
        // for direction z 1 and 7.5 for 2. Negative values lie behind the origin.
        float t = (z - ray.origin.z) / ray.direction.z;
        if (t < 0 || t >= bestT) {
            continue;
        }
        if (c->overlapPoint(ray.at(t).xy())) {
            best = c;
            bestT = t;
        }
    }
    if (best && distance) {
        *distance = bestT;
    }
    return best;
}

}  // namespace engine
