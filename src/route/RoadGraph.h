#pragma once

#include <vector>

#include "map/Calibration.h"
#include "map/MapJson.h"
#include "route/planner/NavigationUtil.h"

/// A floor's road points as planner nodes: id = name, one edge per link in listed order (duplicates
/// kept), weighted by the scene distance to the first point of that name (0 when there is none, an edge
/// the planner then ignores). Names are indexed once, so a floor builds in O(points + links).
std::vector<NavigationUtil::Node> buildRoadGraph(const std::vector<PointJson>& points,
                                                 const Calibration& calibration);

/// The same for a loaded floor of MapUtil under the shared map calibration.
std::vector<NavigationUtil::Node> buildRoadGraph(int floor);
