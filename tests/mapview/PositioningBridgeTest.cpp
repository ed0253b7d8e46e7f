// The positioning bridge on the whole app scene: the wait for a first position, the settle wait,
// failures, floor changes, and what reaches the marker and the service.
#include "app/AppFixture.h"
#include "mapview/ModelDragEvent.h"
#include "mapview/WebToApp.h"
#include "scene/floor/FloorModel.h"
#include "platform/Decimal.h"
#include "route/DrawLineManager.h"
#include "route/PostionCompare.h"
#include "route/RoadNodeUtil.h"
#include "ui/LoadingMgr.h"
#include "ui/NoNetWindow.h"
#include "ui/TotalViewMgr.h"

using namespace apptest;

namespace {

const char* kUpload = "/app/user/userPosition";
// The sample building's positioning origin is scene (0, 0); 60 survey units east is 3.89 scene units.
const char* kFix1 = "13100010&4740005&1";
// On the same floor as kFix1 but ten units further east and five further north, so a test can tell
// which of the two was applied.
const char* kFix1b = "13100020&4740010&1";
// The only one of the three fixes on floor 2; it drives the floor-change tests.
const char* kFix2 = "13100030&4740012&2";

struct BridgeFixture : AppFixture {
    WebToApp& bridge() { return *WebToApp::I(); }
    PlayerControll* marker(int floor) { return PlayerControll::IF(floor); }
    bool loadingShown() { return LoadingMgr::I()->isShown(); }
    // The window may not have been created yet, so a null result counts as not shown, just like an
    // inactive window.
    bool noNetShown() {
        engine::GameObject* w = manager().liveWindow("NoNetWindow");
        return w != nullptr && w->activeSelf();
    }
    // The view is moved by shifting Pan the opposite way: a point at p is centred when this
    // returns -p.
    engine::Vector3 panOf(int floor) {
        return app.map->dicObjModel[floor]->transform().find("Pan")->localPosition();
    }
    // Returns without waiting, so a test starts at the moment the overlay begins its wait for a
    // position.
    void openMap() {
        start();
        tapTab(ButtonList_Bottom::kMap);
    }
};

}  // namespace

TEST_F(BridgeFixture, ErrorWhileTheMapIsHiddenOnlyEnablesGestures) {
    start();
    // Capturing starts after start(), so messages logged while the app comes up do not count.
    platform::LogCapture log;
    position("error");
    EXPECT_TRUE(bridge().bLoadOver());
    // Null is stricter than hidden: the window must not even have been created.
    EXPECT_EQ(manager().liveWindow("NoNetWindow"), nullptr);
    EXPECT_FALSE(log.contains("toast"));
    EXPECT_EQ(app.ui.toasts->gameObject().transform().childCount(), 0);
}

TEST_F(BridgeFixture, ErrorWhileTheMapIsShownToastsOpensTheWindowAndDropsADeferredJump) {
    openMap();
    int jumps = 0;
    UIJumpUtil::mActionJump = [&] { ++jumps; };
    position("error");
    EXPECT_TRUE(noNetShown());
    EXPECT_FALSE(loadingShown());
    EXPECT_GT(app.ui.toasts->gameObject().transform().childCount(), 0);
    // The route left to run once the position was known must not start on a later opening.
    EXPECT_FALSE(UIJumpUtil::mActionJump);
    // A fix arriving after the failure must not bring the dropped jump back. The 1.2 seconds below
    // are well beyond the half-second settle, so a jump still held would have run by then.
    position(kFix1);
    tapTab(ButtonList_Bottom::kMap);
    wait(1.2);
    EXPECT_EQ(jumps, 0);
}

TEST_F(BridgeFixture, FirstFixPlacesTheMarkerThenTheSettleCentresTheViewAndRunsTheJump) {
    openMap();
    EXPECT_TRUE(LoadingMgr::I()->isLocked());
    int jumps = 0;
    UIJumpUtil::mActionJump = [&] { ++jumps; };
    position(kFix1);
    PlayerControll* m = marker(1);
    ASSERT_NE(m, nullptr);
    // The marker is placed by the fix itself, while the overlay stays up until the settle wait is
    // over.
    EXPECT_TRUE(m->arrowShown());
    EXPECT_TRUE(loadingShown());
    EXPECT_TRUE(bridge().settling());
    // The two waits bracket the settle time: the overlay is still up at 0.45 seconds and gone at
    // 0.55.
    wait(0.45);
    EXPECT_TRUE(loadingShown());
    wait(0.1);
    EXPECT_FALSE(loadingShown());
    EXPECT_EQ(jumps, 1);
    const engine::Vector3 p = m->transform().localPosition();
    // 10 survey units times 3.89 / 60 is about 0.65 scene units, so 0.5 leaves some room.
    EXPECT_GT(p.x, 0.5f);  // 10 survey units east of the origin
    const engine::Vector3 pan = panOf(1);
    EXPECT_NEAR(pan.x, -p.x, 1e-4);
    EXPECT_NEAR(pan.y, -p.y, 1e-4);
    // The upload travels through the HTTP client, so frames have to run until the service has
    // received it.
    ASSERT_TRUE(runUntil([&] { return !service.to(kUpload).empty(); }));
    EXPECT_EQ(service.to(kUpload).at(0).body, "{\"position\":\"13100010,4740005\",\"floor\":1}");
}

TEST_F(BridgeFixture, FixesFourTimesASecondStillCloseTheOverlayWithinASecond) {
    openMap();
    position(kFix1);
    double elapsed = 0;
    bool closed = false;
    // A fix every quarter second, as a busy host sends them.
    for (int i = 0; i < 12 && !closed; ++i) {
        // Fifteen frames make a quarter second, shorter than the settle wait. If each fix
        // restarted that wait, the overlay would stay up for as long as fixes kept coming; the
        // twelve rounds give it three seconds at most.
        for (int f = 0; f < 15 && !closed; ++f) {
            frames(1);
            elapsed += kFrame;
            closed = !loadingShown();
        }
        // The fixes alternate, starting with kFix1b after the opening kFix1, so each one differs
        // from the one before it.
        if (!closed)
            position(i % 2 ? kFix1 : kFix1b);
    }
    EXPECT_TRUE(closed);
    EXPECT_LE(elapsed, 1.05);
}

TEST_F(BridgeFixture, TheNewestFixDuringTheSettleWaitIsTheOneApplied) {
    openMap();
    position(kFix1);
    // Sent while the wait started by kFix1 is still running; it must replace the coordinates
    // without being lost or queued behind the first.
    position(kFix1b);
    wait(0.6);
    EXPECT_FALSE(loadingShown());
    EXPECT_EQ(app.map->pos_x, "13100020");
    const engine::Vector3 p = marker(1)->transform().localPosition();
    // The expected point comes from the floor's own conversion, fed with the same decimal text, so
    // the test checks which fix was used and not the arithmetic of the conversion.
    const engine::Vector3 expected =
        floorCompare(*app.map->dicObjModel[1])->getWorldPointDec(platform::Decimal::parse("13100020"),
                                                                  platform::Decimal::parse("4740010"));
    EXPECT_NEAR(p.x, expected.x, 1e-4);
    EXPECT_NEAR(p.y, expected.y, 1e-4);
}

TEST_F(BridgeFixture, NoPositionForFifteenSecondsToastsOpensTheWindowAndRetryWaitsAgain) {
    openMap();
    // 14.9 seconds and then 0.2 more bracket the fifteen-second limit, so both a limit that is too
    // short and one that is too long fail.
    wait(14.9);
    EXPECT_TRUE(loadingShown());
    EXPECT_FALSE(noNetShown());
    wait(0.2);
    EXPECT_FALSE(loadingShown());
    EXPECT_TRUE(noNetShown());
    EXPECT_TRUE(bridge().bLoadOver());
    EXPECT_FALSE(bridge().bStartRequest);
    // The window's retry starts a new wait.
    NoNetWindow::actionAgain();
    frames(1);
    EXPECT_TRUE(bridge().bStartRequest);
    EXPECT_TRUE(LoadingMgr::I()->isLocked());
    position(kFix1);
    // Longer than the half-second settle, after which both the overlay and the failure window have
    // to be gone.
    wait(0.6);
    EXPECT_FALSE(loadingShown());
    EXPECT_FALSE(noNetShown());
}

TEST_F(BridgeFixture, MalformedMessagesAreLoggedAndDroppedAndTheNextFixIsTaken) {
    start();
    // These cover a missing field, a floor that is not a plain number, an exponent, letters, a
    // sign and a missing leading digit. "Error" is here because only the lower-case word reports a
    // failure.
    const char* bad[] = {"",      "13100010&4740005", "13100010&4740005&1F", "1e5&4740005&1",
                         "x&y&1", "Error",            "-5&4740005&1",        ".5&4740005&1"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // A new capture for each message, so a line logged for an earlier one cannot satisfy the
        // check.
        platform::LogCapture log;
        position(text);
        EXPECT_TRUE(log.contains("position message dropped"));
        // A dropped message must leave this flag true, as it is after a message that was handled.
        EXPECT_TRUE(bridge().dealwithover);
    }
    // Fields after the third are ignored, so this message still counts as a valid fix.
    position("13100010&4740005&1&extra");
    EXPECT_EQ(MapUtil::nowFloor, 1);
    EXPECT_EQ(app.map->pos_x, "13100010");
}

TEST_F(BridgeFixture, FloorChangeWithoutNavigationSwitchesTheFloorWithoutCentring) {
    openMap();
    position(kFix1);
    wait(0.6);
    position(kFix2);
    frames(2);
    EXPECT_EQ(app.map->floor(), 2);
    EXPECT_TRUE(app.map->dicObjModel[2]->activeSelf());
    EXPECT_FALSE(app.map->dicObjModel[1]->activeSelf());
    PlayerControll* m = marker(2);
    EXPECT_TRUE(m->arrowShown());
    // The floor switch shows the marker but leaves the view alone; centring here is kept for the
    // first fix and for navigation.
    EXPECT_EQ(panOf(2), (engine::Vector3{0, 0, 0}));
    // No upload pairs the first floor's coordinates with the new floor.
    ASSERT_TRUE(runUntil([&] {
        for (const auto& r : service.to(kUpload))
            if (r.body.find("\"floor\":2") != std::string::npos)
                return true;
        return false;
    }));
    // Every upload naming floor 2 is checked, not just the first, so a single one that still
    // carries the coordinates of kFix1 fails the test.
    for (const auto& r : service.to(kUpload)) {
        if (r.body.find("\"floor\":2") != std::string::npos) {
            EXPECT_EQ(r.body, "{\"position\":\"13100030,4740012\",\"floor\":2}");
        }
    }
}

TEST_F(BridgeFixture, PositionForAnotherFloorOnlyRecordsItUntilThatFloorIsShown) {
    openMap();
    position(kFix1);
    wait(0.6);
    app.map->setFloor(1);
    // The position's floor and the shown floor are set apart by hand: the visitor is on 2 while
    // the map shows 1. The update then goes straight to the marker of floor 1.
    MapUtil::nowFloor = 2;
    marker(1)->updateLocal("13100030", "4740012", false);
    EXPECT_EQ(app.map->pos_x, "13100030");
    EXPECT_TRUE(bridge().dealwithover);
    // Showing floor 2 is what makes its marker appear, from the position recorded above.
    app.map->setFloor(2);
    frames(1);
    EXPECT_TRUE(marker(2)->arrowShown());
    // The arrow of floor 1 may stay switched on as long as its model is hidden; only both together
    // would show a second marker.
    EXPECT_FALSE(marker(1)->arrowShown() && app.map->dicObjModel[1]->activeSelf());
}

TEST_F(BridgeFixture, FloorChangeWhileNavigatingReplansFromTheNewFloorAndCentresTheView) {
    openMap();
    position(kFix1);
    wait(0.6);
    // A navigation to a shelf on floor 2, started on floor 1 as the navigation screen starts it.
    RoadNodeUtil::navJson = NavJson{2, "2FE01A010101"};
    RoadNodeUtil::endLocalName = "2FE01A010101";
    RoadNodeUtil::isBook = true;
    RoadNodeUtil::DrawLine("2FE01A010101", LocalState::Place, "", true, true, false);
    frames(2);
    // An empty route counts as false, since the loop alone would accept it and hide a route that
    // was lost. Otherwise each road point must hang under the given floor's model.
    const auto onFloor = [&](int floor) {
        const std::vector<engine::Transform*> roads = app.routes->roadTransforms();
        if (roads.empty())
            return false;
        for (engine::Transform* tf : roads)
            if (!tf->isChildOf(app.map->dicObjModel[floor]->transform()))
                return false;
        return true;
    };
    ASSERT_TRUE(onFloor(1));
    // With this set the app counts as navigating, so the floor change has to replan the route and
    // centre the view, unlike the change without navigation.
    app.map->bLockMove = true;
    // Floor 2 has not been shown before: its road nodes come when it is first shown.
    ASSERT_TRUE(RoadNodeUtil::nodes(2).empty());

    position(kFix2);
    wait(0.5);  // longer than a move along the route takes
    EXPECT_EQ(app.map->floor(), 2);
    EXPECT_TRUE(app.map->dicObjModel[2]->activeSelf());
    EXPECT_TRUE(onFloor(2));
    // The marker stands on the reported point, not snapped to the new piece, and the view is on it.
    const engine::Vector3 p = floorCompare(*app.map->dicObjModel[2])
                                  ->getWorldPointDec(platform::Decimal::parse("13100030"),
                                                     platform::Decimal::parse("4740012"));
    const engine::Vector3 at = marker(2)->transform().localPosition();
    EXPECT_NEAR(at.x, p.x, 1e-4);
    EXPECT_NEAR(at.y, p.y, 1e-4);
    // The view is centred on floor 2, so its pan is the negated marker position.
    EXPECT_NEAR(panOf(2).x, -p.x, 1e-4);
    EXPECT_NEAR(panOf(2).y, -p.y, 1e-4);
    EXPECT_TRUE(bridge().dealwithover);
    app.map->bLockMove = false;
}
