/*
 * Converts points between world, viewport and pixel space and builds the view and projection
 * matrices that match. The screen conversions go through the viewport ones, which work from the
 * half extents of the view at a given depth and use no matrix. A change to the projection
 * therefore has to be made both in projectionMatrix and in the two viewport methods. Picking rays
 * come from unprojecting pixels.
 */
#include "engine/Camera.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

Vector2 Camera::pixelSize() const {
    return scene().screenSize();
}

float Camera::aspect() const {
    Vector2 s = pixelSize();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

Matrix4 Camera::viewMatrix() const {
    return Matrix4::trs(transform().position(), transform().rotation(), Vector3::one()).inverse();
}

Matrix4 Camera::projectionMatrix() const {
    const float shift = viewCentreY * 2 - 1;  // in normalised device units
    if (projection == Projection::Perspective) {
        Matrix4 r = Matrix4::perspective(fieldOfView, aspect(), nearClip, farClip);
        r.at(1, 2) += shift;  // scaled by depth like the rest of y, so the shift is the same at every depth
        return r;
    }
    Matrix4 r = Matrix4::orthographic(orthographicSize, aspect(), nearClip, farClip);
    // Orthographic y does not grow with depth, so the shift goes into the translation column: a
    // viewCentreY of 0.25 gives -0.5, a quarter of the screen height down.
    r.at(1, 3) += shift;
    return r;
}

Vector3 Camera::worldToViewportPoint(Vector3 world) const {
    Quaternion inv = transform().rotation().inverse();
    Vector3 v = inv * (world - transform().position());
    float halfH = orthographicSize;
    if (projection == Projection::Perspective) {
        halfH = v.z * std::tan(fieldOfView * kDeg2Rad * 0.5f);
    }
    float halfW = halfH * aspect();
    // In perspective halfH is zero at the eye's depth, so this must come before the divisions.
    // Behind the camera halfH is negative and x and y come out mirrored; callers tell by the
    // negative z.
    if (std::fabs(halfH) < 1e-12f) {
        return {0.5f, 0.5f, v.z};  // at the eye: no defined screen point
    }
    // With viewCentreY 0.25, a point on the axis lands at y 0.25 and one at v.y = halfH at 0.75.
    return {(v.x / halfW + 1) * 0.5f, v.y / halfH * 0.5f + viewCentreY, v.z};
}

Vector3 Camera::viewportToWorldPoint(Vector3 vp) const {
    float halfH = orthographicSize;
    if (projection == Projection::Perspective) {
        halfH = vp.z * std::tan(fieldOfView * kDeg2Rad * 0.5f);
    }
    float halfW = halfH * aspect();
    Vector3 v{(vp.x * 2 - 1) * halfW, (vp.y - viewCentreY) * 2 * halfH, vp.z};
    return transform().position() + transform().rotation() * v;
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
    Vector3 vp = worldToViewportPoint(world);
    Vector2 s = pixelSize();
    return {vp.x * s.x, vp.y * s.y, vp.z};
}

Vector3 Camera::screenToWorldPoint(Vector3 screen) const {
    Vector2 s = pixelSize();
    return viewportToWorldPoint({s.x > 0 ? screen.x / s.x : 0, s.y > 0 ? screen.y / s.y : 0, screen.z});
}

Ray Camera::screenPointToRay(Vector2 screen) const {
    Vector3 nearPoint = screenToWorldPoint({screen.x, screen.y, nearClip});
    if (projection == Projection::Orthographic) {
        return {nearPoint, transform().forward()};
    }
    // Perspective rays fan out, so a second point one unit deeper under the same pixel gives the
    // direction.
    Vector3 farPoint = screenToWorldPoint({screen.x, screen.y, nearClip + 1});
    return {nearPoint, (farPoint - nearPoint).normalized()};
}

Camera* Camera::main() {
    Scene* scene = Scene::current();
    if (!scene) {
        return nullptr;
    }
    for (Camera* c : scene->findObjectsOfType<Camera>()) {
        if (c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace engine
