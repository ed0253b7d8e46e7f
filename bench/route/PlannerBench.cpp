// Planner and road-network build benchmarks. Every figure is printed beside its baseline from the same
// run: the reference algorithm (linear scan, copied id lists), Boost Graph Library's Dijkstra on the same
// graph, and a road-network build that looks each link's end up by scanning the floor.

#include <benchmark/benchmark.h>

// Boost 1.74's adjacency-list iterators trip GCC 12's maybe-uninitialized analysis at -O2 and above.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchFloors.h"
#include "LiteralPlanner.h"
#include "common/TimeReporter.h"
#include "map/MapUtil.h"
#include "route/RoadGraph.h"
#include "route/planner/NavigationUtil.h"

namespace {

using Node = NavigationUtil::Node;
using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, double>>;

struct Floor {
    std::string label;
    std::vector<PointJson> points;
    std::vector<Node> nodes;
    NavigationUtil::Graph graph;
    BoostGraph boost;
    std::vector<std::pair<std::string, std::string>> queries;
    std::vector<std::pair<int, int>> queryIndex;
    bool literal = true;  // the reference algorithm is O(n^2): too slow on the largest floor
    bool scanBuild = true;
};

std::vector<std::unique_ptr<Floor>> gFloors;

// The boost graph of a node list: vertices in list order, edges to missing ids dropped.
BoostGraph toBoost(const std::vector<Node>& nodes) {
    std::unordered_map<std::string_view, int> index;
    index.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        index.emplace(nodes[i].ID(), static_cast<int>(i));
    BoostGraph g(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (const auto& e : nodes[i].EdgeList()) {
            auto it = index.find(e.EndNodeID);
            if (it != index.end())
                boost::add_edge(i, static_cast<size_t>(it->second), e.Weight, g);
        }
    }
    return g;
}

struct FoundTarget {};
// Stops Boost's search when the target is settled, as the planner does.
struct StopAt : boost::default_dijkstra_visitor {
    size_t target;
    explicit StopAt(size_t t) : target(t) {}
    void finish_vertex(size_t u, const BoostGraph&) const {
        if (u == target)
            throw FoundTarget{};
    }
};

// Boost's Dijkstra from origin, then the ids from the origin up to (not including) the destination.
std::pair<std::vector<std::string>, double> boostPlan(const BoostGraph& g, const std::vector<Node>& nodes,
                                                      int origin, int dest, bool stop) {
    size_t n = boost::num_vertices(g);
    std::vector<size_t> pred(n);
    std::vector<double> dist(n);
    auto params = boost::predecessor_map(pred.data()).distance_map(dist.data());
    if (stop) {
        try {
            boost::dijkstra_shortest_paths(g, static_cast<size_t>(origin),
                                           params.visitor(StopAt(static_cast<size_t>(dest))));
        } catch (const FoundTarget&) {
        }
    } else {
        boost::dijkstra_shortest_paths(g, static_cast<size_t>(origin), params);
    }
    std::vector<std::string> ids;
    size_t d = static_cast<size_t>(dest);
    if (pred[d] == d)
        return {ids, NavigationUtil::kUnreached};
    std::vector<size_t> chain;
    for (size_t p = pred[d]; p != static_cast<size_t>(origin); p = pred[p])
        chain.push_back(p);
    chain.push_back(static_cast<size_t>(origin));
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        ids.push_back(nodes[*it].ID());
    return {ids, dist[d]};
}

std::vector<Node> scanBuild(const std::vector<PointJson>& points, const Calibration& c) {
    std::vector<Node> nodes;
    nodes.reserve(points.size());
    for (const auto& p : points) {
        Node node(p.name);
        for (const auto& link : p.links) {
            float w = 0;
            for (const auto& other : points) {
                if (other.name == link) {
                    w = engine::Vector3::distance(c.getMapWorldPoint(p.x, p.y),
                                                  c.getMapWorldPoint(other.x, other.y));
                    break;
                }
            }
            node.addEdge(link, static_cast<double>(w));
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

void finishFloor(Floor& f, std::vector<std::pair<int, int>> queries) {
    f.graph = NavigationUtil::Graph(f.nodes);
    f.boost = toBoost(f.nodes);
    f.queryIndex = std::move(queries);
    for (auto [o, d] : f.queryIndex) {
        f.queries.emplace_back(f.nodes[static_cast<size_t>(o)].ID(), f.nodes[static_cast<size_t>(d)].ID());
    }
    // The same graph must give the same answers before any of them is timed.
    int mismatches = 0;
    for (size_t q = 0; q < f.queries.size(); ++q) {
        auto mine = NavigationUtil::Paln(f.graph, f.queries[q].first, f.queries[q].second);
        auto theirs = boostPlan(f.boost, f.nodes, f.queryIndex[q].first, f.queryIndex[q].second, false);
        if (std::fabs(mine.getWeight() - theirs.second) > 1e-9 * std::max(1.0, theirs.second))
            ++mismatches;
        if (f.literal && q < 2) {
            auto ref = literal::Paln(f.nodes, f.queries[q].first, f.queries[q].second, literal::Mode::Mended);
            if (ref.getPassedNodeIDs() != mine.getPassedNodeIDs() || ref.getWeight() != mine.getWeight())
                ++mismatches;
        }
    }
    std::printf("%-12s %7zu nodes, %zu queries: answers %s\n", f.label.c_str(), f.nodes.size(),
                f.queries.size(), mismatches == 0 ? "agree" : "DIFFER");
}

void addGenerated(const std::string& label, int rows, int cols, unsigned seed) {
    auto f = std::make_unique<Floor>();
    f->label = label;
    f->points = bench_floors::gridFloor(rows, cols, seed);
    f->nodes = buildRoadGraph(f->points, bench_floors::benchCalibration());
    f->literal = rows * cols <= 10000;
    f->scanBuild = rows * cols <= 10000;
    finishFloor(*f, bench_floors::acrossQueries(rows * cols, 16, seed + 1));
    gFloors.push_back(std::move(f));
}

void addSampleFloors() {
    auto folder = MapUtil::defaultMapFolder();
    if (!std::filesystem::exists(folder / "points_1.json")) {
        std::printf("sample floors: %s/points_F.json not found; skipped\n", folder.string().c_str());
        return;
    }
    try {
        MapUtil::loadFolder(folder);
    } catch (const MapDataError& e) {
        std::printf("sample floors: %s; skipped\n", e.what());
        return;
    }
    for (int floor = 1; floor <= 3; ++floor) {
        MapUtil::markDuplicateNames(floor);
        auto f = std::make_unique<Floor>();
        f->label = "sample F" + std::to_string(floor);
        f->points = MapUtil::getPointNodes(floor);
        if (f->points.size() < 2)
            continue;
        f->nodes = buildRoadGraph(floor);
        try {
            finishFloor(*f, bench_floors::randomQueries(static_cast<int>(f->points.size()), 16, 40u + floor));
        } catch (const NavigationUtil::PlanError& e) {
            std::printf("sample F%d: %s; skipped\n", floor, e.what());
            continue;
        }
        gFloors.push_back(std::move(f));
    }
}

void registerAll() {
    for (auto& owned : gFloors) {
        Floor* f = owned.get();
        auto name = [f](const char* what) { return f->label + "/" + what; };
        if (f->literal) {
            benchmark::RegisterBenchmark(name("literal").c_str(),
                                         [f](benchmark::State& s) {
                                             size_t q = 0;
                                             for (auto _ : s) {
                                                 const auto& [o, d] = f->queries[q++ % f->queries.size()];
                                                 benchmark::DoNotOptimize(literal::Paln(f->nodes, o, d));
                                             }
                                         })
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(0.2);
        }
        benchmark::RegisterBenchmark(name("planner").c_str(), [f](benchmark::State& s) {
            size_t q = 0;
            for (auto _ : s) {
                const auto& [o, d] = f->queries[q++ % f->queries.size()];
                benchmark::DoNotOptimize(NavigationUtil::Paln(f->nodes, o, d));
            }
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(name("planner_graph").c_str(), [f](benchmark::State& s) {
            size_t q = 0;
            for (auto _ : s) {
                const auto& [o, d] = f->queries[q++ % f->queries.size()];
                benchmark::DoNotOptimize(NavigationUtil::Paln(f->graph, o, d));
            }
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(name("boost").c_str(), [f](benchmark::State& s) {
            size_t q = 0;
            for (auto _ : s) {
                auto [o, d] = f->queryIndex[q++ % f->queryIndex.size()];
                benchmark::DoNotOptimize(boostPlan(f->boost, f->nodes, o, d, false));
            }
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(name("boost_stop").c_str(), [f](benchmark::State& s) {
            size_t q = 0;
            for (auto _ : s) {
                auto [o, d] = f->queryIndex[q++ % f->queryIndex.size()];
                benchmark::DoNotOptimize(boostPlan(f->boost, f->nodes, o, d, true));
            }
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(name("boost_list").c_str(), [f](benchmark::State& s) {
            size_t q = 0;
            for (auto _ : s) {
                auto [o, d] = f->queryIndex[q++ % f->queryIndex.size()];
                BoostGraph g = toBoost(f->nodes);
                benchmark::DoNotOptimize(boostPlan(g, f->nodes, o, d, true));
            }
        })->Unit(benchmark::kMicrosecond);
        Calibration c = bench_floors::benchCalibration();
        if (Calibration::hasShared() && f->label.rfind("sample", 0) == 0)
            c = Calibration::shared();
        benchmark::RegisterBenchmark(name("build_index").c_str(), [f, c](benchmark::State& s) {
            for (auto _ : s)
                benchmark::DoNotOptimize(buildRoadGraph(f->points, c));
        })->Unit(benchmark::kMicrosecond);
        if (f->scanBuild) {
            benchmark::RegisterBenchmark(name("build_scan").c_str(),
                                         [f, c](benchmark::State& s) {
                                             for (auto _ : s)
                                                 benchmark::DoNotOptimize(scanBuild(f->points, c));
                                         })
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(0.2);
        }
    }
}

void printRatios(const TimeReporter& rep) {
    auto ratio = [](double a, double b) -> std::string {
        if (a <= 0 || b <= 0)
            return "      -";
        char buf[32];
        std::snprintf(buf, sizeof buf, "%7.2f", a / b);
        return buf;
    };
    std::printf(
        "\nPlanner on the node list (Paln(nodeList, ...), what route building calls; ratio = baseline time "
        "/\n"
        "planner time, > 1: the planner is faster)\n");
    std::printf("%-12s %12s %10s %12s\n", "floor", "planner us", "literal", "boost+build");
    for (const auto& f : gFloors) {
        const std::string& l = f->label;
        double planner = rep.of(l + "/planner");
        if (planner <= 0)
            continue;  // filtered out
        std::printf("%-12s %12.1f %10s %12s\n", l.c_str(), planner * 1e6,
                    f->literal ? ratio(rep.of(l + "/literal"), planner).c_str() : "skipped",
                    ratio(rep.of(l + "/boost_list"), planner).c_str());
    }
    std::printf(
        "  literal: the reference algorithm (O(n^2)); skipped at 100,000 nodes, where one plan takes "
        "minutes.\n"
        "  boost+build: Boost's graph built from the same node list, then dijkstra_shortest_paths stopped "
        "at\n"
        "  the destination.\n");

    std::printf("\nPlanner on a compiled NavigationUtil::Graph against Boost on a prebuilt graph\n");
    std::printf("%-12s %12s %12s %12s\n", "floor", "graph us", "boost full", "boost stop");
    for (const auto& f : gFloors) {
        const std::string& l = f->label;
        double graph = rep.of(l + "/planner_graph");
        if (graph <= 0)
            continue;
        std::printf("%-12s %12.1f %12s %12s\n", l.c_str(), graph * 1e6,
                    ratio(rep.of(l + "/boost"), graph).c_str(),
                    ratio(rep.of(l + "/boost_stop"), graph).c_str());
    }
    std::printf(
        "  boost full: dijkstra_shortest_paths over the whole floor; boost stop: stopped when the "
        "destination\n"
        "  is settled, as the planner stops. Queries run across the floor (origin in the first tenth of the\n"
        "  list, destination in the last), so stopping early saves little.\n");

    std::printf("\nRoad network build (ratio = per-link scan time / indexed time)\n");
    std::printf("%-12s %14s %10s\n", "floor", "indexed us", "scan");
    for (const auto& f : gFloors) {
        const std::string& l = f->label;
        double indexed = rep.of(l + "/build_index");
        if (indexed <= 0)
            continue;
        std::printf("%-12s %14.1f %10s\n", l.c_str(), indexed * 1e6,
                    f->scanBuild ? ratio(rep.of(l + "/build_scan"), indexed).c_str() : "skipped");
    }
    std::printf("  scan: skipped at 100,000 nodes (about 2 * 10^10 name comparisons).\n");
}

}  // namespace

int main(int argc, char** argv) {
    addGenerated("grid 1k", 25, 40, 11);
    addGenerated("grid 10k", 100, 100, 12);
    addGenerated("grid 100k", 250, 400, 13);
    addSampleFloors();
    registerAll();
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
