#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "LiteralPlanner.h"
#include "route/planner/NavigationUtil.h"

namespace {

using Node = NavigationUtil::Node;

struct Link {
    std::string from, to;
    double weight;
};

// Nodes in the given order, edges added in the given order.
std::vector<Node> graph(const std::vector<std::string>& ids, const std::vector<Link>& links) {
    std::vector<Node> nodes;
    for (const auto& id : ids)
        nodes.emplace_back(id);
    for (const auto& l : links) {
        for (auto& n : nodes) {
            if (n.ID() == l.from)
                n.addEdge(l.to, l.weight);
        }
    }
    return nodes;
}

struct PlanCase {
    const char* name;
    std::vector<std::string> ids;
    std::vector<Link> links;
    std::string origin, dest;
    std::vector<std::string> expectIds;
    double expectWeight;
};

void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.name;
}

//   A --1--> B --1--> C --1--> D
//    \--4---------->/         ^
//              B -----5-------/
const std::vector<std::string> kABCD = {"A", "B", "C", "D"};
const std::vector<Link> kExample = {
    {"A", "B", 1}, {"A", "C", 4}, {"B", "C", 1}, {"C", "D", 1}, {"B", "D", 5}};
constexpr double U = NavigationUtil::kUnreached;

const std::vector<PlanCase> kCases = {
    {"worked example", kABCD, kExample, "A", "D", {"A", "B", "C"}, 3},
    {"adjacent destination", kABCD, kExample, "A", "B", {"A"}, 1},
    {"origin without edges", kABCD, {{"B", "C", 1}}, "A", "C", {}, U},
    {"unreachable destination", kABCD, {{"A", "B", 1}, {"C", "D", 1}}, "A", "D", {}, U},
    {"destination is origin", kABCD, kExample, "A", "A", {}, U},
    {"destination not in list", kABCD, kExample, "A", "Z", {}, U},
    // A->B->D and A->C->D both cost 2: B settles first (list order), C's path is not strictly lighter.
    {"equal cost: first found stays",
     kABCD,
     {{"A", "B", 1}, {"A", "C", 1}, {"B", "D", 1}, {"C", "D", 1}},
     "A",
     "D",
     {"A", "B"},
     2},
    // Same graph with C listed before B: now C settles first and its path stays.
    {"equal cost follows list order",
     {"A", "C", "B", "D"},
     {{"A", "B", 1}, {"A", "C", 1}, {"B", "D", 1}, {"C", "D", 1}},
     "A",
     "D",
     {"A", "C"},
     2},
    {"edge back to origin ignored",
     kABCD,
     {{"A", "B", 1}, {"B", "A", 0}, {"B", "C", 1}},
     "A",
     "C",
     {"A", "B"},
     2},
    {"edge to missing id ignored", kABCD, {{"A", "X", 0}, {"A", "B", 2}, {"B", "X", 0}}, "A", "B", {"A"}, 2},
    {"zero weights", kABCD, {{"A", "B", 0}, {"B", "C", 0}, {"C", "D", 0}, {"A", "D", 0}}, "A", "D", {"A"}, 0},
    {"lighter path through more nodes",
     kABCD,
     {{"A", "D", 10}, {"A", "B", 1}, {"B", "C", 1}, {"C", "D", 1}},
     "A",
     "D",
     {"A", "B", "C"},
     3},
    // B improves from infinity to exactly the unreached weight: it is never settled, so D keeps its
    // infinite origin edge.
    {"a node at the unreached weight is never settled",
     {"A", "C", "B", "D"},
     {{"A", "B", INFINITY}, {"A", "D", INFINITY}, {"A", "C", 1}, {"C", "B", U}, {"B", "D", 0}},
     "A",
     "D",
     {"A"},
     INFINITY},
};

class PlanTable : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanTable, PlannerAndReferenceAgree) {
    const PlanCase& c = GetParam();
    auto nodes = graph(c.ids, c.links);
    auto planned = NavigationUtil::Paln(nodes, c.origin, c.dest);
    EXPECT_EQ(planned.getPassedNodeIDs(), c.expectIds);
    EXPECT_EQ(planned.getWeight(), c.expectWeight);

    NavigationUtil::Graph compiled(nodes);
    auto fromGraph = NavigationUtil::Paln(compiled, c.origin, c.dest);
    EXPECT_EQ(fromGraph.getPassedNodeIDs(), c.expectIds);
    EXPECT_EQ(fromGraph.getWeight(), c.expectWeight);

    // The reference algorithm gives the same on these graphs (none has a repeated origin edge).
    auto reference = literal::Paln(nodes, c.origin, c.dest);
    EXPECT_EQ(reference.getPassedNodeIDs(), c.expectIds);
    EXPECT_EQ(reference.getWeight(), c.expectWeight);
}

INSTANTIATE_TEST_SUITE_P(NavigationUtil, PlanTable, testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n) {
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return n;
});

TEST(NavigationUtil, RepeatedOriginEdgeListsOriginOnceWithLightestWeight) {
    // The reference as first written lists A twice (a zero-length first segment) and keeps the later
    // edge's weight even when it is heavier.
    for (auto [first, second] : {std::pair{2.0, 1.0}, std::pair{1.0, 2.0}}) {
        auto nodes = graph({"A", "B", "C"}, {{"A", "B", first}, {"A", "B", second}, {"B", "C", 1}});
        auto quirk = literal::Paln(nodes, "A", "B", literal::Mode::AsWritten);
        EXPECT_EQ(quirk.getPassedNodeIDs(), (std::vector<std::string>{"A", "A"}));
        EXPECT_EQ(quirk.getWeight(), second);

        auto toB = NavigationUtil::Paln(nodes, "A", "B");
        EXPECT_EQ(toB.getPassedNodeIDs(), (std::vector<std::string>{"A"}));
        EXPECT_EQ(toB.getWeight(), 1.0);
        auto toC = NavigationUtil::Paln(nodes, "A", "C");
        EXPECT_EQ(toC.getPassedNodeIDs(), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(toC.getWeight(), 2.0);
    }
}

TEST(NavigationUtil, MissingOriginFailsWithItsMessage) {
    auto nodes = graph(kABCD, kExample);
    try {
        NavigationUtil::Paln(nodes, "Q", "D");
        FAIL() << "no error";
    } catch (const NavigationUtil::PlanError& e) {
        EXPECT_STREQ(e.what(), "The origin node is not exist !");
    }
    NavigationUtil::Graph compiled(nodes);
    EXPECT_THROW(NavigationUtil::Paln(compiled, "Q", "D"), NavigationUtil::PlanError);
}

TEST(NavigationUtil, RepeatedIdsAreRejected) {
    // Also when the repeated id is the origin's: the list would not say which node starts the plan.
    for (const char* origin : {"A", "B"}) {
        auto nodes = graph({"A", "B", "A"}, {{"A", "B", 1}});
        EXPECT_THROW(NavigationUtil::Paln(nodes, origin, "B"), NavigationUtil::PlanError) << origin;
    }
    EXPECT_THROW(NavigationUtil::Graph(graph({"A", "B", "B"}, {})), NavigationUtil::PlanError);
}

TEST(NavigationUtil, NegativeOrNanWeightIsRejected) {
    for (double w : {-1.0, std::nan("")}) {
        auto nodes = graph({"A", "B"}, {{"A", "B", w}});
        EXPECT_THROW(NavigationUtil::Paln(nodes, "A", "B"), NavigationUtil::PlanError);
        EXPECT_THROW(NavigationUtil::Graph{nodes}, NavigationUtil::PlanError);
    }
}

TEST(NavigationUtil, PointerListPlansLikeValueList) {
    auto nodes = graph(kABCD, kExample);
    std::vector<const Node*> pointers;
    for (const auto& n : nodes)
        pointers.push_back(&n);
    auto r = NavigationUtil::Paln(pointers, "A", "D");
    EXPECT_EQ(r.getPassedNodeIDs(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(r.getWeight(), 3);
    EXPECT_EQ(NavigationUtil::Graph(pointers).indexOf("C"), 2);
}

}  // namespace
