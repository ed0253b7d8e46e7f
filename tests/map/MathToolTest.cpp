/*
 * Checks the plane geometry helpers on cases worked out by hand: nearness, a point on a segment,
 * the foot of a perpendicular, segment crossings and a segment against a closed outline. Many
 * cases sit on the border of a rule, where a changed comparison shows first: a tolerance of a
 * tenth, segment ends, segments without length. Crossings also run on random segments against
 * axis-parallel walls, where rounding matters.
 */
#include <gtest/gtest.h>

#include <random>

#include "map/MathTool.h"

namespace {

using engine::Vector3;

TEST(MathTool, IsSameLocalWithinATenthOnBothAxes) {
    struct Case {
        Vector3 p1, p2;
        bool same;
    };
    // The tolerance is exclusive: 0.1 on either axis is already too far. Differences count by
    // size, so negative ones behave alike.
    const Case cases[] = {
        {{0, 0, 0}, {0.0999f, -0.0999f, 7}, true},  // z ignored
        {{0, 0, 0}, {0.1f, 0, 0}, false},
        {{0, 0, 0}, {0, -0.1f, 0}, false},
        {{5, 5, 0}, {5.05f, 4.95f, 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathTool::isSameLocal(c.p1, c.p2), c.same) << c.p2.x << "," << c.p2.y;
}

TEST(MathTool, PointInLineStrictlyBetweenEndsWithinATenth) {
    const Vector3 p1{0, 0, 0}, p2{2, 0, 0};
    struct Case {
        Vector3 pf;
        bool in;
    };
    // Unlike in isSameLocal, a sideways distance of exactly 0.1 still counts. The last case is
    // close to p1 but past it along the segment, which is enough.
    const Case cases[] = {
        {{0, 0, 0}, false},        {{2, 0, 0}, false},       // at the ends
        {{1, 0.1f, 0}, true},      {{1, -0.11f, 0}, false},  // beside the middle
        {{-0.5f, 0, 0}, false},    {{2.5f, 0, 0}, false},    // beyond the ends
        {{0.01f, 0.05f, 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathTool::GetPointIsInLine(c.pf, p1, p2), c.in) << c.pf.x << "," << c.pf.y;
    EXPECT_FALSE(MathTool::GetPointIsInLine({1, 1, 0}, {1, 1, 0}, {1, 1, 0}));  // degenerate segment
}

TEST(MathTool, FootPointStates) {
    // The state tells how the foot arose: 2 for a point off the line, with z 0 here; 1 for a point
    // already on it, returned with its own z; 0 when both ends coincide, where that end comes
    // back.
    int state = -1;
    EXPECT_EQ(MathTool::getFootPoint({1, 1, 5}, {0, 0, 0}, {2, 0, 0}, state), Vector3(1, 0, 0));
    EXPECT_EQ(state, 2);
    EXPECT_EQ(MathTool::getFootPoint({1, 0, 5}, {0, 0, 0}, {2, 0, 0}, state), Vector3(1, 0, 5));
    EXPECT_EQ(state, 1);
    EXPECT_EQ(MathTool::getFootPoint({4, 4, 0}, {3, 2, 9}, {3, 2, 9}, state), Vector3(3, 2, 9));
    EXPECT_EQ(state, 0);
    // A slanted line: the foot of (0, 2) on y = x is (1, 1).
    Vector3 f = MathTool::getFootPoint({0, 2, 0}, {0, 0, 0}, {3, 3, 0}, state);
    EXPECT_EQ(state, 2);
    EXPECT_NEAR(f.x, 1, 1e-6);
    EXPECT_NEAR(f.y, 1, 1e-6);
}

TEST(MathTool, IntersectionCodesAndPoint) {
    struct Case {
        const char* what;
        Vector3 a, b, c, d;
        int code;
        Vector3 point;
    };
    // Code 1 means the segments meet, ends included; -1 that only their lines do, with the point
    // still given; 0 stands for parallel lines or a segment without length, with the point zeroed.
    // In the second case y = x meets x + y = 3 at (1.5, 1.5), beyond the first segment's end at
    // (1, 1).
    const Case cases[] = {
        {"crossing diagonals", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, 1, {1, 1, 0}},
        {"lines cross outside", {0, 0, 0}, {1, 1, 0}, {3, 0, 0}, {2, 1, 0}, -1, {1.5f, 1.5f, 0}},
        {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0, {0, 0, 0}},
        {"collinear overlapping", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, 0, {0, 0, 0}},
        {"first is a point", {1, 1, 0}, {1, 1, 0}, {0, 2, 0}, {2, 0, 0}, 0, {0, 0, 0}},
        {"second is a point", {0, 0, 0}, {2, 2, 0}, {1, 1, 0}, {1, 1, 0}, 0, {0, 0, 0}},
        {"ends exactly on the edge", {0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}, 1, {1, 1, 0}},
        {"one segment stops short", {0, 0, 0}, {0.9f, 0.9f, 0}, {0, 1, 0}, {2, 1, 0}, -1, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        // Starting from 9s shows that the call writes the point for each code, including 0.
        Vector3 p{9, 9, 9};
        EXPECT_EQ(MathTool::GetIntersection(c.a, c.b, c.c, c.d, p), c.code) << c.what;
        EXPECT_NEAR(p.x, c.point.x, 1e-6) << c.what;
        EXPECT_NEAR(p.y, c.point.y, 1e-6) << c.what;
        EXPECT_EQ(p.z, 0) << c.what;
    }
}

// The crossing point's rounded y equals a horizontal wall's y only by luck; sightlines through
// axis-parallel walls must be found all the same.
TEST(MathTool, AxisParallelWallsAreNotMissed) {
    Vector3 p;
    EXPECT_EQ(MathTool::GetIntersection({0, 0, 0}, {1, 1, 0}, {-5, 0.45f, 0}, {5, 0.45f, 0}, p), 1);
    EXPECT_EQ(MathTool::GetIntersection({0, 0, 0}, {1, 1, 0}, {0.9f, -1, 0}, {0.9f, 2, 0}, p), 1);
    EXPECT_EQ(MathTool::GetIntersection({0, 0, 0}, {1.1f, 1, 0}, {0.6f, -1, 0}, {0.6f, 2, 0}, p), 1);

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-5, 5);
    for (int i = 0; i < 2000; ++i) {
        float wall = std::round(u(rng) * 10) / 10;
        // The ends lie at least 0.5 on either side of the wall, and their x stays within 5 while
        // the wall reaches 20 each way, so a crossing is certain and 1 is the only right answer.
        Vector3 a{u(rng), wall - 0.5f - std::fabs(u(rng)), 0}, b{u(rng), wall + 0.5f + std::fabs(u(rng)), 0};
        ASSERT_EQ(MathTool::GetIntersection(a, b, {-20, wall, 0}, {20, wall, 0}, p), 1) << i;
        Vector3 c{wall - 0.5f - std::fabs(u(rng)), u(rng), 0}, d{wall + 0.5f + std::fabs(u(rng)), u(rng), 0};
        ASSERT_EQ(MathTool::GetIntersection(c, d, {wall, -20, 0}, {wall, 20, 0}, p), 1) << i;
        // Stopping short of the wall is no crossing.
        Vector3 shortB{b.x, wall - 0.01f, 0};
        // The answer is -1, not 0: a lies at least 0.5 below the wall and shortB 0.01 below it, so
        // the lines are not parallel.
        ASSERT_EQ(MathTool::GetIntersection(a, shortB, {-20, wall, 0}, {20, wall, 0}, p), -1) << i;
    }
}

TEST(MathTool, SegmentAgainstOutline) {
    // A band between y = 0.45 and y = 0.95 that the diagonal (0,0)-(1,1) passes through.
    const std::vector<Vector3> band = {{-5, 0.45f, 0}, {5, 0.45f, 0}, {5, 0.95f, 0}, {-5, 0.95f, 0}};
    EXPECT_TRUE(MathTool::IsIntersectionPolygon({0, 0, 0}, {1, 1, 0}, band));
    EXPECT_FALSE(MathTool::IsIntersectionPolygon({0, 0, 0}, {1, 0.4f, 0}, band));
    // The closing edge (last corner to first) counts.
    const std::vector<Vector3> open = {{1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}};
    // The segment leaves through y = -1, an edge that exists only between the last corner (-1, -1)
    // and the first (1, -1).
    EXPECT_TRUE(MathTool::IsIntersectionPolygon({0, 0, 0}, {0, -2, 0}, open));
    EXPECT_TRUE(MathTool::IsIntersectionPolygon({0, 0, 0}, {0, 1, 0}, open));         // ends on an edge
    EXPECT_FALSE(MathTool::IsIntersectionPolygon({0, 0, 0}, {0.5f, 0.5f, 0}, open));  // inside, no edge
    EXPECT_FALSE(MathTool::IsIntersectionPolygon({0, 0, 0}, {5, 5, 0}, {}));
    // The lone corner (1, 1) lies on the segment, yet one corner makes no edge.
    EXPECT_FALSE(MathTool::IsIntersectionPolygon({0, 0, 0}, {5, 5, 0}, {{1, 1, 0}}));
}

}  // namespace
