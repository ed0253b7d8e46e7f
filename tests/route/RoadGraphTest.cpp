/*
 * Checks how map points become planner nodes: one node per point in point order, one edge per
 * written link, each weighed by calibrated scene distance. Points come either from loaded floor
 * data or straight from a vector, and planning over the loaded floors follows duplicate marking,
 * because ids must be unique by then.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/RunState.h"
#include "map/Calibration.h"
#include "map/MilliCalibration.h"
#include "map/MapUtil.h"
#include "route/RoadGraph.h"

namespace {

// Loaded points and the shared calibration outlive a test, so the run state is reset on both sides
// of each one.
class RoadGraphTest : public testing::Test {
protected:
    void SetUp() override { engine::resetRunState(); }
    void TearDown() override { engine::resetRunState(); }
};

using maptest::setMilliCalibration;

//   A(0,0) --5-- B(3,4)      A links B and Q (no such point); B links A; a second A sits at (1,0).
const char* kFloor1 = R"({"datas": [
  {"name": "A", "x": 0, "y": 0, "links": ["B", "Q"], "floor": 1, "localState": 3},
  {"name": "B", "x": 0.003, "y": 0.004, "links": ["A"], "floor": 1, "localState": 0},
  {"name": "A", "x": 0.001, "y": 0, "links": [], "floor": 1}
]})";

TEST_F(RoadGraphTest, LoadedFloorBecomesPlannerNodesWeighedBySceneDistance) {
    setMilliCalibration();
    MapUtil::InitPointData(kFloor1, "{}", "{}");
    MapUtil::markDuplicateNames(1);  // as the scene population does; ids must be unique to plan
    auto nodes = buildRoadGraph(1);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[2].ID(), "A*");
    ASSERT_EQ(nodes[0].EdgeList().size(), 2u);
    // A link to a name that no point carries still becomes an edge, in its written place.
    EXPECT_EQ(nodes[0].EdgeList()[1].EndNodeID, "Q");
    EXPECT_NEAR(nodes[0].EdgeList()[0].Weight, 5.0, 1e-4);
    auto plan = NavigationUtil::Paln(nodes, "B", "A");
    // The passed ids include the start but not the end.
    EXPECT_EQ(plan.getPassedNodeIDs(), (std::vector<std::string>{"B"}));
    EXPECT_NEAR(plan.getWeight(), 5.0, 1e-4);
    EXPECT_TRUE(buildRoadGraph(4).empty());
}

TEST_F(RoadGraphTest, WeighsLinksToTheFirstOfARepeatedName) {
    setMilliCalibration();
    std::vector<PointJson> points(3);
    points[0] = {"A", 0, 0, {"B", "B", "none"}, 1, 3, {}};
    points[1] = {"B", 0.003, 0.004, {}, 1, 3, {}};
    points[2] = {"B", 0.006, 0.008, {}, 1, 3, {}};
    auto nodes = buildRoadGraph(points, Calibration::shared());
    ASSERT_EQ(nodes[0].EdgeList().size(), 3u);
    // The first B is at scene (3,4), so the weight is 5; the second, at (6,8), would give 10. A
    // link written twice gives two edges.
    EXPECT_NEAR(nodes[0].EdgeList()[0].Weight, 5.0, 1e-4);
    EXPECT_NEAR(nodes[0].EdgeList()[1].Weight, 5.0, 1e-4);
    // With no point to measure to, the weight is exactly 0.
    EXPECT_EQ(nodes[0].EdgeList()[2].Weight, 0);
    EXPECT_EQ(nodes[2].ID(), "B");
}

// Every floor of the building that ships with the app becomes a plannable road graph.
TEST_F(RoadGraphTest, SampleBuildingFloorsArePlannable) {
    auto folder = MapUtil::defaultMapFolder();
    if (!std::filesystem::exists(folder / "points_1.json"))
        GTEST_SKIP() << "no sample building in " << folder;
    MapUtil::loadFolder(folder);
    for (int floor = 1; floor <= 3; ++floor) {
        SCOPED_TRACE("floor " + std::to_string(floor));
        MapUtil::markDuplicateNames(floor);
        auto nodes = buildRoadGraph(floor);
        // The graph is built once from the nodes and handed to the planner, instead of the node
        // list used above.
        NavigationUtil::Graph graph(nodes);  // ids unique after the duplicate mark
        auto plan = NavigationUtil::Paln(graph, nodes.front().ID(), nodes.back().ID());
        EXPECT_TRUE(plan.reached()) << nodes.front().ID() << " -> " << nodes.back().ID();
        EXPECT_GT(plan.getWeight(), 0);
    }
}

}  // namespace
