#pragma once

#include "engine/Math.h"
#include "positioning/LastJson.h"

// The marker's no-going-back rule on a drawn route: a snapped point is refused when it lies on an
// earlier segment than the last accepted one, or on the same segment nearer to that segment's start
// node than the last accepted point. Equal distances accept the new point.
inline bool behindLast(const LastJson& last, int vStart, engine::Vector3 point, engine::Vector3 segmentStart) {
    if (vStart != last.vStart)
        return vStart < last.vStart;
    return (last.local - segmentStart).magnitude() > (point - segmentStart).magnitude();
}
