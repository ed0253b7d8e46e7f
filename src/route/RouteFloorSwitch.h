#pragma once

#include <functional>

// The handler a route starter installs as the map's floor-switch action: after each floor switch it
// draws that floor's part of the route (from the visitor on the visitor's floor, from the stairs or
// elevator arrival on the target floor) and hides the route on any other floor.
std::function<void(int)> routeFloorSwitch(bool isBook);
