#pragma once

#include <cfloat>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// Finds the lightest path between two nodes of one floor's road network (directed, weighted edges).
///
/// Ties are broken like a linear-scan Dijkstra over the node list: among equal weights the node listed
/// first is settled first, and only a strictly lighter path replaces a known one. A heap keyed by
/// (weight, list position) gives that order in O((n + e) log n).
class NavigationUtil {
public:
    /// Weight of a node the search never reached.
    static constexpr double kUnreached = DBL_MAX;

    /// Thrown for an origin missing from the list, repeated ids, or an edge weight that is negative or NaN.
    class PlanError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// One directed edge.
    struct Edge {
        std::string StartNodeID;
        std::string EndNodeID;
        double Weight = 0;
    };

    /// A node with its outgoing edges, in the order they were added.
    class Node {
    public:
        explicit Node(std::string id) : iD(std::move(id)) {}
        const std::string& ID() const { return iD; }
        const std::vector<Edge>& EdgeList() const { return edgeList; }
        std::vector<Edge>& EdgeList() { return edgeList; }
        void addEdge(std::string endNodeID, double weight) {
            edgeList.push_back(Edge{iD, std::move(endNodeID), weight});
        }

    private:
        std::string iD;
        std::vector<Edge> edgeList;
    };

    /// The ids from the origin up to, not including, the destination, and the path's cost.
    class RoutePlanResult {
    public:
        RoutePlanResult() = default;
        RoutePlanResult(std::vector<std::string> passedNodeIDs, double weight)
            : passedNodeIDs(std::move(passedNodeIDs)), weight(weight) {}
        const std::vector<std::string>& getPassedNodeIDs() const { return passedNodeIDs; }
        void setPassedNodeIDs(std::vector<std::string> ids) { passedNodeIDs = std::move(ids); }
        double getWeight() const { return weight; }
        void setWeight(double w) { weight = w; }
        bool reached() const { return weight != kUnreached; }

        std::vector<std::string> passedNodeIDs;
        double weight = kUnreached;
    };

    /// A node list compiled once into index form (ids indexed, edges as positions), so that repeated
    /// plans over an unchanged floor skip the id lookups. Edges to ids not in the list are dropped.
    class Graph {
    public:
        Graph() = default;
        explicit Graph(const std::vector<Node>& nodeList);
        explicit Graph(const std::vector<const Node*>& nodeList);

        size_t size() const { return ids_.size(); }
        /// Position of the id in the node list, or -1.
        int indexOf(std::string_view id) const;
        const std::string& id(int index) const { return ids_[static_cast<size_t>(index)]; }

    private:
        friend class NavigationUtil;
        template <class List>
        void build(const List& nodeList);

        struct Hash {
            using is_transparent = void;
            size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
        };
        std::vector<std::string> ids_;
        std::unordered_map<std::string, int, Hash, std::equal_to<>> index_;
        std::vector<int> edgeBegin_;  // edges of node i: [edgeBegin_[i], edgeBegin_[i + 1])
        std::vector<int> edgeTo_;     // end node position
        std::vector<double> edgeWeight_;
    };

    /// Plans from originID to destID. The result holds no ids and kUnreached when the destination is
    /// not reached, is the origin itself, or is not in the list. Throws PlanError as described above.
    static RoutePlanResult Paln(const std::vector<Node>& nodeList, std::string_view originID,
                                std::string_view destID);
    static RoutePlanResult Paln(const std::vector<const Node*>& nodeList, std::string_view originID,
                                std::string_view destID);
    static RoutePlanResult Paln(const Graph& graph, std::string_view originID, std::string_view destID);

    static inline const char* const kOriginMissing = "The origin node is not exist !";
};
