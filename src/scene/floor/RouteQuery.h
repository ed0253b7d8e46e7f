#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "map/MapEnums.h"
#include "route/LineJson.h"
#include "route/RouteOutcome.h"
#include "scene/floor/FloorScene.h"

// One floor's piece of a planned route, as drawn.
struct RoutePieceInfo {
    int floor = 0;
    std::vector<std::string> nodes;
    std::vector<engine::Vector3> points;
    std::vector<LineJson> runs;
    int metres = 0;  // the piece's length as the remaining-distance display counts it
};

// A route asked for without a screen, or why there is none.
struct RouteAnswer {
    bool ok = false;
    RouteFailure failure = RouteFailure::None;  // why there is no route
    std::string error;                          // what went wrong, for a person
    std::string toast;  // the toast the app would show, if any
    std::string link;   // "stairs", "elevator", or "" on one floor
    std::vector<RoutePieceInfo> pieces;
};

// Plans as the app does for a visitor standing at `at` (floor-local scene point) on `floor`, towards
// the node answering `key`: the piece on `floor`, then, across floors, the piece on the target floor
// from the arrival node. Every floor of `scene` must have been populated.
RouteAnswer planRoute(FloorScene& scene, int floor, engine::Vector3 at, const std::string& key,
                      LocalState prefer);
