#pragma once

#include <vector>

#include "engine/Math.h"
#include "route/LineJson.h"

// Plane geometry of a drawn route: segment angles, merged straight runs, and snapping onto the route.
namespace routegeo {

// Direction angle in degrees from a to b: the z rotation that turns +y onto the direction of travel.
// Axis directions give 0, 90, 180 or 270; others give atan2(dy, dx) in degrees minus 90.
float directionAngle(engine::Vector3 a, engine::Vector3 b);

// Merges consecutive segments whose angles differ by at most 3 degrees from the run's first segment
// into runs; a piece of fewer than two points has no runs.
std::vector<LineJson> mergeRuns(const std::vector<engine::Vector3>& points);

// A position snapped onto a route: the point, the segment that holds it, and whether it lies far
// (more than 3 scene units) from the route.
struct Snap {
    engine::Vector3 local;
    int vStart = 0;
    int vEnd = 1;
    bool needRethink = false;
};

// Snaps `position` onto the route `points` (floor-local): a route point within 0.1 on both axes stops
// the scan; otherwise the nearest perpendicular foot strictly inside a segment or the nearest segment
// end wins, a later segment winning at equal distance. A route of fewer than two points gives (0, 0, 0).
// Segments that cannot come nearer than the best so far are skipped by their bounding boxes.
Snap snapToRoute(const std::vector<engine::Vector3>& points, engine::Vector3 position);
// The same scan; with `prune` false every segment is examined (the reference for tests and benchmarks).
Snap snapToRouteOver(const std::vector<engine::Vector3>& points, engine::Vector3 position, bool prune);

// The route point nearest to `position`, the last point excepted; (0, 0, 0) when none is considered.
engine::Vector3 nearestRoutePoint(const std::vector<engine::Vector3>& points, engine::Vector3 position,
                                  bool& needRethink);

}  // namespace routegeo
