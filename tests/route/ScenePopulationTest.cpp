/*
 * Checks what populating a floor builds from its JSON: button regions, label anchors and road
 * nodes. The Building constructor loads the map data first and populates all floors afterwards, so
 * a test hands its data to the constructor and then only inspects the result. The data here goes
 * to floor 2, and the checks read it through that floor's PostionCompare and the child objects of
 * its grids.
 */
#include <gtest/gtest.h>

#include "RouteScene.h"
#include "engine/Collider2D.h"

namespace {

using routetest::Building;

TEST(ScenePopulation, ButtonsKeyedByRegionWithASecondButtonMarked) {
    const std::string buttons = R"({"datas": [
        {"regenuid": "R", "x": 1, "y": 2, "obstacles": [{"x": 1, "y": 2}, {"x": 3, "y": 2}, {"x": 3, "y": 4}]},
        {"regenuid": "R", "x": 5, "y": 5, "obstacles": []}]})";
    // Floor 2 gets one road point; the empty list before the buttons stands for its obstacles.
    Building b({}, {{"A", 0, 0, {}}}, {}, {}, buttons);
    PostionCompare* com = floorCompare(*b.floors->model(2));
    ASSERT_EQ(com->dicPos.size(), 2u);
    EXPECT_EQ(com->getMousePos("R"), engine::Vector3(1, 2, 0));
    // The second button with the same regenuid is stored under the key plus "^", so it does not
    // overwrite the first. Its empty outline does not keep it out.
    EXPECT_EQ(com->getMousePos("R^"), engine::Vector3(5, 5, 0));
    // An unknown key yields the zero vector, which a button placed at the origin would yield too.
    EXPECT_EQ(com->getMousePos("nothing"), engine::Vector3());
    engine::Transform* first = com->mTfGridBtn->find("R");
    ASSERT_NE(first, nullptr);
    auto* collider = first->gameObject().getComponent<engine::PolygonCollider2D>();
    ASSERT_NE(collider, nullptr);
    // Corners relative to the anchor; the corner at the anchor itself is (0, 0).
    std::vector<engine::Vector2> expected = {{0, 0}, {2, 0}, {2, 2}};
    // Stops here on a wrong count, since the loop indexes three corners. With the anchor at (1,
    // 2), the corner (3, 4) becomes (2, 2).
    ASSERT_EQ(collider->points().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(collider->points()[i].x, expected[i].x, 1e-5);
        EXPECT_NEAR(collider->points()[i].y, expected[i].y, 1e-5);
    }
}

TEST(ScenePopulation, LabelsWithoutANameMakeNoAnchor) {
    const std::string labels = R"({"datas": [
        {"regenuid": "P1", "x": 1, "y": 1, "name": "Desk"}, {"regenuid": "P2", "x": 2, "y": 2, "name": ""}]})";
    Building b({}, {{"A", 0, 0, {}}}, {}, {}, R"({"datas": []})", labels);
    PostionCompare* com = floorCompare(*b.floors->model(2));
    ASSERT_EQ(com->labelAnchors.size(), 1u);
    EXPECT_EQ(com->labelAnchors[0].regenuid, "P1");
    EXPECT_EQ(com->labelAnchors[0].tf->localPosition(), engine::Vector3(1, 1, 0));
    EXPECT_FLOAT_EQ(com->labelAnchors[0].tf->localScale().x, 0.019f);
    // Counts the scene objects as well as the list, so a skipped label must not leave an object
    // behind.
    EXPECT_EQ(com->mTfGridWen->childCount(), 1);
}

TEST(ScenePopulation, NodesStandAtTheirMapPointsAndFloorsPopulateOnce) {
    Building b({}, {{"A", 0.5f, 0.25f, {}}, {"B", 2, 3, {}}}, {});
    PostionCompare* com = floorCompare(*b.floors->model(2));
    EXPECT_EQ(com->mTfGrid->find("B")->localPosition(), engine::Vector3(2, 3, 0));
    // Showing the floor again creates nothing new.
    b.floors->show(2);
    // Leaving the floor and coming back must not populate it again either.
    b.floors->show(1);
    b.floors->show(2);
    EXPECT_EQ(com->mTfGrid->childCount(), 2);
    // The node registry is separate from the grid's children, so it is checked for duplicates on
    // its own.
    EXPECT_EQ(RoadNodeUtil::nodes(2).size(), 2u);
}

}  // namespace
