// The map scene controller: floor models under the tilt node, the place list, floor switches and
// the 2D/3D tilt.
#include "app/AppFixture.h"
#include "scene/floor/FloorModel.h"

using namespace apptest;

// The floor number is read from label text with the F before or after it, or with no F at all.
TEST(MapManagerFloorText, FloorNumberOfAFloorText) {
    struct Case {
        const char* text;
        int floor;
    };
    // "F3" and "1" give their digits, and a doubled letter as in "2FF" still gives 2. "B1" gives 0
    // rather than 1, so a basement label cannot pass for the first floor, and the empty text gives
    // 0 as well.
    const Case cases[] = {{"2F", 2}, {"F3", 3}, {"1", 1}, {"12F", 12}, {"", 0}, {"B1", 0}, {"2FF", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(MapManager::getFloor(c.text), c.floor) << c.text;
}

TEST(MapManagerPlaceList, FirstEntryOfARegionWinsAndLabelsRefresh) {
    // The node table and the category map are static, so they are emptied here and again at the
    // end; entries left behind would mix with those of other tests.
    MapUtil::reset();
    MapManager::regionCategory.clear();
    int refreshes = 0;
    MapUtil::allNodes.push_back([&] { ++refreshes; });
    // Entries 7 and 8 share the region LZ1F002, and the checks below want the name, id, floor and
    // category of 7, the earlier one. Entry 9 carries no mapCategory.
    MapManager::takePlaceList(
        R"({"code":200,"data":[)"
        R"({"id":7,"name":"总服务台","img":"/i/7.png","regionUid":"LZ1F002","floor":"1F","mapCategory":{"type":"SERVICE_AREA"}},)"
        R"({"id":8,"name":"别名","img":"","regionUid":"LZ1F002","floor":"2F","mapCategory":{"type":"FEATURES_AREA"}},)"
        R"({"id":9,"name":"报告厅","img":"","regionUid":"LZ1F005","floor":"1F"}]})");
    EXPECT_EQ(MapUtil::strNodeName("LZ1F002"), "总服务台");
    const auto info = MapUtil::strNodeInfo("LZ1F002");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->mapId, 7);
    EXPECT_EQ(info->floor, 1);
    EXPECT_EQ(info->urlImg, "/i/7.png");
    EXPECT_TRUE(info->bFunc);
    EXPECT_EQ(MapManager::regionCategory["LZ1F002"], "SERVICE_AREA");
    EXPECT_FALSE(MapUtil::strNodeInfo("nowhere").has_value());
    // The label callback runs once for the whole list, not once for each of its three entries.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(MapManager::placeListBody(), R"({"categoryType":"ALL","name":""})");
    MapUtil::reset();
    MapManager::regionCategory.clear();
}

TEST_F(AppFixture, FloorModelsSitUnderTheTiltNodeWithTheirParts) {
    start();
    ASSERT_EQ(app.map->dicObjModel.size(), 3u);
    // Floors are keyed from 1, so key and marker floor can be compared directly.
    for (int f = 1; f <= 3; ++f) {
        engine::GameObject* model = app.map->dicObjModel[f].get();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->parent(), &app.map->mtfGrid->gameObject());
        EXPECT_EQ(model->transform().localPosition(), (engine::Vector3{0, 0, 0}));
        EXPECT_NE(model->transform().find("Pan"), nullptr);
        EXPECT_NE(floorCompare(*model), nullptr);
        EXPECT_EQ(floorMarker(*model)->floor, f);
    }
}

TEST_F(AppFixture, FloorSwitchShowsOneModelRerunsTheRouteHandlerAndKeepsObjectsInDefaultMode) {
    start();
    tapTab(ButtonList_Bottom::kMap);
    std::vector<int> switched;
    app.map->action_switch = [&](int f) { switched.push_back(f); };
    app.map->setFloor(3);
    // Setting the floor that is already shown still calls the handler, so the list ends up with 3
    // twice.
    app.map->setFloor(3);
    EXPECT_EQ(switched, (std::vector<int>{3, 3}));
    EXPECT_TRUE(app.map->dicObjModel[3]->activeSelf());
    EXPECT_FALSE(app.map->dicObjModel[1]->activeSelf());
    // In DEFAULT mode setFloor changes only the number: floor() becomes 1 while model 3 stays
    // active, and the handler is not called, so its count stays at 2.
    app.map->setMapEnum(MapEnum::DEFAULT);
    app.map->setFloor(1);
    EXPECT_EQ(app.map->floor(), 1);
    EXPECT_TRUE(app.map->dicObjModel[3]->activeSelf());
    EXPECT_EQ(switched.size(), 2u);
    // A floor with neither a model nor a view shows nothing.
    app.map->setMapEnum(MapEnum::THD);
    app.map->setFloor(7);
    EXPECT_EQ(app.map->shownModel(), nullptr);
}

TEST_F(AppFixture, TiltTurnsOverSevenTenthsOfASecondAndASecondSwitchTakesOver) {
    start();
    tapTab(ButtonList_Bottom::kMap);
    wait(1);
    engine::Transform& grid = *app.map->mtfGrid;
    EXPECT_NEAR(grid.localEulerAngles().x, 40, 0.1);
    app.map->setMapEnum(MapEnum::TWD);
    // Half of the 0.7 seconds takes the tilt halfway from 40 to 0, which is 20; the tolerance
    // covers a frame or so of movement.
    wait(0.35);
    const float half = grid.localEulerAngles().x;
    EXPECT_NEAR(half, 20, 1.5);
    app.map->setMapEnum(MapEnum::THD);
    // The turn back starts from the angle reached, about 20. An angle above that shows that the
    // turn to 0 no longer runs.
    wait(0.2);
    EXPECT_GT(grid.localEulerAngles().x, half);
    wait(0.6);
    EXPECT_NEAR(grid.localEulerAngles().x, 40, 0.1);
}

TEST_F(AppFixture, RoutePinsOfEveryFloorStandAgainstTheTiltAndLieFlatIn2D) {
    start();
    tapTab(ButtonList_Bottom::kMap);
    wait(1);
    // Euler angles read back in [0, 360): -40 is 320.
    const auto pinTilt = [](const engine::Handle<engine::Transform>& pin) {
        const float x = pin->localEulerAngles().x;
        return x > 180 ? x - 360 : x;
    };
    // Markers of all three floors are checked, because a floor switched to later must not show
    // pins left at the old tilt.
    const std::vector<PlayerControll*> markers = PlayerControll::All();
    ASSERT_EQ(markers.size(), 3u);
    for (PlayerControll* m : markers) {
        EXPECT_NEAR(pinTilt(m->mTfStart), -40, 0.1);
        EXPECT_NEAR(pinTilt(m->mTfEnd), -40, 0.1);
    }
    app.map->setMapEnum(MapEnum::TWD);
    wait(0.35);
    EXPECT_NEAR(pinTilt(markers[0]->mTfStart), -20, 1.5);
    // Together with the 0.35 seconds before, this makes 0.75, just past the end of the 0.7 second
    // turn.
    wait(0.4);
    for (PlayerControll* m : markers) {
        EXPECT_NEAR(pinTilt(m->mTfStart), 0, 0.1);
        EXPECT_NEAR(pinTilt(m->mTfEnd), 0, 0.1);
    }
}
