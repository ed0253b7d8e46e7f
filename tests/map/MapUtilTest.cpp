/*
 * Checks the static map store: parsing the texts of each kind, looking points up by name, renaming
 * them, weighing edges and measuring routes. Texts go in through the Init calls, three at a time
 * with the position as the floor number, and come out through getters that return an empty list
 * for a floor without data. Points also feed a name index, which has to follow renames. All of
 * this is static state, so the fixture resets it around each test; edge weights also need the
 * shared calibration to be set first.
 */
#include <gtest/gtest.h>

#include "map/Calibration.h"
#include "map/MilliCalibration.h"
#include "map/MapUtil.h"

namespace {

class MapUtilTest : public testing::Test {
protected:
    void SetUp() override { MapUtil::reset(); }
    void TearDown() override { MapUtil::reset(); }
};

using maptest::setMilliCalibration;

// Holds the special cases the tests rely on: the name A twice, at indexes 0 and 2, a link to Q,
// which no record defines, and B at 3 and 4 thousandths from the first A.
const char* kFloor1 = R"({"datas": [
  {"name": "A", "x": 0, "y": 0, "links": ["B", "Q"], "floor": 1, "localState": 3},
  {"name": "B", "x": 0.003, "y": 0.004, "links": ["A"], "floor": 1, "localState": 0,
   "linkFloors": [{"floor": 2, "name": "B2"}]},
  {"name": "A", "x": 0.001, "y": 0, "links": [], "floor": 1}
]})";
const char* kFloor2 = R"({"datas": [{"name": "S12", "x": 1, "y": 2}]})";

TEST_F(MapUtilTest, LoadsEachFloorByFilePosition) {
    MapUtil::InitPointData(kFloor1, kFloor2, R"({"datas": []})");
    ASSERT_EQ(MapUtil::getPointNodes(1).size(), 3u);
    EXPECT_EQ(MapUtil::getPointNodes(1)[1].linkFloors.at(0).name, "B2");
    EXPECT_EQ(MapUtil::getPointNodes(1)[1].localState, 0);
    // The floor key is the text's position, not the records' floor field (S12 has none).
    ASSERT_EQ(MapUtil::getPointNodes(2).size(), 1u);
    EXPECT_EQ(MapUtil::getPointNodes(2)[0].floor, 0);
    EXPECT_TRUE(MapUtil::getPointNodes(3).empty());
    EXPECT_EQ(MapUtil::getPointNodes(2).at(0).name, "S12");
}

TEST_F(MapUtilTest, EachGetterDependsOnItsOwnKind) {
    MapUtil::InitPointData(kFloor1, kFloor2, "{}");
    EXPECT_TRUE(MapUtil::getPointNodes(4).empty());
    EXPECT_TRUE(MapUtil::getObstacles(2).empty());
    EXPECT_EQ(MapUtil::getPointNodes(2).size(), 1u);
    MapUtil::InitObstacleData(R"({"datas": [{"obstacles": [{"x": 1, "y": 2}, {"x": 3}]}]})", "{}", "{}");
    ASSERT_EQ(MapUtil::getObstacles(1).at(0).obstacles.size(), 2u);
    EXPECT_EQ(MapUtil::getObstacles(1)[0].obstacles[1].y, 0);  // missing key: zero
    EXPECT_TRUE(MapUtil::getBtnObstacles(1).empty());
    MapUtil::InitObstacleBtnData(R"({"datas": [{"regenuid": "R1", "x": 1, "y": 1, "obstacles": []}]})", "{}",
                                 "{}");
    MapUtil::InitObstacleWenData("{}", R"({"datas": [{"regenuid": "R2", "name": "Desk"}]})", "{}");
    EXPECT_EQ(MapUtil::getBtnObstacles(1).at(0).regenuid, "R1");
    EXPECT_EQ(MapUtil::getWenObstacles(2).at(0).name, "Desk");
}

TEST_F(MapUtilTest, SecondLoadOfAKindFailsAndKeepsTheFirst) {
    MapUtil::InitPointData(kFloor1, kFloor2, "{}");
    // All three texts are well formed, so the error can only come from the repeat. Had the second
    // load replaced the first, floor 1 would hold one point instead of three.
    EXPECT_THROW(MapUtil::InitPointData(kFloor2, kFloor2, kFloor2), MapDataError);
    EXPECT_EQ(MapUtil::getPointNodes(1).size(), 3u);
    EXPECT_DOUBLE_EQ(MapUtil::getItem("B", 1)->y, 0.004);  // the first load's index stays
}

TEST_F(MapUtilTest, MalformedTextIsAnErrorNamingKindAndFloorAndLoadsNothing) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"[1, 2]", "road points of floor 2"},
        {R"({"datas": [{"name": 5}]})", "name"},
        {R"({"datas": [{"x": "east"}]})", "x"},
        {"{\"datas\": [", "road points of floor 2"},
    };
    for (const auto& c : cases) {
        try {
            // The broken text goes in as the second argument, hence floor 2 in the expected
            // messages. Each failed load must leave the kind loadable, or the next case would
            // report a repeated load instead of its own error.
            MapUtil::InitPointData("{}", c.text, "{}");
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const MapDataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
        EXPECT_TRUE(MapUtil::getPointNodes(1).empty());
    }
    MapUtil::InitPointData(kFloor1, "{}", "{}");  // a failed load does not count as the one load
    EXPECT_EQ(MapUtil::getPointNodes(1).size(), 3u);
}

TEST_F(MapUtilTest, GetItemFindsTheFirstOfTwoAndFollowsRenames) {
    MapUtil::InitPointData(kFloor1, kFloor2, "{}");
    ASSERT_NE(MapUtil::getItem("A", 1), nullptr);
    EXPECT_EQ(MapUtil::getItem("A", 1)->x, 0);
    EXPECT_EQ(MapUtil::getItem("a", 1), nullptr);  // ordinal comparison
    EXPECT_EQ(MapUtil::getItem("A", 2), nullptr);
    EXPECT_EQ(MapUtil::getItem("A", 7), nullptr);

    MapUtil::markDuplicateNames(1);
    EXPECT_EQ(MapUtil::getPointNodes(1)[2].name, "A*");
    EXPECT_EQ(MapUtil::getItem("A*", 1)->x, 0.001);
    EXPECT_EQ(MapUtil::getItem("A", 1)->x, 0);

    // Renames keep the index in step: the old name loses the point, the new one gains it in file order.
    MapUtil::renamePoint(1, 0, "Z");
    EXPECT_EQ(MapUtil::getPointNodes(1)[0].name, "Z");  // the floor's one list is what was renamed
    EXPECT_EQ(MapUtil::getItem("A", 1), nullptr);
    EXPECT_EQ(MapUtil::getItem("Z", 1)->y, 0);
    // B takes the name that index 2 already carries. Lookup returns the first in file order, so A*
    // must move from the point at x 0.001 to this one at x 0.003, though it was named later.
    MapUtil::renamePoint(1, 1, "A*");
    EXPECT_EQ(MapUtil::getItem("A*", 1)->x, 0.003);  // index 1 now comes before index 2
    EXPECT_THROW(MapUtil::renamePoint(1, 9, "X"), std::out_of_range);
}

TEST_F(MapUtilTest, EdgeWeightsAreSceneDistancesAndZeroForMissingNames) {
    setMilliCalibration();
    MapUtil::InitPointData(kFloor1, kFloor2, "{}");
    const PointJson& a = MapUtil::getPointNodes(1)[0];
    EXPECT_NEAR(MapUtil::getDistence(a, "B", 1), 5.0f, 1e-4);  // (3, 4) scene units away
    // Q is listed in A's links but has no record, and B exists on floor 1 but not on floor 2. The
    // name is looked up on the floor passed in, and a miss weighs 0 instead of failing.
    EXPECT_EQ(MapUtil::getDistence(a, "Q", 1), 0);
    EXPECT_EQ(MapUtil::getDistence(a, "B", 2), 0);

}

// The duplicate mark walks the floor once; a step given to it sees each point right after its mark,
// so earlier points still see later duplicates under their first name.
TEST_F(MapUtilTest, DuplicateMarkSeesEachPointAfterItsMark) {
    MapUtil::InitPointData(R"({"datas": [{"name": "S"}, {"name": "T"}, {"name": "S"}, {"name": "U"}]})", "{}",
                           "{}");
    std::vector<std::string> seen;
    // The plus sign records whether S* can already be looked up. It is absent at indexes 0 and 1
    // and present from index 2 on, so the name index is updated before the step runs for the
    // marked point.
    MapUtil::markDuplicateNames(1, [&](std::size_t i, const PointJson& p) {
        seen.push_back(std::to_string(i) + p.name + (MapUtil::getItem("S*", 1) ? "+" : ""));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"0S", "1T", "2S*+", "3U+"}));
    // Comparing addresses shows that the lookup hands out the element of the floor's list itself,
    // not a copy.
    EXPECT_EQ(MapUtil::getItem("S*", 1), &MapUtil::getPointNodes(1)[2]);
    MapUtil::markDuplicateNames(1);  // with a name at most twice on a floor, a second walk changes nothing
    EXPECT_EQ(MapUtil::getPointNodes(1)[0].name, "S");
    EXPECT_EQ(MapUtil::getPointNodes(1)[2].name, "S*");
    MapUtil::markDuplicateNames(7);  // a floor without points
}

TEST(MapFiles, OneNameForEachKindAndFloor) {
    EXPECT_EQ(MapUtil::mapFileName(MapUtil::DataKind::Obstacles, 1), "obstacles_1.json");
    EXPECT_EQ(MapUtil::mapFileName(MapUtil::DataKind::Points, 2), "points_2.json");
    EXPECT_EQ(MapUtil::mapFileName(MapUtil::DataKind::Buttons, 3), "buttons_3.json");
    EXPECT_EQ(MapUtil::mapFileName(MapUtil::DataKind::Labels, 1), "labels_1.json");
    EXPECT_STREQ(MapUtil::kCalibrationFile, "calibration.json");
}

TEST_F(MapUtilTest, GetDistenceNeedsACalibration) {
    MapUtil::InitPointData(kFloor1, "{}", "{}");
    // B exists on floor 1, so the missing-name result of 0 does not apply and the absent
    // calibration is what throws.
    EXPECT_THROW(MapUtil::getDistence(MapUtil::getPointNodes(1)[0], "B", 1), std::logic_error);
}

TEST_F(MapUtilTest, RouteLengthInMetres) {
    // The depths 5 and -3 differ by 8, yet the result is 12 m, the length for 0.7786475 in x
    // alone: z does not count.
    EXPECT_FLOAT_EQ(MapUtil::getDis({0, 0, 5}, {0.7786475f, 0, -3}), 12.0f);
    MapUtil::nowFloor = 2;
    MapUtil::targetFloor = 3;
    float u = MapUtil::taDis;
    // taDis is the scene length that counts as 12 m, so two legs of u give 24. The floors in the
    // result come from nowFloor and targetFloor, set above.
    DisInfo three = MapUtil::getdisInfo({{0, 0, 0}, {u, 0, 0}, {2 * u, 0, 0}});
    EXPECT_EQ(three.dis, 24);
    EXPECT_EQ(three.now, 2);
    EXPECT_EQ(three.target, 3);
    EXPECT_EQ(MapUtil::getdisInfo({{5, 5, 0}}).dis, 0);
    // Truncated, not rounded: 1.9 scene units of route is 29.28 m.
    EXPECT_EQ(MapUtil::getdisInfo({{0, 0, 0}, {0, 1.9f, 0}}).dis, 29);

    // Without arguments the route comes from remainingRouteSource; while that is unset the length
    // is 0.
    EXPECT_EQ(MapUtil::getdisInfo().dis, 0);
    MapUtil::remainingRouteSource = [u] { return std::vector<engine::Vector3>{{0, 0, 0}, {0, u, 0}}; };
    EXPECT_EQ(MapUtil::getdisInfo().dis, 12);
}

TEST_F(MapUtilTest, PlaceNamesAndResetState) {
    MapUtil::dicNodeNames["R1"] = "Lending desk";
    EXPECT_EQ(MapUtil::strNodeName("R1"), "Lending desk");
    EXPECT_EQ(MapUtil::strNodeName("R9"), "");
    MapUtil::navigaEnum = NavigaEnum::Book;
    MapUtil::navigationJson = NavigationJson{"2FE0103", "Shelf", "", "", ""};
    MapUtil::bLineIng = true;
    MapUtil::reset();
    EXPECT_EQ(MapUtil::navigaEnum, NavigaEnum::Localtion);
    EXPECT_FALSE(MapUtil::navigationJson.has_value());
    EXPECT_FALSE(MapUtil::bLineIng);
    EXPECT_EQ(MapUtil::strNodeName("R1"), "");
}

}  // namespace
