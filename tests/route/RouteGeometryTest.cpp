/*
 * Checks the geometry behind a route in three steps: the heading of one segment, the merging of
 * segments with close headings into runs, and the snapping of a position onto the route. Runs and
 * snaps refer to the route by index into the point list that was passed in, so they hold only for
 * that same list. The fixed cases pin down the tie and early-stop rules, and the random test at
 * the end then demands the same answers from two ways of scanning.
 */
#include "route/RouteGeometry.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using engine::Vector3;
using routegeo::directionAngle;
using routegeo::mergeRuns;
using routegeo::snapToRoute;

TEST(RouteAngle, AxisDirectionsUseTheTableOthersTheFormula) {
    struct Case {
        Vector3 to;
        float angle;
    };
    // The diagonals follow atan2(y, x) in degrees minus 90: (-1, -1) gives -135 - 90 = -225. By
    // that formula (1, 0) would be -90, but the table says 270, so headings have to be compared
    // modulo 360. A zero-length segment gets the formula's 0 - 90.
    const Case cases[] = {
        {{1, 0}, 270}, {{-1, 0}, 90},    {{0, 1}, 0},     {{0, -1}, 180}, {{1, 1}, -45},
        {{-1, 1}, 45}, {{-1, -1}, -225}, {{1, -1}, -135}, {{0, 0}, -90},  // a zero-length segment
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(directionAngle({0, 0}, c.to), c.angle, 1e-4) << c.to.x << "," << c.to.y;
    }
}

TEST(RouteRuns, TurnsSplitRunsAndStraightSegmentsMerge) {
    // (0,2)--(1,2)
    //   |
    // (0,1)
    //   |
    // (0,0)
    std::vector<LineJson> runs = mergeRuns({{0, 0}, {0, 1}, {0, 2}, {1, 2}});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].iSTA, 0);
    // The corner belongs to both runs: point 2 ends the first and starts the second, so no stretch
    // is lost between them.
    EXPECT_EQ(runs[0].iEND, 2);
    EXPECT_FLOAT_EQ(runs[0].angle.z, 0);
    // The distance between the run's ends plus 0.1: 2 becomes 2.1 here, and 1 becomes 1.1 for the
    // second run.
    EXPECT_FLOAT_EQ(runs[0].length, 2.1f);
    // Midpoint of the ends (0, 0) and (0, 2); the extra 0.1 of length does not shift it.
    EXPECT_EQ(runs[0].position, Vector3(0, 1, 0));
    EXPECT_EQ(runs[1].iSTA, 2);
    EXPECT_EQ(runs[1].iEND, 3);
    EXPECT_FLOAT_EQ(runs[1].angle.z, 270);
    EXPECT_FLOAT_EQ(runs[1].length, 1.1f);
    EXPECT_EQ(runs[1].position, Vector3(0.5f, 2, 0));
}

// The second segment bends by atan(0.03), about 1.7 degrees, which is too little to start a new
// run.
TEST(RouteRuns, SmallBendsStayInOneRun) {
    std::vector<LineJson> runs = mergeRuns({{0, 0}, {0, 1}, {0.03f, 2}});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].iSTA, 0);
    EXPECT_EQ(runs[0].iEND, 2);
}

TEST(RouteRuns, ShortPieces) {
    std::vector<LineJson> one = mergeRuns({{0, 0}, {1, 0}});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].iSTA, 0);
    EXPECT_EQ(one[0].iEND, 1);
    EXPECT_FLOAT_EQ(one[0].angle.z, 270);
    // Fewer than two points hold no segment, so there is no run; a one-point piece therefore gives
    // directions nothing to walk, only an arrival.
    EXPECT_TRUE(mergeRuns({{3, 3}}).empty());
    EXPECT_TRUE(mergeRuns({}).empty());
}

TEST(RouteRuns, TurnOnTheLastSegmentAddsBothRuns) {
    // A zig-zag: every segment turns, so every segment is its own run.
    std::vector<LineJson> runs = mergeRuns({{0, 0}, {0, 1}, {1, 1}, {1, 2}});
    // The last segment closes the run before it and opens its own, so both must be added once the
    // points run out.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].iEND, 1);
    EXPECT_EQ(runs[1].iSTA, 1);
    EXPECT_EQ(runs[1].iEND, 2);
    EXPECT_EQ(runs[2].iSTA, 2);
    EXPECT_EQ(runs[2].iEND, 3);
}

// Route used by the snapping cases:
//
//   (0,4)
//     |
//   (0,2)---(4,2)
//     |
//   (0,0)
const std::vector<Vector3> kRoute = {{0, 0}, {0, 2}, {4, 2}, {0, 4}};

// The position is about 0.07 from (0, 2), so the result is that point and not the foot (0, 1.95).
// Segment 1 is just as close, 0.05 from its line, and would win the tie if the scan went on;
// indices 0 and 1 show that it stopped.
TEST(RouteSnap, NearAPointStopsTheScan) {
    routegeo::Snap s = snapToRoute(kRoute, {0.05f, 1.95f});
    EXPECT_EQ(s.local, Vector3(0, 2, 0));
    EXPECT_EQ(s.vStart, 0);
    EXPECT_EQ(s.vEnd, 1);
}

// Both ends are about 1 away, too far for the stop at a route point, so the perpendicular foot (0,
// 1) is used.
TEST(RouteSnap, BesideASegmentSnapsToTheFoot) {
    routegeo::Snap s = snapToRoute({{0, 0}, {0, 2}}, {0.05f, 1.0f});
    EXPECT_NEAR(s.local.x, 0, 1e-6);
    EXPECT_NEAR(s.local.y, 1, 1e-6);
    EXPECT_EQ(s.vStart, 0);
    EXPECT_FALSE(s.needRethink);
}

TEST(RouteSnap, OnTheSegmentStaysPut) {
    // Exactly on the line of a long segment, far from both ends.
    routegeo::Snap s = snapToRoute({{0, 0}, {0, 10}}, {0, 5});
    EXPECT_EQ(s.local, Vector3(0, 5, 0));
    EXPECT_EQ(s.vStart, 0);
}

// The foot on the extended line would be (0, 3), outside the segment, so the end (0, 2) is taken
// instead.
TEST(RouteSnap, BeyondTheEndSnapsToTheNearerEnd) {
    routegeo::Snap s = snapToRoute({{0, 0}, {0, 2}}, {0.5f, 3.0f});
    EXPECT_EQ(s.local, Vector3(0, 2, 0));
    EXPECT_EQ(s.vStart, 0);
    EXPECT_EQ(s.vEnd, 1);
}

// A later segment has to replace the best one on an equal distance, not just on a smaller one; a
// strict comparison would keep (0, 1) on segment 0.
TEST(RouteSnap, LaterSegmentWinsAtEqualDistance) {
    // (1, 1) is 1 from the foot on both segments of (0,0)-(0,2)-(2,2).
    routegeo::Snap s = snapToRoute({{0, 0}, {0, 2}, {2, 2}}, {1, 1});
    EXPECT_EQ(s.vStart, 1);
    EXPECT_EQ(s.vEnd, 2);
    EXPECT_NEAR(s.local.x, 1, 1e-6);
    EXPECT_NEAR(s.local.y, 2, 1e-6);
}

// A position 0.3 from the route is accepted, while 5 to the side or 4 past the end is not.
TEST(RouteSnap, FarPositionsAskForARethink) {
    EXPECT_FALSE(snapToRoute(kRoute, {2, 1.7f}).needRethink);
    EXPECT_EQ(snapToRoute(kRoute, {2, 1.7f}).vStart, 1);
    EXPECT_TRUE(snapToRoute({{0, 0}, {0, 2}}, {5, 1}).needRethink);
    EXPECT_TRUE(snapToRoute({{0, 0}, {0, 2}}, {0, 6}).needRethink);  // past the end, 4 from it
}

// With no segment to scan, the defaults come back. Index 1 does not exist in such a route, so
// check its size before using vEnd.
TEST(RouteSnap, ShortRoutesGiveTheOrigin) {
    routegeo::Snap none = snapToRoute({}, {3, 3});
    EXPECT_EQ(none.local, Vector3());
    EXPECT_EQ(none.vStart, 0);
    EXPECT_EQ(none.vEnd, 1);
    EXPECT_EQ(snapToRoute({{1, 1}}, {3, 3}).local, Vector3());
}

TEST(RouteSnap, ARouteThroughTheOriginSnapsThere) {
    // The snapped point is the floor's origin itself: that is the answer, not a cue to fall back to
    // the nearest route point.
    routegeo::Snap s = snapToRoute({{-2, 0}, {2, 0}}, {0, 0.5f});
    EXPECT_NEAR(s.local.x, 0, 1e-6);
    EXPECT_NEAR(s.local.y, 0, 1e-6);
}

// The last point (10, 0) is only 1 away but is not a candidate, so (0, 0) wins at a distance of 9.
TEST(RouteSnap, NearestRoutePointSkipsTheLast) {
    bool rethink = true;
    Vector3 p = routegeo::nearestRoutePoint({{0, 0}, {10, 0}}, {9, 0}, rethink);
    EXPECT_EQ(p, Vector3(0, 0, 0));
    EXPECT_TRUE(rethink);
}

}  // namespace

namespace {

// Skipping segments by their bounding boxes must give exactly what the full scan gives, ties and the
// stop near a route point included: random walks on a coarse grid make both common.
TEST(RouteSnap, SkippingSegmentsKeepsTheFullScansAnswer) {
    // The fixed seed repeats the same walks on each run, so a reported route/k pair can be found
    // again.
    std::mt19937 rng(2024);
    // Scaled by 0.5, the steps are multiples of a half that floats hold exactly, so ties are
    // exact. A step of (0, 0) repeats a point and gives a zero-length segment.
    std::uniform_int_distribution<int> step(-2, 2);
    std::uniform_real_distribution<float> jitter(-1.5f, 1.5f);
    for (int route = 0; route < 200; ++route) {
        std::vector<Vector3> pts{{0, 0}};
        int n = 2 + route % 60;
        for (int i = 1; i < n; ++i) {
            pts.push_back(pts.back() + Vector3(step(rng) * 0.5f, step(rng) * 0.5f));
        }
        for (int k = 0; k < 50; ++k) {
            // Starting from a route point keeps the position within 1.5 of it on each axis, where
            // several segments compete.
            Vector3 base = pts[rng() % pts.size()];
            Vector3 p{base.x + jitter(rng), base.y + jitter(rng)};
            if (k % 5 == 0)
                p = {std::round(p.x * 4) / 4, std::round(p.y * 4) / 4};  // on-grid ties
            // The last argument switches the skipping on; the same call with false is the
            // reference.
            routegeo::Snap fast = routegeo::snapToRouteOver(pts, p, true);
            routegeo::Snap full = routegeo::snapToRouteOver(pts, p, false);
            ASSERT_EQ(fast.local, full.local) << route << "/" << k;
            ASSERT_EQ(fast.vStart, full.vStart) << route << "/" << k;
            ASSERT_EQ(fast.vEnd, full.vEnd) << route << "/" << k;
            ASSERT_EQ(fast.needRethink, full.needRethink) << route << "/" << k;
        }
    }
}

}  // namespace
