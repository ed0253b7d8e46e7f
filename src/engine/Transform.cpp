/*
 * Computes world placement from local values and moves objects within the tree. The world matrix
 * is cached: a changed local value marks it stale downwards, and the next read rebuilds it from
 * the topmost stale ancestor down. Rotation and scale are instead composed up the parent chain on
 * each call. Reparenting and reordering move the owning pointer between or within the lists held
 * by parents and the scene.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/Log.h"

namespace engine {

namespace {
// A divisor near zero returns the dividend unchanged, so a flattened parent cannot produce
// infinite scales: 6 by 2 gives 3, 6 by 0 stays 6.
float safeDiv(float a, float b) {
    return std::fabs(b) < 1e-12f ? a : a / b;
}
}  // namespace

Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->localToWorldMatrix().multiplyPoint3x4(localPosition()) : localPosition();
}

void Transform::setPosition(Vector3 world) {
    const Transform* p = parent();
    setLocalPosition(p ? p->worldToLocalMatrix().multiplyPoint3x4(world) : world);
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? (p->rotation() * localRotation_).normalized() : localRotation_;
}

// Undoes the parent's rotation first, the reverse of the product in rotation().
void Transform::setRotation(Quaternion world) {
    const Transform* p = parent();
    setLocalRotation(p ? p->rotation().inverse() * world : world);
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? Vector3::scale(p->lossyScale(), localScale_) : localScale_;
}

Matrix4 Transform::localToWorldMatrix() const {
    ensureWorld();
    return world_;
}

void Transform::ensureWorld() const {
    if (!worldStale_) {
        return;
    }
    const Transform* p = parent();
    if (p) {
        // The parent goes first because its world_ is read directly below and refreshDerived
        // expects it to be current. This order also means no fresh object sits under a stale one,
        // which lets invalidateWorld stop early.
        p->ensureWorld();
    }
    const Matrix4 local = Matrix4::trs(refreshDerived(), localRotation_, localScale_);
    world_ = p ? p->world_ * local : local;
    worldStale_ = false;
}

void Transform::invalidateWorld() {
    if (worldStale_) {
        return;
    }
    worldStale_ = true;
    for (const auto& child : gameObject().children()) {
        child->transform().invalidateWorld();
    }
}

void Transform::lookAt(Vector3 worldTarget, Vector3 up) {
    Vector3 dir = worldTarget - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // is.
    if (dir.sqrMagnitude() > 1e-12f) {
        setRotation(Quaternion::lookRotation(dir, up));
    }
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    GameObject& self = gameObject();
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    if (target == self.parent()) {
        return;
    }
    // Attaching an object below itself would cut the subtree off from the roots in a cycle of
    // ownership.
    if (newParent && (newParent == this || newParent->isChildOf(*this))) {
        platform::Log::error("setParent: \"" + self.name() +
                             "\" cannot become a child of its own descendant");
        return;
    }
    if (target && &target->scene() != &self.scene()) {
        platform::Log::error("setParent: \"" + self.name() + "\" and its new parent are in different scenes");
        return;
    }
    // World values are read while the old parent is still attached; after the move they would be
    // computed from the new one.
    Vector3 pos = position();
    Quaternion rot = rotation();
    Vector3 scale = lossyScale();
    Scene& scene = self.scene();
    scene.adopt(scene.release(self), target);
    // Needed even when the local values stay the same, since the new parent alone changes the
    // world placement.
    invalidateWorld();
    if (keepWorld) {
        setPosition(pos);
        setRotation(rot);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        // World scale 6 under a parent of scale 2 becomes local scale 3, per axis.
        setLocalScale({safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)});
    }
    scene.refreshHierarchy(self);
}

int Transform::childCount() const {
    return static_cast<int>(gameObject().children().size());
}

Transform* Transform::child(int index) const {
    const auto& ch = gameObject().children();
    if (index < 0 || index >= static_cast<int>(ch.size())) {
        return nullptr;
    }
    return &ch[static_cast<size_t>(index)]->transform();
}

// Takes the first child matching each name and does not go back to try a later sibling of the same
// name. "Door/Handle" steps to "Door", then "Handle"; a missing step yields null, and so does an
// empty path, which never leaves this object.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& ch : at->gameObject().children()) {
            if (ch->name() == part) {
                next = &ch->transform();
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::siblingIndex() const {
    GameObject& self = gameObject();
    const auto& list = self.parent() ? self.parent()->children() : self.scene().roots();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &self) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The index is the final position, because the object is taken out before it is put back: in A B C
// D, moving A to 2 gives B C A D. Values out of range are clamped, which setAsLastSibling relies
// on.
void Transform::setSiblingIndex(int index) {
    GameObject& self = gameObject();
    auto& list = self.parent() ? self.parent()->children_ : self.scene().roots_;
    int from = siblingIndex();
    if (from < 0) {
        return;
    }
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto moved = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(moved));
}

void Transform::setAsLastSibling() {
    setSiblingIndex(std::numeric_limits<int>::max());
}

// Starts at the object itself, so a transform counts as its own child here.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent()) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent()) {
        t = p;
    }
    return *t;
}

}  // namespace engine
