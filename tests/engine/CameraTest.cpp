/*
 * Checks how a camera maps between screen points, whose z is the depth in front of it, and world
 * points. The fixture's scene creates each camera from a projection and a pose. The tests then
 * convert points both ways and compare them with hand-worked positions on a screen 750 by 1334
 * pixels in size. The last test checks which camera counts as the main one.
 */
#include <gtest/gtest.h>

#include "ExpectNear.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

using namespace engine;

namespace {

struct CameraTest : ::testing::Test {
    Scene scene;
    // The object gets no parent, so the local pose set here is also its world pose. The scene
    // keeps the object; callers just borrow the pointer.
    Camera* make(Camera::Projection p, Vector3 pos, Vector3 euler) {
        GameObject* g = scene.createObject("cam");
        g->transform().setLocalPosition(pos);
        g->transform().setLocalEulerAngles(euler);
        auto* c = g->addComponent<Camera>();
        c->projection = p;
        return c;
    }
};

TEST_F(CameraTest, ScreenAndWorldRoundTrip) {
    struct Case {
        Camera::Projection projection;
        Vector3 position, euler;
    };
    const Case cameras[] = {
        {Camera::Projection::Perspective, {0, 0, -250}, {0, 0, 0}},
        {Camera::Projection::Perspective, {10, -200, -180}, {-40, 0, 0}},  // tilted over a floor
        {Camera::Projection::Perspective, {3, 4, 5}, {10, 200, 30}},
        {Camera::Projection::Orthographic, {0, 0, -10}, {0, 0, 0}},
        {Camera::Projection::Orthographic, {5, 5, -10}, {0, 0, 90}},
    };
    // Centre, two opposite corners and an off-centre point, each at its own depth, so a mix-up of
    // axes or a sign error cannot cancel out.
    const Vector3 screens[] = {{375, 667, 100}, {0, 0, 10}, {750, 1334, 50}, {100, 1200, 0.5f}};
    for (const auto& c : cameras) {
        Camera* cam = make(c.projection, c.position, c.euler);
        for (Vector3 s : screens) {
            Vector3 w = cam->screenToWorldPoint(s);
            expectNear(cam->worldToScreenPoint(w), s, 2e-2f);
        }
        // Depth is measured along the camera's forward, not along world z, whatever the tilt.
        const Transform& t = cam->transform();
        const Vector3 ahead = t.position() + t.forward() * 7;
        expectNear(cam->worldToScreenPoint(ahead), {375, 667, 7}, 2e-2f);
        expectNear(cam->screenToWorldPoint({375, 667, 7}), ahead, 1e-3f);
        // destroy() takes effect in a frame, so the tick removes this camera before the next case
        // adds its own.
        cam->gameObject().destroy();
        scene.tick(0.01);
    }
}

TEST_F(CameraTest, ALowerViewCentreShiftsTheViewDownByTheSamePixelsAtEveryDepth) {
    Camera* persp = make(Camera::Projection::Perspective, {0, 0, -10}, {0, 0, 0});
    persp->viewCentreY = 0.4f;
    for (float depth : {5.0f, 10.0f, 40.0f}) {
        SCOPED_TRACE(depth);
        // The camera stands at z = -10, so depth 5 is world z -5 and depth 40 is z 30.
        const Vector3 onAxis{0, 0, depth - 10};
        // 0.4 * 1334 is 533.6, or 133.4 pixels below the middle at 667. The shift must not shrink
        // with distance as a moved or tilted camera's would.
        expectNear(persp->worldToScreenPoint(onAxis), {375, 0.4f * 1334, depth}, 1e-2f);
        expectNear(persp->screenToWorldPoint({375, 0.4f * 1334, depth}), onAxis, 1e-4f);
        // The projection matrix agrees: normalised y of the axis is 2 * 0.4 - 1.
        EXPECT_NEAR(persp->projectionMatrix().multiplyPoint({0, 0, depth}).y, -0.2f, 1e-5f);
    }
}

TEST_F(CameraTest, KnownProjections) {
    Camera* persp = make(Camera::Projection::Perspective, {0, 0, -10}, {0, 0, 0});
    // The screen centre at depth 10 is the world origin.
    expectNear(persp->screenToWorldPoint({375, 667, 10}), {0, 0, 0}, 1e-4f);
    // The top edge at depth d is d * tan(30 degrees) above the axis.
    float top = 10 * std::tan(30 * kDeg2Rad);
    // top is about 5.77. Reaching y = 1334 there means the default vertical field of view is 60
    // degrees, 30 on each side of the axis.
    expectNear(persp->worldToScreenPoint({0, top, 0}), {375, 1334, 10}, 1e-2f);

    Camera* ortho = make(Camera::Projection::Orthographic, {0, 0, -10}, {0, 0, 0});
    // A half height of 667 units on a 1334 pixel screen makes one unit one pixel. So x is 375 +
    // 375 = 750, y is 667 - 667 = 0 and depth is 3 + 10 = 13.
    ortho->orthographicSize = 667;
    expectNear(ortho->worldToScreenPoint({375, -667, 3}), {750, 0, 13}, 1e-2f);

    Ray r = persp->screenPointToRay({375, 667});
    expectNear(r.direction, {0, 0, 1}, 1e-5f);
    Ray ro = ortho->screenPointToRay({0, 0});
    // An orthographic ray starts on the near plane under its pixel, not at the camera's position.
    expectNear(ro.origin, {-375, -667, -10 + ortho->nearClip}, 1e-2f);
}

TEST_F(CameraTest, MainCameraIsTheActiveTaggedOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = make(Camera::Projection::Perspective, {}, {});
    EXPECT_EQ(Camera::main(), nullptr);
    a->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), a);
    a->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
