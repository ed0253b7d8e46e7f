/*
 * Checks the rotation, angle and matrix functions against values that can be worked out by hand.
 * Together the cases pin the conventions other code builds on: angles in degrees, Euler rotation
 * in the order z, x, y, view depth along +z and clip depth from -1 to 1. Comparisons use
 * tolerances because the results are rounded floats.
 */
#include <gtest/gtest.h>

#include "ExpectNear.h"
#include "engine/Math.h"

using namespace engine;

namespace {

// Single-axis cases fix the direction of each turn, and the combined ones fix the order. With {90,
// 0, 90}, x first would leave the x axis alone and z would then take it to y, not to z.
TEST(Math, EulerRotatesZThenXThenY) {
    struct Case {
        Vector3 euler, in, out;
    };
    const Case cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{40, 0, 0}, {0, 1, 0}, {0, std::cos(40 * kDeg2Rad), std::sin(40 * kDeg2Rad)}},
        // z first (x -> y), then x (y -> z): the x axis ends up on z.
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        // then y turns z onto x.
        {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        expectNear(Quaternion::euler(c.euler) * c.in, c.out);
    }
}

// Several Euler triples can describe one rotation. The same numbers come back here because each x
// lies within 90 degrees of level: 350 means -10, and 300 means -60.
TEST(Math, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0},     {40, 0, 0},     {0, 0, 270},   {10, 20, 30},
                             {350, 5, 181}, {80, 300, 120}, {300, 45, 10}, {0, 359, 0}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::euler(e);
        Vector3 back = q.eulerAngles();
        // Same rotation, and for these in-range inputs the same angles.
        EXPECT_LT(Quaternion::angle(q, Quaternion::euler(back)), 0.01f);
        expectNear(back, e, 1e-2f);
    }
    // Negative and over-range input comes back in [0, 360).
    expectNear(Quaternion::euler(0, 0, -90).eulerAngles(), {0, 0, 270}, 1e-2f);
    // 450 is one full turn more than 90.
    expectNear(Quaternion::euler(0, 0, 450).eulerAngles(), {0, 0, 90}, 1e-2f);
}

// From 350 to 10 the short way is 20 degrees through 0, so the midpoint is 0. Blending the plain
// numbers would give 180.
TEST(Math, SlerpTakesTheShortWay) {
    Quaternion a = Quaternion::euler(0, 0, 350);
    Quaternion b = Quaternion::euler(0, 0, 10);
    expectNear(Quaternion::slerp(a, b, 0.5f).eulerAngles(), {0, 0, 0}, 1e-2f);
    EXPECT_NEAR(Quaternion::angle(a, b), 20.0f, 1e-2f);
}

// repeatAngle wraps into [0, 360), and deltaAngle gives the signed short way from the first angle
// to the second. From 10 to 350 that is 340 - 360 = -20, and an exact half turn comes out
// positive.
TEST(Math, AngleHelpers) {
    EXPECT_FLOAT_EQ(mathf::repeatAngle(-90), 270);
    EXPECT_FLOAT_EQ(mathf::repeatAngle(720), 0);
    EXPECT_FLOAT_EQ(mathf::deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(mathf::deltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(mathf::deltaAngle(0, 180), 180);
}

// The scale differs on each axis, so an inverse that merely transposed the rotation would fail. No
// scale factor may be zero, or there would be no inverse.
TEST(Math, MatrixInverseUndoesTrs) {
    Matrix4 m = Matrix4::trs({1, 2, 3}, Quaternion::euler(10, 20, 30), {2, 3, 4});
    Vector3 p{5, -6, 7};
    expectNear(m.inverse().multiplyPoint3x4(m.multiplyPoint3x4(p)), p, 1e-3f);
    Matrix4 id = m * m.inverse();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(id.at(r, c), r == c ? 1.0f : 0.0f, 1e-4f);
        }
    }
}

// The 60 degrees are the full vertical angle, so the top edge lies 30 degrees up: at depth 10 that
// is about 5.77. The aspect of 1.5 puts the side edge at about 8.66. multiplyPoint has to divide
// by w for these to land on 1.
TEST(Math, PerspectiveMapsNearAndFarToClipEnds) {
    Matrix4 p = Matrix4::perspective(60, 1.5f, 0.3f, 1000);
    EXPECT_NEAR(p.multiplyPoint({0, 0, 0.3f}).z, -1, 1e-4f);
    EXPECT_NEAR(p.multiplyPoint({0, 0, 1000}).z, 1, 1e-3f);
    // A point on the top edge of the view at depth 10.
    float top = 10 * std::tan(30 * kDeg2Rad);
    EXPECT_NEAR(p.multiplyPoint({0, top, 10}).y, 1, 1e-4f);
    EXPECT_NEAR(p.multiplyPoint({top * 1.5f, 0, 10}).x, 1, 1e-4f);
}

TEST(Math, LookRotationPointsForwardAtTheTarget) {
    // Straight up and almost straight down are the hard cases, as they leave little or nothing to
    // derive a sideways axis from against an upright reference.
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {0, 1, 0}, {0, -1, 0.001f}};
    for (Vector3 d : dirs) {
        expectNear(Quaternion::lookRotation(d) * Vector3::forward(), d.normalized(), 1e-3f);
    }
}

}  // namespace
