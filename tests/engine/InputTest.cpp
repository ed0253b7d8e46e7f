/*
 * Covers what reaches a game from its host: touches, keys, text, focus changes, preferences and
 * permission requests. Input events are queued and become visible at beginFrame(), which the input
 * tests call by hand, while the focus test lets Scene::tick() deliver them. The Application tests
 * install hooks that stand for the host and count or record the calls. The last test drives two
 * simulated fingers through the same touch queue.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PinchFingers.h"
#include "engine/Scene.h"
#include "platform/Preferences.h"

using namespace engine;

namespace {

TEST(Input, TouchPhasesAcrossFrames) {
    Input in;
    in.pressTouch(0, {10, 10});
    EXPECT_EQ(in.touchCount(), 0);  // queued until the frame starts
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);

    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);

    in.moveTouch(0, {15, 10});
    // Moves within one frame merge into one. The delta runs from the last position seen, (10, 10),
    // to (20, 12), giving 10 and 2.
    in.moveTouch(0, {20, 12});
    in.pressTouch(1, {100, 100});
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.touch(0).deltaPosition.x, 10);
    EXPECT_FLOAT_EQ(in.touch(0).deltaPosition.y, 2);
    EXPECT_EQ(in.findTouch(1)->phase, TouchPhase::Began);

    in.releaseTouch(0, {20, 12});
    in.beginFrame();
    // A lifted finger stays listed for one frame as Ended, so that the game can react to it.
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    // Finger 0 is gone and finger 1 has moved up to index 0. An index is a place in the list, not
    // a finger's id; findTouch() looks up by id.
    EXPECT_EQ(in.touch(0).fingerId, 1);
}

TEST(Input, QuickTapIsSeenAsBeganThenEnded) {
    Input in;
    in.pressTouch(0, {1, 1});
    in.releaseTouch(0, {1, 1});
    // Three events for the same finger wait in the queue. Each change of phase gets a frame of its
    // own, so press, lift and second press show up in frames 1, 2 and 3, and frame 4 finds the
    // finger resting.
    in.pressTouch(0, {2, 2});  // and again before anyone looked
    std::vector<TouchPhase> seen;
    for (int i = 0; i < 4; ++i) {
        in.beginFrame();
        // Canceled stands for a frame without touches, which the expected list does not contain.
        seen.push_back(in.touchCount() ? in.touch(0).phase : TouchPhase::Canceled);
    }
    EXPECT_EQ(seen, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began,
                                             TouchPhase::Stationary}));
}

TEST(Input, BackKeyTextAndUiHookLastOneFrame) {
    Input in;
    in.pressBack();
    in.typeText("图书");
    in.typeText("馆");
    in.beginFrame();
    EXPECT_TRUE(in.backPressed());
    // Text typed in several pieces before a frame is joined in order, and the next frame starts
    // empty.
    EXPECT_EQ(in.inputString(), "图书馆");
    in.beginFrame();
    EXPECT_FALSE(in.backPressed());
    EXPECT_EQ(in.inputString(), "");

    EXPECT_FALSE(in.isPointerOverUI(Vector2{0, 0}));  // no toolkit: nothing is UI
    in.setPointerOverUIHook([](Vector2 p) { return p.y > 1200; });
    EXPECT_TRUE(in.isPointerOverUI(Vector2{10, 1300}));
    EXPECT_FALSE(in.isPointerOverUI(Vector2{10, 100}));
}

// Records application events as words, so that one comparison checks both which events came and
// their order.
class FocusLog : public Component {
public:
    std::vector<std::string> got;
    void OnApplicationFocus(bool f) override { got.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { got.push_back("quit"); }
};

TEST(Application, FocusChangesReachActiveComponentsAtTheNextFrame) {
    Scene scene;
    auto* a = scene.createObject("a")->addComponent<FocusLog>();
    auto* hidden = scene.createObject("h")->addComponent<FocusLog>();
    hidden->gameObject().setActive(false);
    // Gives the loss of focus below a touch to drop.
    scene.input().pressTouch(0, {1, 1});
    scene.tick(0.02);

    scene.application().postFocus(false);
    // postFocus() just queues the change; components hear of it in the next tick.
    EXPECT_TRUE(a->got.empty());
    scene.tick(0.02);
    EXPECT_EQ(a->got, (std::vector<std::string>{"blur", "pause"}));
    EXPECT_EQ(scene.input().touchCount(), 0);  // touches are dropped with the focus
    scene.application().postFocus(false);      // no change: nothing sent
    scene.tick(0.02);
    scene.application().postFocus(true);
    scene.tick(0.02);
    // Delivered at once, without a tick. The inactive object gets neither this nor any of the
    // earlier events.
    scene.broadcastQuit();
    EXPECT_EQ(a->got, (std::vector<std::string>{"blur", "pause", "focus", "resume", "quit"}));
    EXPECT_TRUE(hidden->got.empty());

    EXPECT_FALSE(scene.application().quitRequested());
    scene.application().quit();
    EXPECT_TRUE(scene.application().quitRequested());
}

TEST(Application, ExternalCallsReachTheWebPageHostOnly) {
    Application app;
    app.externalCall("JSCallIOS", "ignored");  // no web page: nothing happens
    std::vector<std::string> calls;
    app.setExternalCallHook(
        [&](const std::string& f, const std::string& a) { calls.push_back(f + "(" + a + ")"); });
    app.externalCall("JSCallIOS", "1&2");
    // The argument reaches the hook unchanged, with its & not escaped.
    EXPECT_EQ(calls, std::vector<std::string>{"JSCallIOS(1&2)"});
}

TEST(Application, PersistentDataPathIsWherePreferencesAreKept) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder = fs::path(::testing::TempDir()) / ("sg_appdata_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    Application::setPersistentDataPath(folder.string());
    EXPECT_EQ(fs::path(Application::persistentDataPath()), folder);
    platform::Preferences::setString("lastFloor", "F2");
    // The file exists straight after setString(), with no separate save call.
    EXPECT_TRUE(fs::exists(folder / platform::Preferences::kFileName));

    // Another folder has its own values; coming back reads the first file again.
    Application::setPersistentDataPath((folder / "other").string());
    // Changing the folder must also drop values already held in memory, or the first folder's
    // entry would show up here.
    EXPECT_FALSE(platform::Preferences::hasKey("lastFloor"));
    Application::setPersistentDataPath(folder.string());
    EXPECT_EQ(platform::Preferences::getString("lastFloor"), "F2");
    fs::remove_all(folder);
}

TEST(Application, CameraPermissionAsksTheHostOnce) {
    Application app;
    int asked = 0;
    app.setCameraPermissionHook([&] { ++asked; });
    app.requestCameraPermission();
    EXPECT_EQ(asked, 1);
    // Once permission is granted, a further request no longer calls the host, so the count stays
    // at 1.
    app.setCameraPermission(true);
    app.requestCameraPermission();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(app.hasCameraPermission());
}

TEST(PinchFingers, PressSpreadAndLiftWhereTheFingersAre) {
    Input in;
    PinchFingers pinch(in);
    // Checks that both fingers lie at height 500 and are centred on x = 300, then returns the
    // distance between them.
    const auto spreadSeen = [&] {
        const Touch* l = in.findTouch(PinchFingers::kLeftFinger);
        const Touch* r = in.findTouch(PinchFingers::kRightFinger);
        EXPECT_TRUE(l && r);
        EXPECT_FLOAT_EQ(l->position.y, 500);
        EXPECT_FLOAT_EQ(r->position.y, 500);
        EXPECT_FLOAT_EQ(l->position.x + r->position.x, 2 * 300);  // about the centre
        return r->position.x - l->position.x;
    };
    // The second argument is half the distance: the fingers land at x = 200 and 400, which is 200
    // apart.
    pinch.press({300, 500}, 100);
    pinch.press({0, 0}, 5);  // already down: ignored
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(spreadSeen(), 200);

    // Again a half distance: 160 puts the fingers at x = 140 and 460, so 320 apart.
    pinch.spread(160);
    in.beginFrame();
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(spreadSeen(), 320);
    EXPECT_FLOAT_EQ(pinch.half(), 160);

    // The frame of the lift still shows the last spread, so a pinch reading it sees no jump.
    pinch.release();
    // The helper counts as up immediately, although the touches themselves end in the next frame.
    EXPECT_FALSE(pinch.down());
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(spreadSeen(), 320);
    // The lift happens where the finger already was, so the final frame reports no movement.
    EXPECT_FLOAT_EQ(in.touch(0).deltaPosition.x, 0);

    pinch.spread(50);  // up: nothing happens
    pinch.release();
    // The touches shown as Ended in the previous frame leave the list here, and the two ignored
    // calls have queued nothing new.
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

}  // namespace
