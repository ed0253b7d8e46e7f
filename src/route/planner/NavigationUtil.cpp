#include "route/planner/NavigationUtil.h"

#include "route/planner/IndexedHeap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

const NavigationUtil::Node& nodeAt(const std::vector<NavigationUtil::Node>& list, size_t i) {
    return list[i];
}
const NavigationUtil::Node& nodeAt(const std::vector<const NavigationUtil::Node*>& list, size_t i) {
    return *list[i];
}

[[noreturn, gnu::noinline, gnu::cold]] void failWeight(const NavigationUtil::Node& from,
                                                       const NavigationUtil::Edge& e) {
    throw NavigationUtil::PlanError("edge " + from.ID() + " -> " + e.EndNodeID + " has weight " +
                                    std::to_string(e.Weight) + "; weights must be 0 or more");
}

// Negative and NaN weights would break the settling order.
inline void checkWeight(const NavigationUtil::Node& from, const NavigationUtil::Edge& e) {
    if (!(e.Weight >= 0)) [[unlikely]]
        failWeight(from, e);
}

std::string duplicateMessage(std::string_view id) {
    return "node id \"" + std::string(id) + "\" appears twice in the node list";
}

// Search state over node positions. The heap pops by (weight, position), so the settling order equals
// a scan of the list that takes the first strictly smallest weight.
class Search {
public:
    // The origin weighs 0, so no edge back to it is ever an improvement.
    Search(size_t n, int origin)
        : weight_(n, NavigationUtil::kUnreached), pred_(n, -1), heap_(n), origin_(origin) {
        weight_[static_cast<size_t>(origin)] = 0;
    }

    // Origin edges: each reached node starts with the origin as its only passed id; of several edges to
    // one node the lightest counts.
    void seed(int to, double w) {
        if (to < 0 || to == origin_)
            return;
        size_t t = static_cast<size_t>(to);
        if (pred_[t] < 0) {
            weight_[t] = w;
            pred_[t] = origin_;
            seeded_.push_back(to);
        } else if (w < weight_[t]) {
            weight_[t] = w;
        }
    }
    void pushSeeds() {
        for (int i : seeded_) {
            if (weight_[static_cast<size_t>(i)] < NavigationUtil::kUnreached)
                heap_.pushOrDecrease(i, weight_[static_cast<size_t>(i)]);
        }
    }

    // Next node to settle, or -1.
    int pop() { return heap_.empty() ? -1 : heap_.pop(); }

    // An improvement never reaches a settled node: weights are 0 or more and nodes settle in increasing
    // weight. One to the unreached weight itself (from an infinite origin edge) is kept but never
    // settled, as the scan never picks that weight.
    void relax(int cur, int to, double w) {
        size_t t = static_cast<size_t>(to);
        double nw = weight_[static_cast<size_t>(cur)] + w;
        if (weight_[t] > nw) {
            weight_[t] = nw;
            pred_[t] = cur;
            if (nw < NavigationUtil::kUnreached)
                heap_.pushOrDecrease(to, nw);
        }
    }

    // The passed ids, built once by walking the predecessors back to the origin.
    template <class IdOf>
    NavigationUtil::RoutePlanResult result(int dest, IdOf&& idOf) const {
        std::vector<int> chain;
        for (int p = pred_[static_cast<size_t>(dest)]; p >= 0 && chain.size() < weight_.size();
             p = pred_[static_cast<size_t>(p)]) {
            chain.push_back(p);
            if (p == origin_)
                break;
        }
        std::vector<std::string> ids;
        ids.reserve(chain.size());
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            ids.push_back(idOf(*it));
        return {std::move(ids), weight_[static_cast<size_t>(dest)]};
    }

private:
    std::vector<double> weight_;
    std::vector<int> pred_;
    IndexedHeap heap_;
    std::vector<int> seeded_;
    int origin_;
};

// Positions of the ids of one node list, in an open-addressing table over the list's own strings: one
// plan indexes every id once, so a node-per-allocation map would cost more than the search itself.
template <class List>
class IdIndex {
public:
    explicit IdIndex(const List& list) : list_(list) {
        size_t capacity = 16;
        while (capacity < list.size() * 2)
            capacity *= 2;
        mask_ = capacity - 1;
        slots_.assign(capacity, Slot{0, -1});
        for (size_t i = 0; i < list.size(); ++i) {
            std::string_view id = nodeAt(list, i).ID();
            uint32_t h = hash(id);
            size_t k = h & mask_;
            for (; slots_[k].index >= 0; k = (k + 1) & mask_) {
                if (slots_[k].hash == h && idAt(slots_[k].index) == id)
                    throw NavigationUtil::PlanError(duplicateMessage(id));
            }
            slots_[k] = Slot{h, static_cast<int>(i)};
        }
    }

    // Position of the id, or -1.
    int find(std::string_view id) const {
        uint32_t h = hash(id);
        for (size_t k = h & mask_; slots_[k].index >= 0; k = (k + 1) & mask_) {
            if (slots_[k].hash == h && idAt(slots_[k].index) == id)
                return slots_[k].index;
        }
        return -1;
    }

private:
    struct Slot {
        uint32_t hash;
        int index;
    };

    // Eight bytes per multiply: ids are short, and a byte-serial hash would dominate the lookups.
    static uint32_t hash(std::string_view s) {
        uint64_t h = s.size() * 0x9e3779b97f4a7c15ull;
        const char* p = s.data();
        size_t n = s.size();
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
            h ^= h >> 31;
        }
        uint64_t tail = 0;
        for (size_t i = 0; i < n; ++i)
            tail |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
        h = (h ^ tail) * 0x94d049bb133111ebull;
        h ^= h >> 32;
        return static_cast<uint32_t>(h);
    }

    std::string_view idAt(int i) const { return nodeAt(list_, static_cast<size_t>(i)).ID(); }

    const List& list_;
    size_t mask_ = 0;
    std::vector<Slot> slots_;
};

template <class List>
NavigationUtil::RoutePlanResult planList(const List& nodeList, std::string_view originID,
                                         std::string_view destID) {
    IdIndex<List> index(nodeList);
    int origin = index.find(originID);
    if (origin < 0)
        throw NavigationUtil::PlanError(NavigationUtil::kOriginMissing);
    int dest = index.find(destID);
    if (dest < 0 || dest == origin)
        return {};

    auto lookup = [&](std::string_view id) { return index.find(id); };
    Search search(nodeList.size(), origin);
    const NavigationUtil::Node& originNode = nodeAt(nodeList, static_cast<size_t>(origin));
    for (const auto& e : originNode.EdgeList()) {
        checkWeight(originNode, e);
        search.seed(lookup(e.EndNodeID), e.Weight);
    }
    search.pushSeeds();
    for (int cur = search.pop(); cur >= 0 && cur != dest; cur = search.pop()) {
        const NavigationUtil::Node& node = nodeAt(nodeList, static_cast<size_t>(cur));
        for (const auto& e : node.EdgeList()) {
            checkWeight(node, e);
            if (int to = lookup(e.EndNodeID); to >= 0)
                search.relax(cur, to, e.Weight);
        }
    }
    return search.result(dest, [&](int i) { return nodeAt(nodeList, static_cast<size_t>(i)).ID(); });
}

}  // namespace

template <class List>
void NavigationUtil::Graph::build(const List& nodeList) {
    size_t n = nodeList.size();
    ids_.reserve(n);
    index_.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string& id = nodeAt(nodeList, i).ID();
        if (!index_.emplace(id, static_cast<int>(i)).second)
            throw PlanError(duplicateMessage(id));
        ids_.push_back(id);
    }
    edgeBegin_.reserve(n + 1);
    edgeBegin_.push_back(0);
    for (size_t i = 0; i < n; ++i) {
        const Node& node = nodeAt(nodeList, i);
        for (const auto& e : node.EdgeList()) {
            checkWeight(node, e);
            int to = indexOf(e.EndNodeID);
            if (to < 0)
                continue;
            edgeTo_.push_back(to);
            edgeWeight_.push_back(e.Weight);
        }
        edgeBegin_.push_back(static_cast<int>(edgeTo_.size()));
    }
}

NavigationUtil::Graph::Graph(const std::vector<Node>& nodeList) {
    build(nodeList);
}
NavigationUtil::Graph::Graph(const std::vector<const Node*>& nodeList) {
    build(nodeList);
}

int NavigationUtil::Graph::indexOf(std::string_view id) const {
    auto it = index_.find(id);
    return it == index_.end() ? -1 : it->second;
}

NavigationUtil::RoutePlanResult NavigationUtil::Paln(const std::vector<Node>& nodeList,
                                                     std::string_view originID, std::string_view destID) {
    return planList(nodeList, originID, destID);
}

NavigationUtil::RoutePlanResult NavigationUtil::Paln(const std::vector<const Node*>& nodeList,
                                                     std::string_view originID, std::string_view destID) {
    return planList(nodeList, originID, destID);
}

NavigationUtil::RoutePlanResult NavigationUtil::Paln(const Graph& graph, std::string_view originID,
                                                     std::string_view destID) {
    int origin = graph.indexOf(originID);
    if (origin < 0)
        throw PlanError(kOriginMissing);
    int dest = graph.indexOf(destID);
    if (dest < 0 || dest == origin)
        return {};

    // The edge arrays are read through local pointers: the compiler cannot prove the search's stores
    // leave the graph's vectors alone, and would reload them for every edge.
    const int* begin = graph.edgeBegin_.data();
    const int* to = graph.edgeTo_.data();
    const double* weight = graph.edgeWeight_.data();
    Search search(graph.size(), origin);
    for (int k = begin[origin]; k < begin[origin + 1]; ++k)
        search.seed(to[k], weight[k]);
    search.pushSeeds();
    for (int cur = search.pop(); cur >= 0 && cur != dest; cur = search.pop()) {
        for (int k = begin[cur], end = begin[cur + 1]; k < end; ++k)
            search.relax(cur, to[k], weight[k]);
    }
    return search.result(dest, [&](int i) { return graph.id(i); });
}
