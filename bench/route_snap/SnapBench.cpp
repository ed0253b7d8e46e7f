// One snapping call on a 500-point route beside the same scan with every segment examined (the
// reference), in one run; every position's snap is checked equal between the two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "common/TimeReporter.h"
#include "route/RouteGeometry.h"

namespace {

using engine::Vector3;

// A corridor walk of 500 points: straight stretches with turns, 0.13 scene units (2 m) apart.
std::vector<Vector3> makeRoute() {
    // The fixed seed gives the same route on each run of a build, so figures from different runs
    // can be compared.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> turn(0, 3);
    std::vector<Vector3> pts{{0, 0}};
    Vector3 dir{0.13f, 0};
    for (int i = 1; i < 500; ++i) {
        // Each twelfth step makes a quarter turn. Swapping x and y turns (0.13, 0) into (0, 0.13),
        // and the negated swap into (0, -0.13); the step length stays the same and the walk does
        // not reverse on itself.
        if (i % 12 == 0)
            dir = turn(rng) % 2 ? Vector3{dir.y, dir.x} : Vector3{-dir.y, -dir.x};
        pts.push_back(pts.back() + dir);
    }
    return pts;
}

// Must stay above kPositions: globals of one source file are initialized in order, and
// makePositions reads this route.
const std::vector<Vector3> kRoute = makeRoute();

std::vector<Vector3> makePositions() {
    std::mt19937 rng(11);
    std::uniform_int_distribution<size_t> at(0, kRoute.size() - 1);
    // A spread of 0.3 is a little over two route steps, so positions fall both near the line and
    // well off it.
    std::normal_distribution<float> noise(0, 0.3f);
    std::vector<Vector3> out;
    // The benchmarks wrap their counter with "& 255", which fits exactly 256 positions; a new
    // count needs a new mask.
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
        // The last argument false turns the bounding-box skip off.
        routegeo::Snap s = routegeo::snapToRouteOver(kRoute, kPositions[k++ & 255], false);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_snap_all_segments);

// Compares floats exactly, so the skip may save work but must not change the chosen segment or the
// computed point.
bool sameSnap(const routegeo::Snap& a, const routegeo::Snap& b) {
    return a.local.x == b.local.x && a.local.y == b.local.y && a.local.z == b.local.z &&
           a.vStart == b.vStart && a.vEnd == b.vEnd && a.needRethink == b.needRethink;
}

}  // namespace

int main(int argc, char** argv) {
    int differ = 0;
    // The comparison runs before the benchmark flags are read, so a filter changes the printed
    // report but not the exit code.
    for (const Vector3& p : kPositions)
        differ += !sameSnap(routegeo::snapToRoute(kRoute, p), routegeo::snapToRouteOver(kRoute, p, false));
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double snap = reporter.of("BM_snap");
    double all = reporter.of("BM_snap_all_segments");
    // The ratio needs both times; if a filter drops either benchmark, the report is left out.
    if (snap > 0 && all > 0) {
        std::printf(
            "\nSnapping onto a %zu-point route, %zu positions (ratio = snap / every segment examined)\n",
            kRoute.size(), kPositions.size());
        std::printf("  snap %8.2f us   every segment %8.2f us   ratio %5.2f   snaps: %s\n", snap * 1e6,
                    all * 1e6, snap / all, differ == 0 ? "equal" : "DIFFER");
        std::printf(
            "  every segment: the same scan without the bounding-box skip, the reference. snaps: point,\n"
            "  segment and far flag of every position compared exactly.\n");
    }
    benchmark::Shutdown();
    return differ == 0 ? 0 : 1;
}
