// One snapping call on a 500-point route beside the plain nearest-point scan of the same route.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/TimeReporter.h"
#include "route/RouteGeometry.h"

namespace {

using engine::Vector3;

// A corridor walk of 500 points: straight stretches with turns, 0.13 scene units (2 m) apart.
std::vector<Vector3> makeRoute() {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> turn(0, 3);
    std::vector<Vector3> pts{{0, 0}};
    Vector3 dir{0.13f, 0};
    for (int i = 1; i < 500; ++i) {
        if (i % 12 == 0)
            dir = turn(rng) % 2 ? Vector3{dir.y, dir.x} : Vector3{-dir.y, -dir.x};
        pts.push_back(pts.back() + dir);
    }
    return pts;
}

const std::vector<Vector3> kRoute = makeRoute();

std::vector<Vector3> makePositions() {
    std::mt19937 rng(11);
    std::uniform_int_distribution<size_t> at(0, kRoute.size() - 1);
    std::normal_distribution<float> noise(0, 0.3f);
    std::vector<Vector3> out;
    for (int i = 0; i < 256; ++i) {
        Vector3 p = kRoute[at(rng)];
        out.push_back({p.x + noise(rng), p.y + noise(rng)});
    }
    return out;
}

const std::vector<Vector3> kPositions = makePositions();

void BM_snap(benchmark::State& state) {
    size_t k = 0;
    for (auto _ : state) {
        routegeo::Snap s = routegeo::snapToRoute(kRoute, kPositions[k++ & 255]);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_snap);

// The same snapping with every segment examined.
void BM_snap_all_segments(benchmark::State& state) {
    size_t k = 0;
    for (auto _ : state) {
        routegeo::Snap s = routegeo::snapToRouteOver(kRoute, kPositions[k++ & 255], false);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_snap_all_segments);

// Baseline: the nearest route point by one distance per point.
void BM_nearest_point(benchmark::State& state) {
    size_t k = 0;
    for (auto _ : state) {
        Vector3 p = kPositions[k++ & 255];
        float best = FLT_MAX;
        Vector3 result;
        for (const Vector3& q : kRoute) {
            float d = Vector3::distance(p, q);
            if (d <= best) {
                best = d;
                result = q;
            }
        }
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_nearest_point);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double snap = reporter.of("BM_snap");
    double all = reporter.of("BM_snap_all_segments");
    double scan = reporter.of("BM_nearest_point");
    if (snap > 0 && scan > 0 && all > 0) {
        std::printf("\nSnapping onto a %zu-point route (time / baseline, same run):\n", kRoute.size());
        std::printf(
            "  snap                %8.2f us  %6.2f x nearest-point scan  %6.2f x every segment examined\n",
            snap * 1e6, snap / scan, snap / all);
        std::printf("  every segment       %8.2f us  %6.2f x nearest-point scan\n", all * 1e6, all / scan);
        std::printf("  nearest-point scan  %8.2f us  baseline: one distance per route point\n", scan * 1e6);
    }
    benchmark::Shutdown();
    return 0;
}
