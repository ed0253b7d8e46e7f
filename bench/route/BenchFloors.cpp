/*
 * Supplies the inputs of the route benchmarks: synthetic floors whose points link to each other by
 * name, and queries as pairs of positions in a point list. Each generator seeds its own random
 * engine, so no random state carries over between calls. The sample building instead goes into
 * state shared through MapUtil and Calibration, so it must load successfully before its floors are
 * read.
 */
#include "BenchFloors.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "map/MapUtil.h"

namespace bench_floors {

Calibration benchCalibration() {
    return Calibration::InitMKT({"13100000", "4740000"}, {0, 0, 0}, {"13100015", "4740015"}, {1, 1, 0},
                                {0, 0}, {0, 0, 0}, {0.001, 0.001}, {1, 1, 0});
}

std::vector<PointJson> gridFloor(int rows, int cols, unsigned seed) {
    std::mt19937 rng(seed);
    // Neighbours are 0.001 apart before jitter, so along that axis the gap stays between 0.0004
    // and 0.0016 and points never swap places.
    std::uniform_real_distribution<double> jitter(-0.0003, 0.0003);
    std::uniform_int_distribution<int> wall(0, 7);
    auto name = [](int r, int c) {
        std::string n = "G";
        n += std::to_string(r);
        n += '_';
        n += std::to_string(c);
        return n;
    };
    std::vector<PointJson> points(static_cast<size_t>(rows * cols));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            PointJson& p = points[static_cast<size_t>(r * cols + c)];
            p.name = name(r, c);
            p.x = c * 0.001 + jitter(rng);
            p.y = r * 0.001 + jitter(rng);
            p.floor = 1;
            p.localState = 3;
        }
    }
    // One draw decides both directions, so a passage is either open both ways or missing.
    auto link = [&](int r1, int c1, int r2, int c2) {
        if (wall(rng) == 0)
            return;
        points[static_cast<size_t>(r1 * cols + c1)].links.push_back(name(r2, c2));
        points[static_cast<size_t>(r2 * cols + c2)].links.push_back(name(r1, c1));
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Looking only right and down considers each neighbouring pair once: 25 x 40 gives 975
            // + 960 = 1935 candidates.
            if (c + 1 < cols)
                link(r, c, r, c + 1);
            if (r + 1 < rows)
                link(r, c, r + 1, c);
        }
    }
    return points;
}

std::vector<std::pair<int, int>> acrossQueries(int count, int queries, unsigned seed) {
    std::mt19937 rng(seed);
    // With 1000 points, origins come from 0 to 99 and destinations from 900 to 999; the minimum of
    // 1 keeps the ranges valid below ten points.
    int tenth = std::max(1, count / 10);
    std::uniform_int_distribution<int> head(0, tenth - 1), tail(count - tenth, count - 1);
    std::vector<std::pair<int, int>> q;
    for (int i = 0; i < queries; ++i)
        q.emplace_back(head(rng), tail(rng));
    return q;
}

std::vector<std::pair<int, int>> randomQueries(int count, int queries, unsigned seed) {
    std::mt19937 rng(seed);
    // Needs a count of at least 1; both ends of a pair may be equal.
    std::uniform_int_distribution<int> any(0, count - 1);
    std::vector<std::pair<int, int>> q;
    for (int i = 0; i < queries; ++i)
        q.emplace_back(any(rng), any(rng));
    return q;
}

bool loadSampleBuilding() {
    auto folder = MapUtil::defaultMapFolder();
    if (!std::filesystem::exists(folder / "points_1.json")) {
        std::printf("sample floors: %s/points_F.json not found; skipped\n", folder.string().c_str());
        return false;
    }
    try {
        MapUtil::loadFolder(folder);
    } catch (const MapDataError& e) {
        std::printf("sample floors: %s; skipped\n", e.what());
        return false;
    }
    if (!Calibration::hasShared()) {
        std::printf("sample floors: no calibration loaded; skipped\n");
        return false;
    }
    for (int floor = 1; floor <= 3; ++floor)
        MapUtil::markDuplicateNames(floor);
    return true;
}

}  // namespace bench_floors
