#pragma once

#include <string>
#include <utility>
#include <vector>

#include "map/Calibration.h"
#include "map/MapJson.h"

// Floors for the route benchmarks: generated grid-like corridors and the sample building.
namespace bench_floors {

// 1 scene unit = 0.001 map data units on both axes.
Calibration benchCalibration();

// A rows x cols grid of corridor crossings, jittered, each linked both ways to its neighbours, with
// about one passage in eight walled off. Fixed seed.
std::vector<PointJson> gridFloor(int rows, int cols, unsigned seed);

// Origin and destination positions across the floor: origins among the first tenth of the list,
// destinations among the last tenth.
std::vector<std::pair<int, int>> acrossQueries(int count, int queries, unsigned seed);

// Loads the sample building into MapUtil with its calibration and marks repeated names on floors 1 to 3;
// false, with the reason printed, when it cannot be loaded.
bool loadSampleBuilding();

// Random pairs of positions.
std::vector<std::pair<int, int>> randomQueries(int count, int queries, unsigned seed);

}  // namespace bench_floors
