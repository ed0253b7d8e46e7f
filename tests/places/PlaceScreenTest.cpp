// The map screen's place half and navigation half on the whole app scene: route starters that keep
// the route state only for a drawn route, the result list, Go, the navigation log and the end.
#include "app/AppFixture.h"
#include "places/LocalPointTempalte.h"
#include "places/LocaltionScreen.h"
#include "places/NavigationOverMgr.h"
#include "places/PlaceRoute.h"
#include "route/DrawLineManager.h"

using namespace apptest;

namespace {

// The second number runs north: the test that leaves the route goes from 4740005 to 4740100.
const char* kFix1 = "13100010&4740005&1";
const char* kNavLog = "/app/map/navigationLog";

struct PlaceScreenFixture : AppFixture {
    LocaltionScreen& screen() { return *LocaltionScreen::I(); }
    // Opens the map tab first and sends the position after it. The test for a missing position
    // cannot use this helper and opens the tab itself.
    void openMapAt(const char* fix) {
        start();
        tapTab(ButtonList_Bottom::kMap);
        position(fix);
        wait(0.6);
    }
    int rows() { return screen().layoutGroup->childCount(); }
    // A route leaves three marks: the line flag, the handler for floor switches and the flag for
    // shown road nodes. One of them is enough to count as captured, so a false result proves that
    // the three are clear.
    bool routeCaptured() { return MapUtil::bLineIng || static_cast<bool>(app.map->action_switch) || RoadNodeUtil::isShowIng; }
};

}  // namespace

TEST_F(PlaceScreenFixture, BeforeAnyPositionAStartTellsWhyAndSwitchesToNoFloor) {
    start();
    tapTab(ButtonList_Bottom::kMap);
    platform::LogCapture log;
    const RouteOutcome outcome = startPlaceRoute({"LZ1F005", 1, "报告厅", ""});
    EXPECT_EQ(outcome.failure, RouteFailure::NoPosition);
    EXPECT_TRUE(log.contains("toast: 无法获取当前位置信息"));
    EXPECT_FALSE(routeCaptured());
    // The shown floor's model stays; nothing switched to the no-floor 0.
    EXPECT_NE(app.map->shownModel(), nullptr);
    // Go and locate tell the same.
    log.clear();
    // The log was cleared just before, so the toast found at the end cannot be the one from the
    // failed start above.
    screen().OnGoClick();
    EXPECT_FALSE(app.map->bLockMove);
    screen().OnBtnDingWeiClick();
    EXPECT_NE(app.map->shownModel(), nullptr);
    EXPECT_TRUE(log.contains("toast: 无法获取当前位置信息"));
}

TEST_F(PlaceScreenFixture, ARouteThatCannotBePlannedCapturesNothing) {
    openMapAt(kFix1);
    platform::LogCapture log;
    // The position is known here and the region is not, so the failure comes from planning and not
    // from a missing position.
    const RouteOutcome outcome = startPlaceRoute({"NOWHERE", 1, "无处", ""});
    EXPECT_FALSE(outcome.drawn());
    EXPECT_TRUE(log.contains("toast: 路径规划失败"));
    EXPECT_FALSE(routeCaptured());
    EXPECT_FALSE(screen().mObjSearch->activeSelf());
    // A floor switch afterwards runs no route handler and draws nothing.
    app.map->setFloor(2);
    EXPECT_TRUE(DrawLineManager::I()->roadTransforms().empty());
}

// Walks the whole path: the preview shows the search panel in place of the normal one, Go locks
// the map, swaps in the navigation panel and sends the log, and the end button undoes it all.
TEST_F(PlaceScreenFixture, PreviewGoLogAndEnd) {
    openMapAt(kFix1);
    const RouteOutcome outcome = startPlaceRoute({"LZ1F005", 1, "报告厅", ""});
    ASSERT_TRUE(outcome.drawn()) << routeFailureName(outcome.failure);
    EXPECT_TRUE(MapUtil::bLineIng);
    EXPECT_TRUE(static_cast<bool>(app.map->action_switch));
    EXPECT_TRUE(screen().mObjSearch->activeSelf());
    EXPECT_FALSE(screen().mObjNormalUI->activeSelf());
    // The target text is the place name, two spaces and the floor label.
    EXPECT_EQ(MapUtil::navigationJson->shelf, "报告厅  1F");
    frames(2);
    screen().OnGoClick();
    EXPECT_TRUE(app.map->bLockMove);
    EXPECT_TRUE(screen().mObjNav->activeSelf());
    EXPECT_FALSE(screen().mObjSearch->activeSelf());
    // The log goes out as a request of its own, so it reaches the service some time after the tap.
    ASSERT_TRUE(runUntil([&] { return !service.to(kNavLog).empty(); }));
    // ordered_json keeps the keys as they were sent. The plain json type sorts them, and the check
    // for "origin" as the first key would then find "consumeTime" or another name.
    const auto body = nlohmann::ordered_json::parse(service.to(kNavLog).at(0).body);
    EXPECT_EQ(body["navigationType"], "LOCATION");
    EXPECT_EQ(body["floor"], 1);
    EXPECT_GE(body["consumeTime"].get<int>(), 1);
    EXPECT_EQ(std::string(body.begin().key()), "origin");
    frames(2);
    // Only the fixed words between the two numbers are checked, so the test does not depend on the
    // exact length of the route.
    EXPECT_NE(screen().mTxtDis->text().find("米          大概需要"), std::string::npos);
    screen().OnBtnOverClick();
    EXPECT_FALSE(app.map->bLockMove);
    EXPECT_FALSE(routeCaptured());
    EXPECT_FALSE(screen().mObjNav->activeSelf());
    EXPECT_TRUE(screen().mObjNormalUI->activeSelf());
    // Still one entry: ending the navigation is not logged a second time.
    EXPECT_EQ(service.to(kNavLog).size(), 1u);
}

TEST_F(PlaceScreenFixture, ResultListSkipsEntriesWithoutAFloorAndShowsOneSearchOnly) {
    openMapAt(kFix1);
    platform::LogCapture log;
    // The second field is the floor. An empty one and "B1" both count as no floor, so of the four
    // entries only the first and the last become rows.
    screen().RefreshSearchResult({{"甲", "1F", "", "LZ1F001", ""}, {"乙", "", "", "LZ1F002", ""},
                                  {"丙", "B1", "", "LZ1F003", ""}, {"丁", "2F", "", "LZ2F001", ""}},
                                 0);
    frames(1);
    EXPECT_EQ(rows(), 2);
    EXPECT_TRUE(log.contains("place \"乙\" (LZ1F002) has no floor"));
    EXPECT_TRUE(log.contains("place \"丙\" (LZ1F003) has no floor"));
    service.reply("/app/map/region/list",
                  R"({"code":200,"data":[{"id":1,"name":"报告厅","regionUid":"LZ1F005","floor":"1F"}]})");
    // Two searches before any reply: the rows of one, not of both appended.
    screen().OnSearClick("报");
    screen().OnSearClick("报告");
    ASSERT_TRUE(runUntil([&] { return service.to("/app/map/region/list").size() >= 3; }));
    // A request on record does not mean its reply is on screen yet, so the rows are counted a
    // little later.
    wait(0.5);
    // Two appended replies would give 2 rows, and rows left from the list above would add to that.
    EXPECT_EQ(rows(), 1);
}

TEST(NavigationTexts, WalkingMinutesAndTheDistanceLine) {
    // The values fit whole steps of 50 metres with a minimum of one minute: 99 / 50 gives 1, 100 /
    // 50 gives 2, and 0 is raised to 1.
    const std::pair<int, int> cases[] = {{0, 1}, {99, 1}, {100, 2}, {149, 2}, {150, 3}};
    for (const auto& [dis, minutes] : cases)
        EXPECT_EQ(LocaltionScreen::walkMinutes(dis), minutes) << dis;
    EXPECT_EQ(LocaltionScreen::meterText(120), "120米          大概需要2分钟");
    EXPECT_EQ(NavigationOverMgr::title("参考咨询台"), "您已到达参考咨询台附近");
}

TEST_F(PlaceScreenFixture, OffTheRouteOffersToPlanAgainFromTheVisitor) {
    openMapAt(kFix1);
    ASSERT_TRUE(startPlaceRoute({"LZ1F005", 1, "报告厅", ""}).drawn());
    frames(2);
    screen().OnGoClick();
    frames(2);
    EXPECT_FALSE(screen().mObjRethink->activeSelf());
    // About six scene units north of the route.
    position("13100010&4740100&1");
    frames(2);
    EXPECT_TRUE(screen().mObjRethink->activeSelf());
    // The listener is added after the first route was drawn, so the count covers just the new
    // plan.
    int drawn = 0;
    DrawLineManager::I()->routePlanned.AddListener([&](const RouteOutcome& o) { drawn += o.drawn() ? 1 : 0; });
    screen().mBtnRethink->Press();
    frames(2);
    EXPECT_EQ(drawn, 1);
    EXPECT_FALSE(screen().mObjRethink->activeSelf());
    // Planning again keeps the navigation running: the map is still locked, as it was after Go.
    EXPECT_TRUE(app.map->bLockMove);
}
