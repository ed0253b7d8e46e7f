#pragma once

#include "engine/Math.h"

// One straight run of a drawn route piece: the points it spans, and the strip that shows it.
struct LineJson {
    int iSTA = 0;              // index in the piece of the run's first point
    int iEND = 0;              // index in the piece of the run's last point
    engine::Vector3 angle;     // strip rotation in degrees: (0, 0, direction angle)
    engine::Vector3 position;  // strip centre: midpoint of the run's first and last point
    float length = 0;          // distance between the run's first and last point, plus 0.1

    bool operator==(const LineJson&) const = default;
};
