#pragma once

// Boost Graph Library's Dijkstra on a compressed sparse row graph, the planner's strongest baseline.
// BoostDijkstra.cpp is compiled twice, at -O2 and at -O3 (this compiler builds Boost's search faster at
// -O2), and the benchmark takes the faster of the two.

#include <memory>
#include <string>
#include <vector>

namespace boost_baseline {

struct Arc {
    int from;
    int to;
    double weight;
};

// The lightest path: the nodes from the origin up to, not including, the destination; no nodes and
// weight DBL_MAX when the destination is not reached.
struct Path {
    std::vector<int> nodes;
    double weight;
};

class CsrPlanner {
public:
    virtual ~CsrPlanner() = default;
    // Dijkstra from origin, stopped once the destination is settled.
    virtual Path plan(int origin, int dest) const = 0;
};

// Arcs sorted by their start node (the order of the node list), in the order each node lists them.
std::unique_ptr<CsrPlanner> makeCsrPlannerO2(int nodeCount, const std::vector<Arc>& arcs);
std::unique_ptr<CsrPlanner> makeCsrPlannerO3(int nodeCount, const std::vector<Arc>& arcs);

}  // namespace boost_baseline
