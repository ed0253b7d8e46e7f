#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Placement of a GameObject relative to its parent, and the door to its place in the hierarchy.
class Transform : public Component {
public:
    Transform() = default;

    virtual Vector3 localPosition() const { return localPosition_; }
    virtual void setLocalPosition(Vector3 p) { change(localPosition_, p); }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) { change(localRotation_, q.normalized()); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 degrees) { change(localRotation_, Quaternion::euler(degrees)); }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) { change(localScale_, s); }

    Vector3 position() const;
    void setPosition(Vector3 world);
    Quaternion rotation() const;
    void setRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 degrees) { setRotation(Quaternion::euler(degrees)); }
    // World scale, exact without skew.
    Vector3 lossyScale() const;

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 transformPoint(Vector3 local) const { return localToWorldMatrix().multiplyPoint3x4(local); }
    Vector3 inverseTransformPoint(Vector3 world) const {
        return worldToLocalMatrix().multiplyPoint3x4(world);
    }
    Vector3 transformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }

    void translate(Vector3 delta) { setLocalPosition(localPosition() + delta); }
    // Rotates about the object's own axes by Euler degrees.
    void rotate(Vector3 degrees) { setLocalRotation(localRotation_ * Quaternion::euler(degrees)); }
    void lookAt(Vector3 worldTarget, Vector3 up = Vector3::up());

    // Hierarchy. With keepWorld the world placement is kept and the local values change; without it
    // the local values are kept.
    Transform* parent() const;
    void setParent(Transform* parent, bool keepWorld = true);
    int childCount() const;
    Transform* child(int index) const;
    // Child by name, or a path of names separated by '/'; inactive children are found too.
    Transform* find(std::string_view path) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    bool isChildOf(const Transform& ancestor) const;
    Transform& root();

protected:
    // Sets a value the world placement depends on; a real change makes it stale here and below.
    template <typename T>
    void change(T& field, const T& value) {
        if (!(field == value)) {
            field = value;
            invalidateWorld();
        }
    }
    // Marks the cached world matrix of this object and of everything under it stale.
    void invalidateWorld();
    // Brings what the object derives from its parent up to date (the parent is current already)
    // and returns its local position.
    virtual Vector3 refreshDerived() const { return localPosition_; }
    // Makes the cached world matrix current, parents first.
    void ensureWorld() const;

private:
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    // The world matrix is kept between changes. A stale object's descendants are always stale
    // too, so marking stops at the first stale one.
    mutable Matrix4 world_;
    mutable bool worldStale_ = true;
};

}  // namespace engine
