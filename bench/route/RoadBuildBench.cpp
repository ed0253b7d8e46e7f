// Building a floor's road network (points and links into planner nodes) with the names indexed once,
// beside the reference build that looks each link's end up by scanning the floor, in one run. Both
// builds must give the same graph: the same ids, edges and weights in the same order.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchFloors.h"
#include "common/TimeReporter.h"
#include "map/MapUtil.h"
#include "route/RoadGraph.h"

namespace {

using Node = NavigationUtil::Node;

// One floor to measure, with the outcome of the one-time comparison of both builds that addFloor
// makes before any timing.
struct Floor {
    std::string label;
    std::vector<PointJson> points;
    Calibration calibration;
    // Sum of the link lists of all points, for the table only; a link stored at both of its ends
    // counts twice.
    size_t links = 0;
    bool scan = true;  // the scan is quadratic: skipped on the largest floor
    // Set only where scan is true; on a skipped floor it stays false, which is not a mismatch, so
    // readers must test scan first.
    bool same = false;
};

// The registered benchmarks hold raw pointers to these floors, so none may be removed before the
// runs end.
std::vector<std::unique_ptr<Floor>> gFloors;

// The reference: each link's end found by a scan of the floor, first point of that name.
std::vector<Node> scanBuild(const std::vector<PointJson>& points, const Calibration& c) {
    std::vector<Node> nodes;
    nodes.reserve(points.size());
    for (const auto& p : points) {
        Node node(p.name);
        for (const auto& link : p.links) {
            // A link whose name matches no point keeps weight 0 and its edge is still added, so
            // the indexed build must do the same to count as equal.
            float w = 0;
            for (const auto& other : points) {
                if (other.name == link) {
                    // The distance is held as a float and widened only at addEdge; sameGraph
                    // compares weights exactly, so a change of precision here would show as a
                    // difference.
                    w = engine::Vector3::distance(c.getMapWorldPoint(p.x, p.y),
                                                  c.getMapWorldPoint(other.x, other.y));
                    // With duplicate names the first point in floor order gives the distance;
                    // going on would let the last one win.
                    break;
                }
            }
            node.addEdge(link, static_cast<double>(w));
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

bool sameGraph(const std::vector<Node>& a, const std::vector<Node>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto& ea = a[i].EdgeList();
        const auto& eb = b[i].EdgeList();
        // The edge counts are compared before the loop, which indexes both lists with the same k.
        if (a[i].ID() != b[i].ID() || ea.size() != eb.size())
            return false;
        for (size_t k = 0; k < ea.size(); ++k) {
            // Weights must match to the last bit, with no tolerance.
            if (ea[k].StartNodeID != eb[k].StartNodeID || ea[k].EndNodeID != eb[k].EndNodeID ||
                ea[k].Weight != eb[k].Weight)
                return false;
        }
    }
    return true;
}

void addFloor(std::string label, std::vector<PointJson> points, const Calibration& calibration) {
    // The parameters are moved from here, so the lines below read the points through f.
    auto f = std::make_unique<Floor>(Floor{std::move(label), std::move(points), calibration});
    for (const auto& p : f->points)
        f->links += p.links.size();
    // The limit is inclusive: a floor of exactly 10,000 points is still scanned.
    f->scan = f->points.size() <= 10000;
    if (f->scan)
        f->same = sameGraph(buildRoadGraph(f->points, f->calibration), scanBuild(f->points, f->calibration));
    gFloors.push_back(std::move(f));
}

void addSampleFloors() {
    // Without the sample building the run goes on with the grid floors alone.
    if (!bench_floors::loadSampleBuilding())
        return;
    for (int floor = 1; floor <= 3; ++floor) {
        addFloor("sample F" + std::to_string(floor), MapUtil::getPointNodes(floor), Calibration::shared());
    }
}

void registerAll() {
    for (const auto& owned : gFloors) {
        const Floor* f = owned.get();
        // main looks the times up by these names, label plus "/indexed" or "/scan", so both places
        // must change together.
        benchmark::RegisterBenchmark((f->label + "/indexed").c_str(), [f](benchmark::State& s) {
            for (auto _ : s)
                benchmark::DoNotOptimize(buildRoadGraph(f->points, f->calibration));
        })->Unit(benchmark::kMicrosecond);
        if (f->scan) {
            benchmark::RegisterBenchmark((f->label + "/scan").c_str(), [f](benchmark::State& s) {
                for (auto _ : s)
                    benchmark::DoNotOptimize(scanBuild(f->points, f->calibration));
            })->Unit(benchmark::kMicrosecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Calibration grid = bench_floors::benchCalibration();
    // The first two arguments multiply to the size in the label: 25 x 40 = 1,000 points.
    addFloor("grid 1k", bench_floors::gridFloor(25, 40, 11), grid);
    addFloor("grid 10k", bench_floors::gridFloor(100, 100, 12), grid);
    addFloor("grid 100k", bench_floors::gridFloor(250, 400, 13), grid);
    addSampleFloors();
    // Registration comes after the last addFloor, since it walks the list once, and before the
    // run, which sees only registered benchmarks.
    registerAll();
    benchmark::Initialize(&argc, argv);
    TimeReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);

    std::printf(
        "\nRoad network build (ratio = indexed time / scan time, < 1: the indexed build is faster)\n");
    std::printf("%-12s %8s %8s %12s %12s %10s %8s\n", "floor", "points", "links", "indexed us", "scan us",
                "/scan", "graphs");
    int differ = 0;
    for (const auto& f : gFloors) {
        double indexed = rep.of(f->label + "/indexed");
        if (indexed <= 0)
            continue;  // filtered out
        double scan = rep.of(f->label + "/scan");
        char scanUs[16] = "skipped", ratio[16] = "-";
        // A scan left out by the benchmark filter has no time, and the test also guards the
        // division. Times are in seconds: 0.0002 indexed against 0.004 scanned prints 4000.0 us
        // and ratio 0.050.
        if (f->scan && scan > 0) {
            std::snprintf(scanUs, sizeof scanUs, "%.1f", scan * 1e6);
            std::snprintf(ratio, sizeof ratio, "%.3f", indexed / scan);
        }
        // Adds 1 for a floor that was compared and came out unequal; a floor without a scan adds
        // nothing.
        differ += f->scan && !f->same;
        std::printf("%-12s %8zu %8zu %12.1f %12s %10s %8s\n", f->label.c_str(), f->points.size(), f->links,
                    indexed * 1e6, scanUs, ratio,
                    !f->scan  ? "-"
                    : f->same ? "equal"
                              : "DIFFER");
    }
    std::printf(
        "  scan: the reference build, each link's end looked up by scanning the floor (O(points x links));\n"
        "  skipped at 100,000 points, about 2 * 10^10 name comparisons. graphs: ids, edges and weights of\n"
        "  both builds compared in order. The sample building's floors are the sizes the app builds.\n");
    benchmark::Shutdown();
    return differ == 0 ? 0 : 1;
}
