// The visitor's marker on a drawn route: snapped to it, never going back along it, and while
// navigating the floor map turns with the route and the view follows.
#include <cstdio>

#include "app/AppFixture.h"
#include "mapview/MapLabels.h"
#include "mapview/ModelDragEvent.h"
#include "route/DrawLineManager.h"
#include "route/PostionCompare.h"
#include "scene/floor/FloorModel.h"

using namespace apptest;

namespace {

struct MarkerFixture : AppFixture {
    PlayerControll* marker = nullptr;
    PostionCompare* compare = nullptr;

    // The map shown, the visitor on floor 1, a straight route east along y = 0 from x = 0 to 2.
    void SetUp() override {
        AppFixture::SetUp();
        start();
        tapTab(ButtonList_Bottom::kMap);
        position(fix(0, 0));
        wait(0.6);
        engine::GameObject* model = app.map->dicObjModel[1].get();
        marker = floorMarker(*model);
        compare = floorCompare(*model);
        std::vector<engine::Transform*> route;
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* node = engine::GameObject::create("RoutePoint" + std::to_string(i), &compare->transform());
            node->transform().setLocalPosition({static_cast<float>(i), 0, 0});
            route.push_back(&node->transform());
        }
        app.routes->setRoads(route);
        app.routes->ShowRoad(LocalState::Normal, route);
        frames(2);
        ASSERT_TRUE(app.routes->ShowIng());
    }
    // The host message of a floor-1 scene point (the sample building: 60 survey units = 3.8932375).
    static std::string fix(float x, float y) {
        const double perUnit = 60.0 / 3.8932375;
        char text[80];
        std::snprintf(text, sizeof text, "%.6f&%.6f&1", 13100000 + x * perUnit, 4740000 + y * perUnit);
        return text;
    }
    engine::Vector3 at() { return marker->transform().localPosition(); }
};

}  // namespace

TEST_F(MarkerFixture, OnAShownRouteTheMarkerSnapsAndNeverGoesBack) {
    position(fix(0.5f, 0.4f));
    wait(0.4);
    EXPECT_NEAR(at().x, 0.5f, 1e-3);
    EXPECT_NEAR(at().y, 0.0f, 1e-3);
    // Behind on the same segment: kept where it was.
    position(fix(0.3f, -0.2f));
    wait(0.4);
    EXPECT_NEAR(at().x, 0.5f, 1e-3);
    // Ahead on the next segment: taken.
    position(fix(1.6f, 0.1f));
    wait(0.4);
    EXPECT_NEAR(at().x, 1.6f, 1e-3);
    // Back onto the earlier segment: kept.
    position(fix(0.9f, 0));
    wait(0.4);
    EXPECT_NEAR(at().x, 1.6f, 1e-3);
    // The view does not follow without a navigation.
    EXPECT_NEAR(app.map->dicObjModel[1]->transform().find("Pan")->localPosition().x, 0, 1e-3);
}

TEST_F(MarkerFixture, WhileNavigatingTheMapTurnsWithTheRouteAndTheViewFollows) {
    app.map->bLockMove = true;
    position(fix(0.5f, 0.2f));
    wait(1.2);
    ASSERT_NE(compare->lineOf(LocalState::Normal), nullptr);
    const float angle = compare->lineOf(LocalState::Normal)->lineJson().front().angle.z;
    const float expected = engine::mathf::repeatAngle(-angle);
    EXPECT_NEAR(engine::mathf::repeatAngle(compare->transform().localEulerAngles().z), expected, 0.5);
    EXPECT_NEAR(engine::mathf::repeatAngle(marker->transform().localEulerAngles().z), expected, 0.5);
    const engine::Vector3 pan = app.map->dicObjModel[1]->transform().find("Pan")->localPosition();
    EXPECT_NEAR(pan.x, -0.5f, 1e-3);
    EXPECT_NEAR(pan.y, 0, 1e-3);
    // Ending the navigation puts both rotations back.
    marker->End();
    EXPECT_NEAR(compare->transform().localEulerAngles().z, 0, 1e-3);
    EXPECT_NEAR(marker->transform().localEulerAngles().z, 0, 1e-3);
    app.map->bLockMove = false;
}

TEST_F(MarkerFixture, TheRoutesPinsCarryTheirStartAndEndLabels) {
    TitleNameMgr* labels = TitleNameMgr::I();
    ASSERT_NE(labels, nullptr);
    frames(1);
    EXPECT_TRUE(labels->itemStart->gameObject().activeSelf());
    EXPECT_TRUE(labels->itemEnd->gameObject().activeSelf());
    EXPECT_EQ(labels->itemStart->mtfTarget.get(), marker->mTfStart.get());
    EXPECT_EQ(labels->itemEnd->mtfTarget.get(), marker->mTfEnd.get());
    marker->HideStartAndEnd();
    frames(1);
    EXPECT_FALSE(labels->itemStart->gameObject().activeSelf());
    EXPECT_FALSE(labels->itemEnd->gameObject().activeSelf());
}
