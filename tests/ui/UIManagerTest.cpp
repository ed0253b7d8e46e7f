// The screen and window manager: creating, reusing, hiding and closing views by key, and the
// back key.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/Log.h"
#include "ui/NoNetWindow.h"
#include "engine/SceneInstance.h"

using namespace uitest;

namespace {

// A missing view counts as not active, so a false result alone does not tell a hidden view from a
// destroyed one. Only the object's own flag is read, not those of its parents.
bool active(engine::GameObject* o) {
    return o != nullptr && o->activeSelf();
}

}  // namespace

TEST_F(UiFixture, ScreensAreCreatedOnceAndOneIsShown) {
    manager().CreateScreen("MainScreen", true);
    engine::GameObject* home = manager().liveScreen("MainScreen");
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(active(home));
    EXPECT_EQ(home->getComponent<CountingScreen>()->awakes, 1);  // initialised before CreateScreen returned
    EXPECT_EQ(home->transform().parent(), manager().mTfScreen);
    // A mark on this instance: a rebuilt screen would start again at 0.
    home->getComponent<CountingScreen>()->state = 7;

    manager().CreateScreen("LocaltionScreen", false);
    engine::GameObject* map = manager().liveScreen("LocaltionScreen");
    // Showing another screen hides the earlier one but keeps its object alive.
    EXPECT_FALSE(active(home));
    EXPECT_TRUE(active(map));
    EXPECT_EQ(manager().currentScreen->mName, "LocaltionScreen");

    // Back to the earlier screen: the same instance with its state, the other hidden.
    manager().CreateScreen("MainScreen", false);
    // The same pointer, the kept 7 and a single Awake together show that the screen was reused,
    // not rebuilt.
    EXPECT_EQ(manager().liveScreen("MainScreen"), home);
    EXPECT_EQ(home->getComponent<CountingScreen>()->state, 7);
    EXPECT_EQ(home->getComponent<CountingScreen>()->awakes, 1);
    EXPECT_TRUE(active(home));
    EXPECT_FALSE(active(map));

    // HideScreen and DisplayScreen take no key; they act on the current screen, here MainScreen,
    // and leave the other one hidden.
    manager().HideScreen();
    EXPECT_FALSE(active(home));
    manager().DisplayScreen();
    EXPECT_TRUE(active(home));
}

TEST_F(UiFixture, CurrentScreenWithCloseAllHidesWindowsAndStaysShown) {
    manager().CreateScreen("MainScreen", true);
    manager().CreateWindow("NoticeWindow");
    manager().CreateWindow("SearchResultWindow");
    // The screen is already the current one, so this call has only the windows to hide. It must
    // not switch off the screen itself on the way.
    manager().CreateScreen("MainScreen", true);
    EXPECT_TRUE(active(manager().liveScreen("MainScreen")));
    // Hidden, not destroyed: they can be shown again.
    EXPECT_FALSE(active(manager().liveWindow("NoticeWindow")));
    EXPECT_FALSE(active(manager().liveWindow("SearchResultWindow")));
    engine::GameObject* notice = manager().liveWindow("NoticeWindow");
    // Exposing never creates a window, as the test below shows, so becoming active again proves
    // that this one had survived.
    manager().ExposedWindow("NoticeWindow");
    EXPECT_TRUE(active(notice));
}

TEST_F(UiFixture, WindowsReuseUntilClosedAndKeysAreHandledAsTheRulesSay) {
    manager().CreateWindow("NoticeWindow");
    engine::GameObject* first = manager().liveWindow("NoticeWindow");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().parent(), manager().mTfWindow);

    struct Case {
        const char* what;
        std::function<void()> act;
        bool shown;
    };
    // The order matters, as each step starts from the state the one before it left. HideWindow
    // accepts the key with or without the _window suffix, while ExposedWindow and CloseWindow know
    // just the bare key. A step that does nothing therefore repeats the shown value of the
    // previous row.
    const Case cases[] = {
        {"hide by bare key", [&] { manager().HideWindow("NoticeWindow"); }, false},
        {"create shows the hidden one", [&] { manager().CreateWindow("NoticeWindow"); }, true},
        {"hide by suffixed key", [&] { manager().HideWindow("NoticeWindow_window"); }, false},
        {"expose by suffixed key finds nothing", [&] { manager().ExposedWindow("NoticeWindow_window"); },
         false},
        {"expose by bare key", [&] { manager().ExposedWindow("NoticeWindow"); }, true},
        {"expose of the empty key", [&] { manager().ExposedWindow(""); }, true},
        {"close by suffixed key acts on nothing", [&] { manager().CloseWindow("NoticeWindow_window"); },
         true},
        {"hide all", [&] { manager().HideAllWindow(); }, false},
    };
    for (const Case& c : cases) {
        c.act();
        // The pointer stays the same through the whole table: creating a hidden window shows it
        // again, and no step here destroys it.
        EXPECT_EQ(manager().liveWindow("NoticeWindow"), first) << c.what;
        EXPECT_EQ(active(first), c.shown) << c.what;
    }

    manager().CloseWindow("NoticeWindow");
    // The manager forgets the window at once, although its object lives on until the frame ends.
    EXPECT_EQ(manager().liveWindow("NoticeWindow"), nullptr);
    frames(1);  // destroyed at the end of the frame
    manager().CreateWindow("NoticeWindow");
    engine::GameObject* second = manager().liveWindow("NoticeWindow");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(active(second));

    manager().CreateWindow("SearchResultWindow");
    manager().CloseAllWindow();
    // Unlike HideAllWindow, which kept the entry in the table above, closing all removes the
    // entries themselves.
    EXPECT_TRUE(manager().dicWindow.empty());
    // Closing or hiding what is not live does nothing and says nothing.
    platform::LogCapture log;
    // Two of these keys were closed above and BookDetailsWindow was never created, so each call
    // meets a key with no live window.
    manager().CloseWindow("NoticeWindow");
    manager().HideWindow("BookDetailsWindow");
    manager().ExposedWindow("SearchResultWindow");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(UiFixture, UnknownKeysAndWrongKindsLogNoneObjFind) {
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    // A key must match in kind and in letter case: asking for a window as a screen fails just like
    // asking for a view that has no template.
    const Case cases[] = {
        {"window key as a screen", [&] { manager().CreateScreen("NoticeWindow", false); }},
        {"screen key as a window", [&] { manager().CreateWindow("MainScreen"); }},
        {"no template", [&] { manager().CreateWindow("UseReportWindow"); }},
        {"case matters", [&] { manager().CreateScreen("mainscreen", true); }},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count of one covers this call alone.
        platform::LogCapture log;
        c.act();
        ASSERT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_EQ(log.lines()[0], std::make_pair(platform::LogLevel::Error, std::string("none obj find")))
            << c.what;
        // A failed call must leave no trace: no entry in either table and no current screen.
        EXPECT_TRUE(manager().dicWindow.empty()) << c.what;
        EXPECT_TRUE(manager().dicScreen.empty()) << c.what;
        EXPECT_FALSE(manager().currentScreen.has_value()) << c.what;
    }
}

TEST_F(UiFixture, OneBackPressClosesOnlyTheTopmostWindow) {
    manager().CreateScreen("MainScreen", true);
    manager().CreateWindow("SearchResultWindow");
    manager().CreateWindow("BookDetailsWindow");
    frames(1);
    pressBack();
    // The topmost window is the one created last. Both windows write to the same list, so a second
    // one closing on this press would show up here.
    EXPECT_EQ(backLog, (std::vector<std::string>{"BookDetailsWindow"}));
    EXPECT_EQ(manager().liveWindow("BookDetailsWindow"), nullptr);
    EXPECT_TRUE(active(manager().liveWindow("SearchResultWindow")));
    // A frame without a press does nothing; the next press closes the next window.
    frames(2);
    EXPECT_EQ(backLog.size(), 1u);
    pressBack();
    EXPECT_EQ(backLog, (std::vector<std::string>{"BookDetailsWindow", "SearchResultWindow"}));
    // Hidden windows do not take the key.
    manager().CreateWindow("NoticeWindow");
    manager().HideWindow("NoticeWindow");
    pressBack();
    // NoticeWindow writes to the same list, so had it taken the key while hidden there would be a
    // third entry.
    EXPECT_EQ(backLog.size(), 2u);
}

TEST_F(UiFixture, NoNetWindowClosesByButtonOrBackAndAsksToTryAgain) {
    int again = 0;
    // The callback is static and outlives this test, while it refers to a local counter. That is
    // why it is cleared at the end.
    NoNetWindow::actionAgain = [&again] { ++again; };
    manager().CreateWindow("NoNetWindow");
    engine::GameObject* window = manager().liveWindow("NoNetWindow");
    ASSERT_NE(window, nullptr);
    auto* noNet = window->getComponent<NoNetWindow>();
    // One press does two things: it calls actionAgain and closes the window.
    noNet->mBtnAgain->Press();
    EXPECT_EQ(again, 1);
    EXPECT_EQ(manager().liveWindow("NoNetWindow"), nullptr);
    // Lets the deferred destroy finish before a window with the same key is created.
    frames(1);

    manager().CreateWindow("NoNetWindow");
    manager().liveWindow("NoNetWindow")->getComponent<NoNetWindow>()->mBtnClose->Press();
    EXPECT_EQ(manager().liveWindow("NoNetWindow"), nullptr);
    frames(1);
    manager().CreateWindow("NoNetWindow");
    frames(1);
    pressBack();
    EXPECT_EQ(manager().liveWindow("NoNetWindow"), nullptr);
    // Still one: neither the close button nor the back key asks to try again.
    EXPECT_EQ(again, 1);
    NoNetWindow::actionAgain = nullptr;
}

TEST_F(UiFixture, AccessorNeverReturnsAClosedWindow) {
    EXPECT_NE(UI::UIManager::I(), nullptr);
    manager().CreateWindow("NoNetWindow");
    static engine::Handle<NoNetWindow> cache;
    // This call finds the live window and gives the accessor a handle it can reuse, which is what
    // the checks after closing put to the test.
    EXPECT_NE(engine::sceneInstance(cache), nullptr);
    manager().CloseWindow("NoNetWindow");
    EXPECT_EQ(engine::sceneInstance(cache), nullptr);  // before the deferred destroy
    frames(1);
    EXPECT_EQ(engine::sceneInstance(cache), nullptr);
    manager().CreateWindow("NoNetWindow");
    // The same handle must now lead to the new window, not stay empty or point at the closed one.
    EXPECT_EQ(engine::sceneInstance(cache), manager().liveWindow("NoNetWindow")->getComponent<NoNetWindow>());
}

// Each scene picks its own back-key window: a press in a fresh scene, on the same frame number
// as one handled in an earlier scene, is still handled.
TEST(AndroidButtonScenes, EverySceneHandlesItsOwnPress) {
    // Both passes run the same steps, so the press falls on the same frame number each time. If
    // the handled frame were remembered across scenes, the second press would be ignored.
    for (int run = 0; run < 2; ++run) {
        engine::Scene scene;
        std::vector<std::string> log;
        scene::AppUi ui = scene::buildAppUi(
            {windowTemplate("SearchResultWindow", &log), windowTemplate("BookDetailsWindow", &log)});
        ui.manager->Init();
        ui.manager->CreateWindow("SearchResultWindow");
        ui.manager->CreateWindow("BookDetailsWindow");
        // One frame passes before the key is pressed, the same in both scenes.
        scene.tick(0.02);
        scene.input().pressBack();
        scene.tick(0.02);
        EXPECT_EQ(log, std::vector<std::string>{"BookDetailsWindow"}) << "scene " << run;
    }
}
