// The planner as route building calls it (Paln on a floor's compiled graph) beside its baselines, in one
// run over one query set per floor: Boost Graph Library's Dijkstra on a compressed sparse row graph
// (stopped at the destination, built at -O2 and at -O3, the faster counts) and the reference algorithm
// the planner must equal. Every result of every contender is checked equal before anything is timed.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchFloors.h"
#include "BoostDijkstra.h"
#include "LiteralPlanner.h"
#include "common/TimeReporter.h"
#include "map/MapUtil.h"
#include "route/RoadGraph.h"
#include "route/planner/NavigationUtil.h"

namespace {

using Node = NavigationUtil::Node;
using Result = NavigationUtil::RoutePlanResult;

struct Floor {
    std::string label;
    std::vector<Node> nodes;
    NavigationUtil::Graph graph;
    std::unique_ptr<boost_baseline::CsrPlanner> boostO2, boostO3;
    std::vector<std::pair<std::string, std::string>> queries;
    std::vector<std::pair<int, int>> queryIndex;
    bool literal = true;  // the reference algorithm is O(n^2): an hour on the largest floor
    int mismatches = 0;
    int compared = 0;
    // Seconds per query of the planner and of Boost at -O2 and -O3, from the run in turns.
    std::array<double, 3> perQuery{};
};

std::vector<std::unique_ptr<Floor>> gFloors;

// The arcs Boost gets: every edge to a listed id, in node-list order (what the compiled graph keeps).
std::vector<boost_baseline::Arc> arcsOf(const std::vector<Node>& nodes) {
    std::unordered_map<std::string_view, int> index;
    index.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        index.emplace(nodes[i].ID(), static_cast<int>(i));
    std::vector<boost_baseline::Arc> arcs;
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (const auto& e : nodes[i].EdgeList()) {
            auto it = index.find(e.EndNodeID);
            if (it != index.end())
                arcs.push_back({static_cast<int>(i), it->second, e.Weight});
        }
    }
    return arcs;
}

// Boost's answer in the planner's form: ids, not positions, as route building needs them.
Result boostPlan(const boost_baseline::CsrPlanner& planner, const std::vector<Node>& nodes, int origin,
                 int dest) {
    boost_baseline::Path path = planner.plan(origin, dest);
    std::vector<std::string> ids;
    ids.reserve(path.nodes.size());
    for (int i : path.nodes)
        ids.push_back(nodes[static_cast<size_t>(i)].ID());
    return {std::move(ids), path.weight};
}

bool same(const Result& a, const Result& b) {
    return a.getPassedNodeIDs() == b.getPassedNodeIDs() && a.getWeight() == b.getWeight();
}

void finishFloor(Floor& f, const std::vector<std::pair<int, int>>& queries) {
    f.graph = NavigationUtil::Graph(f.nodes);
    auto arcs = arcsOf(f.nodes);
    int n = static_cast<int>(f.nodes.size());
    f.boostO2 = boost_baseline::makeCsrPlannerO2(n, arcs);
    f.boostO3 = boost_baseline::makeCsrPlannerO3(n, arcs);
    for (auto [o, d] : queries) {
        if (o == d)
            continue;  // Boost has no "destination is the origin" answer to compare
        f.queryIndex.emplace_back(o, d);
        f.queries.emplace_back(f.nodes[static_cast<size_t>(o)].ID(), f.nodes[static_cast<size_t>(d)].ID());
    }
    // Every contender answers every query before any of them is timed.
    for (size_t q = 0; q < f.queries.size(); ++q) {
        const auto& [o, d] = f.queries[q];
        Result mine = NavigationUtil::Paln(f.graph, o, d);
        std::vector<Result> others = {
            boostPlan(*f.boostO2, f.nodes, f.queryIndex[q].first, f.queryIndex[q].second),
            boostPlan(*f.boostO3, f.nodes, f.queryIndex[q].first, f.queryIndex[q].second)};
        if (f.literal)
            others.push_back(literal::Paln(f.nodes, o, d, literal::Mode::Mended));
        for (const Result& other : others) {
            ++f.compared;
            if (!same(mine, other))
                ++f.mismatches;
        }
    }
    std::printf("%-12s %7zu nodes, %zu queries: %d of %d results differ\n", f.label.c_str(), f.nodes.size(),
                f.queries.size(), f.mismatches, f.compared);
}

void addGenerated(const std::string& label, int rows, int cols, unsigned seed) {
    auto f = std::make_unique<Floor>();
    f->label = label;
    f->nodes = buildRoadGraph(bench_floors::gridFloor(rows, cols, seed), bench_floors::benchCalibration());
    f->literal = rows * cols <= 10000;
    finishFloor(
        *f, bench_floors::acrossQueries(rows * cols, f->literal && rows * cols > 1000 ? 4 : 16, seed + 1));
    gFloors.push_back(std::move(f));
}

void addSampleFloors() {
    if (!bench_floors::loadSampleBuilding())
        return;
    for (int floor = 1; floor <= 3; ++floor) {
        auto f = std::make_unique<Floor>();
        f->label = "sample F" + std::to_string(floor);
        if (MapUtil::getPointNodes(floor).size() < 2)
            continue;
        f->nodes = buildRoadGraph(floor);
        try {
            finishFloor(*f, bench_floors::randomQueries(static_cast<int>(f->nodes.size()), 16, 40u + floor));
        } catch (const NavigationUtil::PlanError& e) {
            std::printf("sample F%d: %s; skipped\n", floor, e.what());
            continue;
        }
        gFloors.push_back(std::move(f));
    }
}

// The planner and both Boost builds in turns: each query is answered by all three, in an order that
// rotates, and each answer is timed on its own. A burst of load on the shared machine then falls on all
// three alike, where timing one after the other would hand it to whoever ran during it.
void inTurns(benchmark::State& s, Floor& f) {
    using Clock = std::chrono::steady_clock;
    const size_t n = f.queries.size();
    auto answer = [&f](int who, size_t q) {
        if (who == 0)
            return NavigationUtil::Paln(f.graph, f.queries[q].first, f.queries[q].second);
        const auto& planner = who == 1 ? *f.boostO2 : *f.boostO3;
        return boostPlan(planner, f.nodes, f.queryIndex[q].first, f.queryIndex[q].second);
    };
    std::array<Clock::duration, 3> spent{};
    size_t turn = 0;
    for (auto _ : s) {
        for (size_t q = 0; q < n; ++q, ++turn) {
            for (size_t k = 0; k < 3; ++k) {
                int who = static_cast<int>((turn + k) % 3);
                auto start = Clock::now();
                benchmark::DoNotOptimize(answer(who, q));
                spent[static_cast<size_t>(who)] += Clock::now() - start;
            }
        }
    }
    for (size_t who = 0; who < 3; ++who) {
        f.perQuery[who] =
            std::chrono::duration<double>(spent[who]).count() / static_cast<double>(s.iterations() * n);
    }
}

void registerAll() {
    for (const auto& owned : gFloors) {
        Floor& f = *owned;
        benchmark::RegisterBenchmark((f.label + "/planner_and_boost").c_str(),
                                     [&f](benchmark::State& s) { inTurns(s, f); })
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(1.0);
        // One iteration answers the floor's whole query set.
        if (f.literal) {
            benchmark::RegisterBenchmark((f.label + "/literal").c_str(), [&f](benchmark::State& s) {
                for (auto _ : s) {
                    for (const auto& [o, d] : f.queries)
                        benchmark::DoNotOptimize(literal::Paln(f.nodes, o, d, literal::Mode::Mended));
                }
            })->Unit(benchmark::kMicrosecond);
        }
    }
}

void printRatios(const TimeReporter& rep) {
    std::printf(
        "\nPlanner: Paln on the compiled graph, what route building calls (time per query; ratio = planner "
        "time / baseline time, < 1: the planner is faster)\n");
    std::printf("%-12s %7s %4s %11s %11s %6s %8s %12s %9s %8s\n", "floor", "nodes", "qs", "planner us",
                "boost us", "flags", "/boost", "literal us", "/literal", "results");
    for (const auto& f : gFloors) {
        const std::string& l = f->label;
        auto [planner, o2, o3] = f->perQuery;
        if (planner <= 0)
            continue;  // filtered out
        double boost = std::min(o2, o3);
        char literal[2][16] = {"skipped", "-"};
        if (double lit = rep.of(l + "/literal"); f->literal && lit > 0) {
            lit /= static_cast<double>(f->queries.size());
            std::snprintf(literal[0], sizeof literal[0], "%.1f", lit * 1e6);
            std::snprintf(literal[1], sizeof literal[1], "%.2g", planner / lit);
        }
        std::printf("%-12s %7zu %4zu %11.1f %11.1f %6s %8.2f %12s %9s %8s\n", l.c_str(), f->nodes.size(),
                    f->queries.size(), planner * 1e6, boost * 1e6, o2 <= o3 ? "-O2" : "-O3", planner / boost,
                    literal[0], literal[1], f->mismatches == 0 ? "equal" : "DIFFER");
    }
    std::printf(
        "  boost: dijkstra_shortest_paths_no_color_map on a compressed_sparse_row_graph, stopped when\n"
        "  the destination is examined (no exception), ids of the path built as the planner builds\n"
        "  them; the faster of its -O2 and -O3 builds (flags) is the baseline. literal: the reference\n"
        "  algorithm (linear scan, copied id lists, O(n^2)), skipped at 100,000 nodes, where the query\n"
        "  set takes an hour. Generated floors: origins in the first tenth of the list, destinations in\n"
        "  the last; sample floors: random pairs. results: planner, both Boost builds and the reference,\n"
        "  every query, ids and weight. Planner and Boost run in turns, query by query, each answer\n"
        "  timed on its own, so that the machine's load falls on both alike.\n");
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
    int mismatches = 0;
    for (const auto& f : gFloors)
        mismatches += f->mismatches;
    return mismatches == 0 ? 0 : 1;
}
