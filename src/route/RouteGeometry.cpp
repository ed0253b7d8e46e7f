#include "route/RouteGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "map/MathTool.h"

namespace routegeo {

using engine::Vector3;

namespace {

constexpr float kRunTolerance = 3.0f;
constexpr float kRethinkDistance = 3.0f;

LineJson runBetween(const std::vector<Vector3>& points, int s, int e) {
    LineJson run;
    run.iSTA = s;
    run.iEND = e;
    run.angle = Vector3(0, 0, directionAngle(points[s], points[e]));
    run.position = (points[s] + points[e]) / 2.0f;
    run.length = Vector3::distance(points[s], points[e]) + 0.1f;
    return run;
}

}  // namespace

float directionAngle(Vector3 a, Vector3 b) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    if (dx > 0 && dy == 0)
        return 270;
    if (dx < 0 && dy == 0)
        return 90;
    if (dx == 0 && dy > 0)
        return 0;
    if (dx == 0 && dy < 0)
        return 180;
    return std::atan2(dy, dx) / 3.1415927f * 180.0f - 90.0f;
}

std::vector<LineJson> mergeRuns(const std::vector<Vector3>& points) {
    std::vector<LineJson> runs;
    const int count = static_cast<int>(points.size());
    float runAngle = -FLT_MAX;  // no run has begun
    int runStart = -1;
    for (int i = 0; i + 1 < count; ++i) {
        float a = directionAngle(points[i], points[i + 1]);
        if (runAngle == -FLT_MAX) {
            runStart = i;
            runAngle = a;
        }
        bool last = i == count - 2;
        if (std::fabs(runAngle - a) <= kRunTolerance) {
            if (last)
                runs.push_back(runBetween(points, runStart, i + 1));
        } else {
            runs.push_back(runBetween(points, runStart, i));
            runAngle = a;
            runStart = i;
            if (last)
                runs.push_back(runBetween(points, i, i + 1));
        }
    }
    return runs;
}

namespace {

// Whether segment a-b can neither come nearer to `position` than `best` nor hold a point within 0.1 of
// it on both axes: its bounding box is farther than both (with a margin for rounding).
bool cannotWin(Vector3 a, Vector3 b, Vector3 position, float best) {
    float gx = std::max({std::min(a.x, b.x) - position.x, position.x - std::max(a.x, b.x), 0.0f});
    float gy = std::max({std::min(a.y, b.y) - position.y, position.y - std::max(a.y, b.y), 0.0f});
    float limit = std::max(best, 0.15f) + 1e-3f;
    return gx * gx + gy * gy > limit * limit;
}

}  // namespace

Snap snapToRoute(const std::vector<Vector3>& points, Vector3 position) {
    return snapToRouteOver(points, position, true);
}

Snap snapToRouteOver(const std::vector<Vector3>& points, Vector3 position, bool prune) {
    Snap snap;
    float best = FLT_MAX;
    bool found = false;
    for (int i = 0; i + 1 < static_cast<int>(points.size()); ++i) {
        const Vector3 a = points[i];
        const Vector3 b = points[i + 1];
        auto take = [&](Vector3 point) {
            snap.local = point;
            snap.vStart = i;
            snap.vEnd = i + 1;
        };
        // A segment that cannot win changes nothing: skipping it keeps the answer of the full scan.
        if (prune && found && cannotWin(a, b, position, best))
            continue;
        if (MathTool::isSameLocal(position, a)) {
            take(a);
            return snap;
        }
        if (MathTool::isSameLocal(position, b)) {
            take(b);
            return snap;
        }
        int state = 0;
        Vector3 foot = MathTool::getFootPoint(position, a, b, state);
        // A position exactly on the segment's line (state 1) is its own foot: it stays where it is
        // instead of jumping to a segment end.
        if ((state == 2 || state == 1) && MathTool::GetPointIsInLine(foot, a, b)) {
            float d = Vector3::distance(position, foot);
            if (d <= best) {
                take(foot);
                best = d;
                snap.needRethink = d > kRethinkDistance;
                found = true;
            }
        } else {
            float da = Vector3::distance(position, a);
            float db = Vector3::distance(position, b);
            if (da <= best) {
                take(a);
                best = da;
                found = true;
            }
            if (db <= best) {
                take(b);
                best = db;
                found = true;
            }
            snap.needRethink = best > kRethinkDistance;
        }
    }
    // Only a scan that gave no point falls back to the nearest route point; a snapped point that
    // happens to be the floor's origin is a real answer.
    if (!found)
        snap.local = nearestRoutePoint(points, position, snap.needRethink);
    return snap;
}

Vector3 nearestRoutePoint(const std::vector<Vector3>& points, Vector3 position, bool& needRethink) {
    needRethink = false;
    Vector3 result;
    float best = FLT_MAX;
    for (int k = 0; k + 1 < static_cast<int>(points.size()); ++k) {
        float d = Vector3::distance(points[k], position);
        if (d <= best) {
            result = points[k];
            needRethink = d > kRethinkDistance;
            best = d;
        }
    }
    return result;
}

}  // namespace routegeo
