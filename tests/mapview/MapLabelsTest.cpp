// Map labels: following their anchors, hiding on overlap through the triggers, switching with the
// floor, the service's names, the heading arrow's steps.
#include "app/AppFixture.h"
#include "mapview/MapLabels.h"
#include "mapview/ThreePointUI.h"
#include "scene/app/MapLabelsLayer.h"

using namespace apptest;

namespace {

// Places labels by hand in a floor's layer, so that an overlap can be set up to the pixel.
struct LabelsFixture : AppFixture {
    TitleNameMgr& labels() { return *TitleNameMgr::I(); }
    // Two labels of `floor` at the same screen point, by hand, with the given indices.
    std::pair<NodeNameTemplate*, NodeNameTemplate*> pair(int floor, int idxA, int idxB, engine::Vector2 at,
                                                         engine::Vector2 atB) {
        engine::Transform* layer = labels().floors.at(static_cast<size_t>(floor) - 1).get();
        NodeNameTemplate* out[2];
        const int idx[2] = {idxA, idxB};
        const engine::Vector2 where[2] = {at, atB};
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* o = scene::buildPlaceLabel(layer);
            out[i] = o->getComponent<NodeNameTemplate>();
            ToShowJson json;
            json.name = "标签" + std::to_string(idx[i]);
            // No anchor is passed, so the label stays where it is put below instead of following a
            // place on the map.
            out[i]->InitData(json, idx[i], floor, nullptr);
            // Overlap is noticed through the triggers, so the collider is refreshed once the data
            // is set and before the next frames run.
            out[i]->RefreshCollider();
            o->transform().setPosition({where[i].x, where[i].y, 0});
        }
        return {out[0], out[1]};
    }
};

}  // namespace

TEST_F(LabelsFixture, OfTwoOverlappingLabelsTheEarlierHidesUntilTheyPart) {
    start();
    tapTab(ButtonList_Bottom::kMap);
    app.map->setFloor(2);
    frames(2);
    // The labels are 10 pixels apart. The one with the lower index, 3, gives way to 7.
    auto [early, late] = pair(2, 3, 7, {300, 300}, {310, 300});
    frames(2);
    // Hiding empties the text and switches off the background but leaves the label object in
    // place, so it can come back when the other moves away.
    EXPECT_EQ(early->mtxtName->text(), "");
    EXPECT_EQ(late->mtxtName->text(), "标签7");
    EXPECT_FALSE(early->mImgBack->enabled());
    late->transform().setPosition({600, 900, 0});
    frames(2);
    EXPECT_EQ(early->mtxtName->text(), "标签3");
    EXPECT_TRUE(early->mImgBack->enabled());
}

TEST_F(LabelsFixture, AHiddenLabelStaysHiddenWhileAnyLaterLabelStillCoversIt) {
    start();
    tapTab(ButtonList_Bottom::kMap);
    app.map->setFloor(2);
    frames(2);
    auto [early, late] = pair(2, 1, 5, {300, 300}, {310, 300});
    // Label 8 covers label 1 from the other side, 10 pixels left of it, while 9 is parked out of
    // reach. Label 1 now has two later labels on it, so one of them leaving must not bring it
    // back.
    auto [other, later] = pair(2, 8, 9, {290, 300}, {700, 1200});
    frames(2);
    EXPECT_EQ(early->mtxtName->text(), "");
    late->transform().setPosition({700, 100, 0});
    frames(2);
    EXPECT_EQ(early->mtxtName->text(), "");  // label 8 still covers it
    other->transform().setPosition({100, 1200, 0});
    frames(2);
    EXPECT_EQ(early->mtxtName->text(), "标签1");
    (void)later;
}

TEST_F(LabelsFixture, LabelsOfDifferentFloorsDoNotHideEachOther) {
    start();
    tapTab(ButtonList_Bottom::kMap);
    frames(2);
    // Both layers shown at once here, to put the two labels side by side.
    labels().floors[0]->gameObject().setActive(true);
    labels().floors[1]->gameObject().setActive(true);
    // Labels 1 and 3 lie 5 pixels apart. On one floor label 1 would hide, as it has the lower
    // index; it keeps its text because label 3 is on floor 2.
    auto [a, b] = pair(1, 1, 2, {300, 300}, {900, 900});
    auto [c, d] = pair(2, 3, 4, {305, 300}, {900, 100});
    frames(2);
    EXPECT_EQ(a->mtxtName->text(), "标签1");
    EXPECT_EQ(c->mtxtName->text(), "标签3");
    (void)b;
    (void)d;
}

TEST_F(LabelsFixture, EachFloorsLabelsAreMadeOnceAndOnlyTheShownFloorsAreActive) {
    start();
    tapTab(ButtonList_Bottom::kMap);
    frames(2);
    ASSERT_TRUE(labels().dicAll.count(1));
    // The count is kept to compare after the trip to floor 3 and back: a second set made on return
    // would raise it.
    const size_t first = labels().dicAll[1].size();
    EXPECT_EQ(first, MapUtil::getWenObstacles(1).size());
    EXPECT_TRUE(labels().floors[0]->gameObject().activeSelf());
    app.map->setFloor(3);
    frames(2);
    EXPECT_TRUE(labels().dicAll.count(3));
    EXPECT_FALSE(labels().floors[0]->gameObject().activeSelf());
    EXPECT_TRUE(labels().floors[2]->gameObject().activeSelf());
    app.map->setFloor(1);
    frames(2);
    EXPECT_EQ(labels().dicAll[1].size(), first);
    // Labels go with the map: the home tab hides them.
    tapTab(ButtonList_Bottom::kHome);
    frames(1);
    EXPECT_FALSE(labels().mObjLabels->activeSelf());
}

TEST_F(LabelsFixture, LabelsFollowTheirAnchorsOnTheScreen) {
    start();
    tapTab(ButtonList_Bottom::kMap);
    wait(1);
    ASSERT_FALSE(labels().dicAll[1].empty());
    NodeNameTemplate* label = labels().dicAll[1].front().get();
    const engine::Vector3 s = app.camera->worldToScreenPoint(label->mtfTarget->position());
    EXPECT_NEAR(label->transform().position().x, s.x, 0.01);
    EXPECT_NEAR(label->transform().position().y, s.y, 0.01);
    // Panning the map moves the label with it after that frame.
    engine::Transform* pan = app.map->dicObjModel[1]->transform().find("Pan");
    pan->setLocalPosition(pan->localPosition() + engine::Vector3{0.5f, 0, 0});
    frames(1);
    const engine::Vector3 moved = app.camera->worldToScreenPoint(label->mtfTarget->position());
    // Makes sure the anchor itself moved; without that the next check would also pass for a label
    // that does not follow.
    EXPECT_GT(moved.x, s.x + 10);
    EXPECT_NEAR(label->transform().position().x, moved.x, 0.01);
}

TEST_F(LabelsFixture, PlaceLabelsTakeTheServicesNamesWhenTheyArrive) {
    start();
    tapTab(ButtonList_Bottom::kMap);
    frames(2);
    NodeNameTemplate* named = nullptr;
    // Without a break the last matching label wins. Which one it is does not matter, since the
    // answer below is built for its region.
    for (auto& label : labels().dicAll[1])
        if (label && !label->_json.regenuid.empty())
            named = label.get();
    if (named == nullptr)
        GTEST_SKIP() << "floor 1 has no label with a region id";
    const std::string region = named->_json.regenuid;
    EXPECT_EQ(named->_content, named->_json.name);
    // The record finds its label through regionUid, so it carries the region id read from the
    // label above.
    MapManager::takePlaceList("{\"code\":200,\"data\":[{\"id\":1,\"name\":\"新名字\",\"regionUid\":\"" + region +
                              "\",\"floor\":\"1F\"}]}");
    EXPECT_EQ(named->_content, "新名字");
}

// takeHeading compares with the heading last taken, not the one last received: 25 is taken
// although it follows 10 by only 15, because the arrow still stood at 0. The next 10 is 15 away
// from 25 and is dropped; 46 is 21 away and turns it. The arrow's z is the negative heading.
TEST(ItemArrowHeading, TurnsOnlyForChangesAboveTwentyDegrees) {
    ItemArrow arrow;
    arrow.takeHeading(10);
    EXPECT_EQ(arrow.local.z, 0);  // 10 from 0 is no turn
    arrow.takeHeading(25);
    EXPECT_EQ(arrow.local.z, -25);
    arrow.takeHeading(10);
    EXPECT_EQ(arrow.local.z, -25);
    arrow.takeHeading(46);
    EXPECT_EQ(arrow.local.z, -46);
    EXPECT_EQ(arrow.dushu, 46);
}

TEST_F(AppFixture, PointLabelsArePooledOnePerTargetUntilThePoolRunsOut) {
    start();
    tapTab(ButtonList_Bottom::kMap);
    wait(1);
    ASSERT_EQ(app.map->threePointUIs.size(), 3u);
    for (const auto& label : app.map->threePointUIs) {
        EXPECT_FALSE(label->bUseIng);
        EXPECT_FALSE(label->gameObject().activeSelf());
    }
    engine::Transform& model = app.map->dicObjModel[1]->transform();
    std::vector<engine::Transform*> targets;
    // Four targets for three labels: the fourth gets none, and the refresh has to cope with
    // running out.
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* point = engine::GameObject::create("Point" + std::to_string(i), &model);
        point->transform().setLocalPosition({-2.0f + 1.5f * i, 0.5f, 0});
        targets.push_back(&point->transform());
    }
    app.map->RefreshUIEvent(targets);
    frames(1);
    for (int i = 0; i < 3; ++i) {
        ThreePointUI* label = app.map->threePointUIs[static_cast<size_t>(i)].get();
        EXPECT_TRUE(label->bUseIng);
        EXPECT_TRUE(label->gameObject().activeSelf());
        // On the screen point of its target.
        const engine::Vector3 s = app.camera->worldToScreenPoint(targets[static_cast<size_t>(i)]->position());
        EXPECT_NEAR(label->transform().position().x, s.x, 0.5);
        EXPECT_NEAR(label->transform().position().y, s.y, 0.5);
    }
    // A second refresh frees the labels first: one target takes one label, the rest go.
    app.map->RefreshUIEvent({targets[3]});
    frames(1);
    // Target 3 went without a label in the first refresh; now it gets the first one, which had
    // been on target 0.
    EXPECT_EQ(app.map->threePointUIs[0]->mtfTarget.get(), targets[3]);
    EXPECT_FALSE(app.map->threePointUIs[1]->bUseIng);
    EXPECT_FALSE(app.map->threePointUIs[2]->gameObject().activeSelf());
}
