// Camera gestures on the map: one-finger pan, pinch zoom with its limits, the edge snap-back,
// taps on places, and nothing before the first positioning outcome.
#include "app/AppFixture.h"
#include "engine/Input.h"
#include "mapview/MapGestures.h"
#include "mapview/ModelDragEvent.h"
#include "mapview/WebToApp.h"
#include "route/PostionCompare.h"
#include "scene/floor/FloorModel.h"

using namespace apptest;

namespace {

// Runs gestures against floor 1's model in the whole app. Panning shows as the local position of
// its Pan child, zooming as the camera's local z.
struct GesturesFixture : AppFixture {
    // With located false no position is sent, which keeps the map in the state before the first
    // outcome; otherwise the wait gives the app time to take the position.
    void openMap(bool located = true) {
        start();
        tapTab(ButtonList_Bottom::kMap);
        if (located) {
            position("13100000&4740000&1");
            wait(0.6);
        }
    }
    engine::Transform& pan() { return *app.map->dicObjModel[1]->transform().find("Pan"); }
    engine::Input& input() { return scene.input(); }
    float cameraZ() { return app.camera->transform().localPosition().z; }
    // One finger from `a` to `b` (screen pixels, y up) over `steps` frames.
    void drag(engine::Vector2 a, engine::Vector2 b, int steps = 10) {
        input().pressTouch(0, a);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            // The finger travels in equal parts, one a frame: 100 pixels over 10 steps are 10
            // pixels each.
            input().moveTouch(0, engine::Vector2::lerp(a, b, static_cast<float>(i) / steps));
            frames(1);
        }
        input().releaseTouch(0, b);
        frames(1);
    }
    // Two fingers about the screen's middle, from half-distance `from` to `to`.
    void pinch(float from, float to, int steps = 10) {
        const engine::Vector2 c{375, 500};
        input().pressTouch(1, c - engine::Vector2{from, 0});
        input().pressTouch(2, c + engine::Vector2{from, 0});
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            // h is half the gap, so a change from 100 to 150 widens the gap by 100 pixels.
            const float h = from + (to - from) * static_cast<float>(i) / steps;
            input().moveTouch(1, c - engine::Vector2{h, 0});
            input().moveTouch(2, c + engine::Vector2{h, 0});
            frames(1);
        }
        input().releaseTouch(1, c - engine::Vector2{to, 0});
        input().releaseTouch(2, c + engine::Vector2{to, 0});
        frames(2);
    }
    engine::Vector3 screenOf(engine::Transform& t) { return app.camera->worldToScreenPoint(t.position()); }
};

}  // namespace

TEST_F(GesturesFixture, BeforeTheFirstPositioningOutcomeTouchesDoNotMoveTheMap) {
    openMap(false);
    // Makes sure the gate is really closed, since otherwise the unmoved map would say nothing
    // about it.
    ASSERT_FALSE(WebToApp::I()->bLoadOver());
    const engine::Vector3 before = pan().localPosition();
    drag({300, 500}, {500, 500});
    EXPECT_EQ(pan().localPosition(), before);
}

TEST_F(GesturesFixture, OneFingerPansTheMapWithTheFinger) {
    openMap();
    engine::Transform& marker = floorMarker(*app.map->dicObjModel[1])->transform();
    const engine::Vector3 before = screenOf(marker);
    drag({300, 500}, {400, 500});
    const engine::Vector3 after = screenOf(marker);
    EXPECT_GT(after.x, before.x + 30);
    EXPECT_NEAR(after.y, before.y, 10);
    // A drag over the UI (the top bar) moves nothing.
    const engine::Vector3 held = pan().localPosition();
    drag({200, 1260}, {400, 1260});
    EXPECT_EQ(pan().localPosition(), held);
}

TEST_F(GesturesFixture, PinchMovesTheCameraByHalfTheSpreadWithinItsLimits) {
    openMap();
    ASSERT_FLOAT_EQ(cameraZ(), -250);
    pinch(100, 150);  // 100 pixels wider
    EXPECT_NEAR(cameraZ(), -200, 0.01);
    // The gap grows from 200 to 400 pixels, which would add 100 and reach -100; the near limit
    // holds it at -175. The next pinch shrinks 600 to 100, which would reach -425 and stops at
    // -300.
    pinch(100, 200);
    EXPECT_NEAR(cameraZ(), -175, 0.01);
    pinch(300, 50);
    EXPECT_NEAR(cameraZ(), -300, 0.01);
    // After a pinch, one finger left does not pan.
    const engine::Vector3 held = pan().localPosition();
    const engine::Vector2 c{375, 500};
    input().pressTouch(1, c - engine::Vector2{100, 0});
    input().pressTouch(2, c + engine::Vector2{100, 0});
    frames(2);
    input().releaseTouch(2, c + engine::Vector2{100, 0});
    frames(1);
    // The remaining finger moves 300 pixels, from x 275 to 575, which would pan the map if it had
    // been alone from the start.
    input().moveTouch(1, c + engine::Vector2{200, 0});
    frames(3);
    EXPECT_EQ(pan().localPosition(), held);
    input().releaseTouch(1, c);
    frames(1);
}

TEST_F(GesturesFixture, DraggingPastAnEdgeSnapsBackForOneFrameThenPansAgain) {
    openMap();
    LimitModel* limits = LimitModel::I();
    ASSERT_NE(limits, nullptr);
    // Drag the map far to the right, frame by frame, until the right edge catches it.
    input().pressTouch(0, {100, 500});
    frames(1);
    bool snapped = false;
    for (int i = 1; i <= 120 && !snapped; ++i) {
        // Moves of 8 pixels a frame, up to 120 of them, carry the map to its edge. The loop ends
        // in the very frame the snap shows, so the next one can be checked alone.
        input().moveTouch(0, {100.0f + 8 * i, 500});
        frames(1);
        // Exact equality works because the snap puts Pan on the limit vector itself.
        snapped = pan().localPosition() == limits->limitVecs[0];
    }
    ASSERT_TRUE(snapped);
    // The next frame handles the finger again.
    input().moveTouch(0, {700, 520});
    frames(1);
    EXPECT_NE(pan().localPosition(), limits->limitVecs[0]);
    input().releaseTouch(0, {700, 520});
    frames(1);
}

TEST_F(GesturesFixture, PlaceNamesStripATrailingCaret) {
    EXPECT_EQ(MouseDown::keyOf("LZ1F002^"), "LZ1F002");
    // A caret at the end makes the inner one go as well, while the next name, without a final
    // caret, keeps its inner one.
    EXPECT_EQ(MouseDown::keyOf("LZ^1F002^"), "LZ1F002");
    EXPECT_EQ(MouseDown::keyOf("LZ1F^002"), "LZ1F^002");
    EXPECT_EQ(MouseDown::keyOf(""), "");
}

TEST_F(GesturesFixture, ATapOnAPlaceCentresMarksAndLogsItButNotWhileNavigating) {
    openMap();
    app.map->setMapEnum(MapEnum::TWD);
    wait(1);
    PostionCompare* compare = floorCompare(*app.map->dicObjModel[1]);
    // A place of floor 1 with a record from the place list.
    MouseDown* place = nullptr;
    for (MouseDown* m : app.map->dicObjModel[1]->getComponentsInChildren<MouseDown>()) {
        if (MapUtil::strNodeInfo(MouseDown::keyOf(m->gameObject().name()))) {
            place = m;
            break;
        }
    }
    // When no place of the floor has a record, the first one is given one, so the tap still has
    // data to work with.
    if (place == nullptr) {
        RegiUid info;
        info.mapId = 6;
        place = app.map->dicObjModel[1]->getComponentsInChildren<MouseDown>().at(0);
        MapUtil::dicNodesInfo[MouseDown::keyOf(place->gameObject().name())] = info;
    }
    const std::string name = place->gameObject().name();
    const engine::Vector3 p = compare->getMousePos(name);
    // With the place at the origin, the centring check below would pass without the map having
    // moved.
    ASSERT_NE(p, (engine::Vector3{0, 0, 0}));
    app.map->bLockMove = true;
    // bLockMove stands for navigation here: the tap must be ignored, so the pin stays hidden.
    place->OnMouseUp();
    EXPECT_FALSE(compare->transform().find("ChoosePin")->gameObject().activeSelf());
    app.map->bLockMove = false;
    place->OnMouseUp();
    EXPECT_NEAR(pan().localPosition().x, -p.x, 1e-4);
    engine::Transform* pin = compare->transform().find("ChoosePin");
    EXPECT_TRUE(pin->gameObject().activeSelf());
    EXPECT_NEAR(pin->localPosition().y, p.y + 0.24f, 1e-4);
    const std::string key = MouseDown::keyOf(name);
    // The request may go out some time after the tap, so the app runs until the service has it. It
    // carries the key from keyOf, not the object's raw name.
    ASSERT_TRUE(runUntil([&] { return !service.to("/app/map/region").empty(); }));
    EXPECT_EQ(service.to("/app/map/region").at(0).body, "{\"geoId\":\"\",\"regionUid\":\"" + key + "\"}");
}
