// Built once per optimisation level; SG_BOOST_FACTORY names this build's factory. Every type handed to
// Boost's templates lives in an unnamed namespace, so the two builds' instantiations stay apart at link
// time instead of being merged into one.
#include "BoostDijkstra.h"

// Boost 1.74's graph headers trip GCC 12's maybe-uninitialized analysis at -O2 and above.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths_no_color_map.hpp>
#include <cfloat>
#include <utility>

namespace boost_baseline {
namespace {

struct Weight {
    double value;
};
using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Weight>;
using Vertex = Graph::vertex_descriptor;

struct Less {
    bool operator()(double a, double b) const { return a < b; }
};
struct Plus {
    double operator()(double a, double b) const { return a + b; }
};

// Ends the search without an exception: once the destination is examined its distance is parked and
// read as infinite, and Boost's loop returns at its "nothing else reachable" check.
struct StopAtDestination : boost::default_dijkstra_visitor {
    Vertex dest;
    double* distance;
    double* parked;
    void examine_vertex(Vertex u, const Graph&) const {
        if (u == dest) {
            *parked = distance[u];
            distance[u] = DBL_MAX;
        }
    }
};

class Planner final : public CsrPlanner {
public:
    Planner(int nodeCount, const std::vector<Arc>& arcs) {
        std::vector<std::pair<Vertex, Vertex>> ends;
        std::vector<Weight> weights;
        ends.reserve(arcs.size());
        weights.reserve(arcs.size());
        for (const Arc& a : arcs) {
            ends.emplace_back(static_cast<Vertex>(a.from), static_cast<Vertex>(a.to));
            weights.push_back(Weight{a.weight});
        }
        graph_ = Graph(boost::edges_are_sorted, ends.begin(), ends.end(), weights.begin(),
                       static_cast<Graph::vertices_size_type>(nodeCount));
    }

    Path plan(int origin, int dest) const override {
        size_t n = boost::num_vertices(graph_);
        std::vector<Vertex> pred(n);
        std::vector<double> dist(n);
        auto o = static_cast<Vertex>(origin), d = static_cast<Vertex>(dest);
        double parked = DBL_MAX;
        boost::dijkstra_shortest_paths_no_color_map(
            graph_, o, pred.data(), dist.data(), boost::get(&Weight::value, graph_),
            boost::get(boost::vertex_index, graph_), Less{}, Plus{}, DBL_MAX, 0.0,
            StopAtDestination{{}, d, dist.data(), &parked});
        Path path{{}, parked};
        if (pred[d] == d || parked == DBL_MAX)
            return Path{{}, DBL_MAX};
        for (Vertex p = pred[d]; p != o; p = pred[p])
            path.nodes.push_back(static_cast<int>(p));
        path.nodes.push_back(origin);
        std::reverse(path.nodes.begin(), path.nodes.end());
        return path;
    }

private:
    Graph graph_;
};

}  // namespace

std::unique_ptr<CsrPlanner> SG_BOOST_FACTORY(int nodeCount, const std::vector<Arc>& arcs) {
    return std::make_unique<Planner>(nodeCount, arcs);
}

}  // namespace boost_baseline
