#pragma once

#include <string>

#include "route/RouteOutcome.h"

// A place a visitor asked to be taken to ("到这去").
struct PlaceTarget {
    std::string uid;   // region uid, the target key
    int floor = 0;     // the place's floor
    std::string name;  // what the arrival panel shows
    std::string img;   // picture path
};

// Starts a route to a place: fills the route target, installs the route floor-switch handler and
// draws from the visitor's position. The route state stays only when a route was drawn; otherwise
// it is cleared and the visitor told why ("无法获取当前位置信息" before any position, without
// switching to a floor that has no model; "路径规划失败" for a route that cannot be planned).
RouteOutcome startPlaceRoute(const PlaceTarget& target);

// The toast of a route or locate request made before any position arrived.
inline constexpr const char* kNoPositionToast = "无法获取当前位置信息";

// Forgets the route target a starter filled in (route state, floor-switch handler, place route flag).
void clearRouteTarget();
