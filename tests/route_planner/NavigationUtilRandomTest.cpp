#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "LiteralPlanner.h"
#include "route/planner/NavigationUtil.h"

namespace {

using Node = NavigationUtil::Node;

// A random floor: few distinct weights (many equal-cost paths), zero weights of both signs, repeated
// edges, self loops, edges back to any node including the origin, edges to ids not in the list, and
// nodes nobody links to.
// Built by appending: g++ 12 misreads "N" + std::to_string(i) as an overlapping copy.
std::string nodeId(char prefix, int i) {
    std::string id(1, prefix);
    id += std::to_string(i);
    return id;
}

std::vector<Node> randomGraph(std::mt19937& rng) {
    std::uniform_int_distribution<int> sizeDist(1, 40);
    int n = sizeDist(rng);
    std::vector<Node> nodes;
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), rng);  // ids not in list order
    for (int i : order)
        nodes.emplace_back(nodeId('N', i));

    const double weights[] = {0, 1, -0.0, 2, 3, 0.1, 0.2, 0.3, 0.7, 1.5};
    std::uniform_int_distribution<int> degree(0, 5);
    std::uniform_int_distribution<int> pick(0, n - 1);
    std::uniform_int_distribution<int> pickWeight(0, 9);
    std::uniform_real_distribution<double> anyWeight(0, 4);
    std::uniform_int_distribution<int> coin(0, 99);
    for (auto& node : nodes) {
        int d = degree(rng);
        for (int k = 0; k < d; ++k) {
            int roll = coin(rng);
            std::string to = roll < 8 ? nodeId('X', pick(rng)) : nodes[static_cast<size_t>(pick(rng))].ID();
            double w = roll % 3 == 0 ? anyWeight(rng) : weights[pickWeight(rng)];
            node.addEdge(to, w);
            if (coin(rng) < 15)
                node.addEdge(to, coin(rng) < 50 ? w : weights[pickWeight(rng)]);
        }
    }
    return nodes;
}

TEST(NavigationUtilRandom, MatchesReferenceOnRandomGraphs) {
    int reachedMultiHop = 0;
    int queries = 0;
    int unmended = 0;
    for (unsigned seed = 1; seed <= 250; ++seed) {
        std::mt19937 rng(seed);
        auto nodes = randomGraph(rng);
        std::vector<const Node*> pointers;
        for (const auto& n : nodes)
            pointers.push_back(&n);
        NavigationUtil::Graph compiled(nodes);
        std::uniform_int_distribution<size_t> pick(0, nodes.size() - 1);

        for (int q = 0; q < 12; ++q) {
            const std::string& origin = nodes[pick(rng)].ID();
            std::string dest = q == 0 ? "X0" : nodes[pick(rng)].ID();
            auto expected = literal::Paln(nodes, origin, dest, literal::Mode::Mended);
            SCOPED_TRACE("seed " + std::to_string(seed) + " " + origin + " -> " + dest);
            for (const auto& got :
                 {NavigationUtil::Paln(nodes, origin, dest), NavigationUtil::Paln(pointers, origin, dest),
                  NavigationUtil::Paln(compiled, origin, dest)}) {
                ASSERT_EQ(got.getPassedNodeIDs(), expected.getPassedNodeIDs());
                ASSERT_EQ(got.getWeight(), expected.getWeight());
            }
            // Where the origin lists no link twice the mend changes nothing: the result is the
            // reference exactly as first written.
            const Node& originNode =
                *std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.ID() == origin; });
            std::vector<std::string> ends;
            for (const auto& e : originNode.EdgeList())
                ends.push_back(e.EndNodeID);
            std::sort(ends.begin(), ends.end());
            if (std::adjacent_find(ends.begin(), ends.end()) == ends.end()) {
                auto asWritten = literal::Paln(nodes, origin, dest, literal::Mode::AsWritten);
                ASSERT_EQ(asWritten.getPassedNodeIDs(), expected.getPassedNodeIDs());
                ASSERT_EQ(asWritten.getWeight(), expected.getWeight());
                ++unmended;
            }
            ++queries;
            if (expected.getPassedNodeIDs().size() >= 2)
                ++reachedMultiHop;
        }
    }
    // The generator must produce real routes, or the comparison above proves little.
    EXPECT_GT(reachedMultiHop, queries / 5);
    EXPECT_GT(unmended, queries / 2);
}

}  // namespace
