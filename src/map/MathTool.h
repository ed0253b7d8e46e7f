#pragma once

#include <vector>

#include "engine/Math.h"

/// Plane-geometry helpers on the x and y of 3D points (the floor plane): point and segment tests used
/// to keep start-node sightlines out of obstacles and to snap positions onto the drawn route.
class MathTool {
public:
    MathTool() = delete;

    /// The points coincide within 0.1 on x and on y (strict).
    static bool isSameLocal(engine::Vector3 p1, engine::Vector3 p2);
    /// pf lies on segment p1-p2, strictly between its ends, within 0.1.
    static bool GetPointIsInLine(engine::Vector3 pf, engine::Vector3 p1, engine::Vector3 p2);
    /// Foot of the perpendicular from point to the line through pnt1, pnt2. state: 0 degenerate line
    /// (returns pnt1), 1 point on the line (returns point), 2 a proper foot (z = 0).
    static engine::Vector3 getFootPoint(engine::Vector3 point, engine::Vector3 pnt1, engine::Vector3 pnt2,
                                        int& state);
    /// Segments a-b and c-d: 1 they cross (touching an end counts), -1 their lines cross outside a
    /// segment, 0 parallel, collinear or degenerate. contractPoint receives the lines' crossing (or 0).
    static int GetIntersection(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 d,
                               engine::Vector3& contractPoint);
    /// Segment a-b crosses an edge of the closed outline vertexs.
    static bool IsIntersectionPolygon(engine::Vector3 a, engine::Vector3 b,
                                      const std::vector<engine::Vector3>& vertexs);
};
