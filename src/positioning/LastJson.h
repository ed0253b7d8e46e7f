#pragma once

#include "engine/Math.h"

// The marker's last accepted position on the drawn route: the segment that holds it and the point.
struct LastJson {
    int vStart = 0;         // index in the drawn route of the segment's start point
    int vEnd = 1;           // index of the segment's end point (vStart + 1)
    engine::Vector3 local;  // the point on the route, floor-local
};
