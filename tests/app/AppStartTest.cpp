// The app's start sequence and the tab bar, on the whole app scene.
#include <set>

#include "app/AppFixture.h"
#include "app/ButtonList_Bottom.h"
#include "app/MainUIView.h"
#include "mapview/WebToApp.h"
#include "ui/LoadingMgr.h"
#include "user/NoticeUtil.h"

using namespace apptest;

namespace {

const char* kOpenApp = "/app/user/openApp";
const char* kCloseApp = "/app/user/closeApp";
const char* kUserInfo = "/app/user/userInfo";
const char* kNotices = "/app/notice/list";
const char* kPlaceSearches = "/app/map/userSearchInfo";

}  // namespace

TEST_F(AppFixture, StartOpensHomePostsTheOpenAppRecordAndStartsPositioningOnce) {
    // Must be set before start(), which builds the scene that reads it. The leading zeros show
    // that the id travels as text.
    platform::Preferences::setString("UID", "007123");
    platform::LogCapture log;
    start();
    // The service records requests on its own thread, so the two frames in start() may not be
    // enough; this keeps ticking until one is there.
    ASSERT_TRUE(runUntil([&] { return !service.to(kOpenApp).empty(); }));
    EXPECT_FALSE(log.contains("none obj find"));
    EXPECT_TRUE(screenShown("MainScreen"));
    const Received open = service.to(kOpenApp).at(0);
    // No APPUSERID header here, because the user id only comes with the reply to this request.
    EXPECT_FALSE(open.userId.has_value());
    EXPECT_EQ(open.body,
              "{\"userName\":\"游客001\",\"openId\":\"\",\"rdId\":\"\",\"appUserUid\":\"007123\",\"headImg\":\"\","
              "\"city\":\"\",\"province\":\"\",\"country\":\"\",\"position\":\"\"}");
    EXPECT_EQ(host.calls, std::vector<std::string>{"InitDWSdk"});
    EXPECT_EQ(permissionAsks, 1);
    // Half a second more of frames, in which a repeated positioning start would add a second host
    // call.
    frames(30);
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(AppFixture, DeviceIdWithoutThePreferenceIsSixDigitsFromZeroToEight) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = MainUIView::deviceUid();
        ASSERT_EQ(id.size(), 6u);
        for (char c : id)
            ASSERT_TRUE(c >= '0' && c <= '8') << id;
        seen.insert(id);
    }
    // Six digits with nine values each give 531441 ids, so 200 draws rarely repeat; 150 leaves
    // ample room for chance.
    EXPECT_GT(seen.size(), 150u);  // a new one on every read
}

TEST_F(AppFixture, OpenAppReplySetsTheUserIdThatTheProfileRequestCarries) {
    // SetUp does not reset the notices, and any left by an earlier test would satisfy the wait
    // below too early.
    NoticeUtil::reset();
    service.reply(kOpenApp, "{\"code\":200,\"msg\":\"ok\",\"data\":42}");
    service.reply(kNotices,
                  "{\"code\":200,\"msg\":\"ok\",\"data\":{\"content\":[{\"noticeId\":7,\"message\":\"闭馆通知\","
                  "\"noticeType\":\"MESSAGE\"}]}}");
    start();
    // Waits for both results, since the profile request and the notices reply can come in either
    // order.
    ASSERT_TRUE(runUntil([&] { return !service.to(kUserInfo).empty() && !NoticeUtil::getJsons().empty(); }));
    EXPECT_EQ(UserUtil::UID, 42);
    EXPECT_EQ(service.to(kUserInfo).at(0).userId, "42");
    // Every notice, asked for before the id changed: it still carries the id held until then.
    ASSERT_EQ(service.to(kNotices).size(), 1u);
    EXPECT_EQ(service.to(kNotices).at(0).body, "{\"pageNum\":1,\"pageSize\":10000}");
    EXPECT_EQ(service.to(kNotices).at(0).userId, "0");
    EXPECT_EQ(NoticeUtil::getJsons().at(0).noticeId, 7);
}

TEST_F(AppFixture, OpenAppReplyThatFailsOrIsNotJsonLeavesTheIdAtZero) {
    struct Case {
        const char* name;
        const char* reply;
        const char* logged;  // null: nothing about it
    };
    // The first case is well-formed and carries 42, so only its code can keep the id at zero. The
    // second cannot be parsed at all.
    const Case cases[] = {
        {"code 401", "{\"code\":401,\"msg\":\"no\",\"data\":42}", nullptr},
        {"not JSON", "<html>busy</html>", "e:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls the handler directly on a bare view without start(), so no request of the app's
        // own can change the id or add log lines.
        MainUIView* view = scene.createObject("probe")->addComponent<MainUIView>();
        platform::LogCapture log;
        view->onOpenApp(true, c.reply);
        EXPECT_EQ(UserUtil::UID, 0);
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
        // With false as the first argument the text is not taken as a reply, and the login failure
        // is logged.
        view->onOpenApp(false, "refused");
        EXPECT_TRUE(log.contains("登录失败"));
    }
}

TEST_F(AppFixture, EachLossOfFocusPostsOneCloseAppRecord) {
    start();
    // Focus returns between the two losses, so a record posted on regaining it would push the
    // count past two.
    for (int i = 0; i < 2; ++i) {
        scene.application().postFocus(false);
        frames(1);
        scene.application().postFocus(true);
        frames(1);
    }
    ASSERT_TRUE(runUntil([&] { return service.to(kCloseApp).size() >= 2; }));
    // The wait ends as soon as two records exist; these frames give a surplus one time to arrive
    // before the exact count.
    frames(10);
    EXPECT_EQ(service.to(kCloseApp).size(), 2u);
    EXPECT_EQ(service.to(kCloseApp).at(0).body, "{}");
}

TEST_F(AppFixture, MapTabShowsTheMapScreenItsWorldAndTheLockedOverlay) {
    start();
    EXPECT_FALSE(app.world->activeSelf());
    tapTab(ButtonList_Bottom::kMap);
    EXPECT_TRUE(screenShown("LocaltionScreen"));
    EXPECT_TRUE(app.world->activeSelf());
    EXPECT_TRUE(LoadingMgr::I()->isLocked());
    // Entry 1 of `mTextCls` is the colour of the selected tab and entry 0 that of the others.
    EXPECT_EQ(app.tabBar->items[1]->mText->color, app.tabBar->items[1]->mTextCls[1]);
    EXPECT_EQ(app.tabBar->items[0]->mText->color, app.tabBar->items[0]->mTextCls[0]);
    // Home and personal take the map's world away; scan leaves it.
    tapTab(ButtonList_Bottom::kScan);
    EXPECT_TRUE(app.world->activeSelf());
    tapTab(ButtonList_Bottom::kPersonal);
    EXPECT_FALSE(app.world->activeSelf());
}

TEST_F(AppFixture, PersonalTabAsksForThePlaceSearchReportEachTime) {
    service.reply(kOpenApp, "{\"code\":200,\"msg\":\"ok\",\"data\":42}");
    start();
    // The profile request shows that the id has been set; tapping earlier could send the report
    // request with the old id.
    ASSERT_TRUE(runUntil([&] { return !service.to(kUserInfo).empty(); }));
    for (int press = 1; press <= 2; ++press) {
        tapTab(ButtonList_Bottom::kPersonal);
        // The count must equal the press number, so the second tap has to ask again although the
        // personal tab is already shown.
        ASSERT_TRUE(runUntil([&] { return service.to(kPlaceSearches).size() == static_cast<size_t>(press); }));
    }
    EXPECT_EQ(service.to(kPlaceSearches).at(0).userId, "42");
    // Other tabs do not ask for it.
    tapTab(ButtonList_Bottom::kMap);
    tapTab(ButtonList_Bottom::kHome);
    frames(20);
    EXPECT_EQ(service.to(kPlaceSearches).size(), 2u);
}

TEST_F(AppFixture, TabsDoNothingWhileANavigationRuns) {
    start();
    tapTab(ButtonList_Bottom::kMap);
    // Sets the lock flag directly, which stands in for a running navigation without needing a
    // route.
    app.map->bLockMove = true;
    platform::LogCapture log;
    tapTab(ButtonList_Bottom::kHome);
    // Tries the press by code as well as the tap above, since both have to be refused.
    app.tabBar->BtnClick(ButtonList_Bottom::kPersonal, true);
    EXPECT_TRUE(screenShown("LocaltionScreen"));
    EXPECT_TRUE(app.world->activeSelf());
    EXPECT_EQ(app.tabBar->items[1]->mText->color, app.tabBar->items[1]->mTextCls[1]);
    EXPECT_EQ(app.tabBar->items[0]->mText->color, app.tabBar->items[0]->mTextCls[0]);
    EXPECT_FALSE(log.contains("none obj find"));
    app.map->bLockMove = false;
    // The same tap works once the flag is cleared, which ties the refusals above to the lock
    // alone.
    tapTab(ButtonList_Bottom::kHome);
    EXPECT_FALSE(app.world->activeSelf());
    EXPECT_EQ(app.tabBar->items[0]->mText->color, app.tabBar->items[0]->mTextCls[1]);
}

TEST_F(AppFixture, PressByCodeHidesWindowsAndKeepsTheBackStackATapClosesThem) {
    start();
    // Sets up an open window and a back stack entry separately, because the two kinds of press
    // treat both differently.
    manager().CreateWindow("NoNetWindow");
    UIJumpUtil::AdBackName("NoNetWindow");
    app.tabBar->BtnClick(ButtonList_Bottom::kMap, true);
    frames(1);
    EXPECT_TRUE(screenShown("LocaltionScreen"));
    // The window must still exist and merely be inactive; a closed one would give null here, as it
    // does after the tap below.
    ASSERT_NE(manager().liveWindow("NoNetWindow"), nullptr);
    EXPECT_FALSE(manager().liveWindow("NoNetWindow")->activeSelf());
    EXPECT_EQ(UIJumpUtil::backName(), "NoNetWindow");
    // The flag is true again after the press by code, so the next tap closes windows instead of
    // hiding them.
    EXPECT_TRUE(app.tabBar->bCloseAll);
    // A tap on the tab already shown still runs it: every window goes, and the stack.
    tapTab(ButtonList_Bottom::kMap);
    EXPECT_EQ(manager().liveWindow("NoNetWindow"), nullptr);
    EXPECT_EQ(UIJumpUtil::backName(), "");
}
