/*
 * Checks the pop order of a heap whose entries are node numbers with weights that can be lowered
 * while they wait. The smallest weight comes out first, and equal weights come out by lower node
 * number. A table covers single rules with all pushes made before the first pop; a random test
 * then mixes pushes, decreases and pops and compares each pop with a plain scan.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "route/planner/IndexedHeap.h"

namespace {

struct Push {
    int node;
    double weight;
};

struct HeapCase {
    const char* name;
    size_t nodes;
    std::vector<Push> pushes;  // a node pushed again is a decrease
    std::vector<int> popOrder;
};

// In the tie case node 2 drops from 5 to 1 and meets node 0 at 1; node 0 goes first by number, and
// node 1 follows with 3. Negative zero must equal zero, so node 1 precedes node 2 by number and
// not by sign.
const std::vector<HeapCase> kHeapCases = {
    {"by weight", 4, {{0, 3}, {1, 1}, {2, 2}, {3, 0.5}}, {3, 1, 2, 0}},
    {"equal weights by position", 5, {{4, 1}, {2, 1}, {3, 1}, {0, 1}}, {0, 2, 3, 4}},
    {"decrease moves a node up", 3, {{0, 1}, {1, 2}, {2, 3}, {2, 0.5}}, {2, 0, 1}},
    {"decrease to a tie goes by position", 3, {{0, 1}, {2, 5}, {1, 3}, {2, 1}}, {0, 2, 1}},
    {"zero and negative zero are one weight", 3, {{2, 0.0}, {1, -0.0}, {0, 0.25}}, {1, 2, 0}},
    {"tiny and huge weights", 3, {{0, 1e300}, {1, 5e-324}, {2, 1.0}}, {1, 2, 0}},
};

TEST(IndexedHeap, PopOrder) {
    for (const auto& c : kHeapCases) {
        SCOPED_TRACE(c.name);
        IndexedHeap heap(c.nodes);
        for (const auto& p : c.pushes)
            heap.pushOrDecrease(p.node, p.weight);
        std::vector<int> order;
        // Draining the heap also shows that a decrease moves the existing entry: a second entry
        // for the node would make the order too long.
        while (!heap.empty())
            order.push_back(heap.pop());
        EXPECT_EQ(order, c.popOrder);
    }
}

// As a search uses it: pops interleaved with pushes and decreases that never go below the last popped
// weight. Checked against a scan for the first strictly smallest weight among the waiting nodes.
TEST(IndexedHeap, MatchesScanUnderSearchUse) {
    std::mt19937 rng(3);
    for (int round = 0; round < 200; ++round) {
        const size_t n = 1 + rng() % 60;
        IndexedHeap heap(n);
        // The marker works because offered weights start at 0 and never become negative.
        std::vector<double> weight(n, -1);  // -1: never pushed
        std::vector<bool> popped(n, false);
        double floor = 0;
        // Drops nodes already popped and weights that are not lower, so the heap is never asked to
        // raise a weight. Since a popped node cannot return, the loop below ends after at most n
        // pops.
        auto offer = [&](int node) {
            if (popped[static_cast<size_t>(node)])
                return;
            // Adds 0 to 2.5 in steps of a half, which doubles hold exactly, so equal weights are
            // truly equal.
            double w = floor + static_cast<double>(rng() % 6) * 0.5;  // few values: many ties
            double& known = weight[static_cast<size_t>(node)];
            if (known < 0 || w < known) {
                known = w;
                heap.pushOrDecrease(node, w);
            }
        };
        for (int k = 0; k < 3; ++k)
            offer(static_cast<int>(rng() % n));
        while (!heap.empty()) {
            int expected = -1;
            // The strict comparison keeps the first index among equals, which is the heap's own
            // tie rule.
            for (size_t i = 0; i < n; ++i) {
                if (!popped[i] && weight[i] >= 0 &&
                    (expected < 0 || weight[i] < weight[static_cast<size_t>(expected)]))
                    expected = static_cast<int>(i);
            }
            int got = heap.pop();
            ASSERT_EQ(got, expected) << "round " << round;
            popped[static_cast<size_t>(got)] = true;
            // Must be set before the next offers, which build their weights on it.
            floor = weight[static_cast<size_t>(got)];
            for (int k = 0, extra = static_cast<int>(rng() % 4); k < extra; ++k)
                offer(static_cast<int>(rng() % n));
        }
    }
}

}  // namespace
