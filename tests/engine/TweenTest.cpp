/*
 * Checks the easing curves and the tweens that use them to animate transforms, plain values and
 * delayed calls. A tween is created by a free function, configured by chained calls on its handle,
 * and then advanced by scene ticks of fixed length, so each expected value follows from the number
 * of ticks. The tests cover timing, loops, pausing and killing, rotation paths, relative and world
 * targets, and callbacks. They use linear easing where a value part way is compared, as the value
 * then grows in step with time.
 */
#include <gtest/gtest.h>

#include "engine/Easing.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

using namespace engine;

namespace {

TEST(Easing, MatchesReferenceValues) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Reference values from the closed forms of the standard curves.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},  {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuart, 0.5f, 0.0625f},     {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.5f, 0.1339746f},   {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
    }
    // Walks the enum by number from 0 up to InOutBounce. An Ease with a higher value would not be
    // covered until this bound is moved.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_FLOAT_EQ(evaluate(static_cast<Ease>(e), 0), 0);
        EXPECT_FLOAT_EQ(evaluate(static_cast<Ease>(e), 1), 1);
    }
}

struct TweenTest : ::testing::Test {
    Scene scene;
    Transform* tf = nullptr;
    void SetUp() override { tf = &scene.createObject("target")->transform(); }
    // At the default step ten frames make one second, the duration of many tweens below.
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) {
            scene.tick(dt);
        }
    }
};

TEST_F(TweenTest, LinearMoveFollowsTheManualClock) {
    int completed = 0;
    TweenHandle h = localMove(*tf, {10, 0, 0}, 1.0f).setEase(Ease::Linear).onComplete([&] { ++completed; });
    frames(3);
    EXPECT_NEAR(tf->localPosition().x, 3, 1e-4f);
    EXPECT_TRUE(h.isActive());
    frames(6);
    EXPECT_NEAR(tf->localPosition().x, 9, 1e-4f);
    EXPECT_EQ(completed, 0);
    frames(1);  // 10 x 0.1 s reaches 1 s although the sum is 0.9999999999999999
    EXPECT_FLOAT_EQ(tf->localPosition().x, 10);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.isActive());
    // Extra frames after the end show that the completion callback does not fire again.
    frames(2);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DefaultEaseIsNotLinear) {
    localMove(*tf, {1, 0, 0}, 1.0f);
    frames(5);
    EXPECT_NEAR(tf->localPosition().x, evaluate(kDefaultEase, 0.5f), 1e-4f);
    // Being ahead of the halfway value rules out a linear curve as well as one that starts slowly.
    EXPECT_GT(tf->localPosition().x, 0.5f);
}

TEST_F(TweenTest, CreatedDuringAFrameStartsTimingInTheNext) {
    struct Starter : Component {
        TweenHandle h;
        void Update() override {
            // The handle doubles as the mark that the tween has been started, so later updates do
            // not start another.
            if (!h) {
                h = localMoveY(transform(), 1, 0.2f).setEase(Ease::Linear);
            }
        }
    };
    auto* s = tf->gameObject().addComponent<Starter>();
    // The tween is made in this frame's Update and must not use up this frame's 0.1 s. The next
    // two ticks then give 0.5 and 1.
    scene.tick(0.1);
    EXPECT_FLOAT_EQ(tf->localPosition().y, 0);
    scene.tick(0.1);
    EXPECT_NEAR(tf->localPosition().y, 0.5f, 1e-4f);
    scene.tick(0.1);
    EXPECT_FLOAT_EQ(tf->localPosition().y, 1);
    EXPECT_FALSE(s->h.isActive());
}

TEST_F(TweenTest, LoopsRestartYoyoIncrementalAndEndless) {
    struct Case {
        LoopType type;
        int loops;
        float afterHalfOfLoop3, atEnd;
    };
    // Linear 0 -> 1 over 1 s per loop; loop 3 is the third.
    const Case cases[] = {
        {LoopType::Restart, 3, 0.5f, 1},
        {LoopType::Yoyo, 3, 0.5f, 1},
        {LoopType::Yoyo, 2, 0.5f, 0},  // second loop ends back at the start
        {LoopType::Incremental, 3, 2.5f, 3},
    };
    for (const auto& c : cases) {
        Scene s;
        Transform& t = s.createObject("t")->transform();
        int steps = 0, done = 0;
        localMoveX(t, 1, 1)
            .setEase(Ease::Linear)
            .setLoops(c.loops, c.type)
            .onStepComplete([&] { ++steps; })
            .onComplete([&] { ++done; });
        // 25 ticks are 2.5 s, halfway through the third loop. Restart and Yoyo both run forwards
        // there and give 0.5, while Incremental has two finished loops below it and gives 2.5.
        for (int i = 0; i < 25; ++i) {
            s.tick(0.1);
        }
        // A tween of two loops has already ended by 2.5 s, so it has no third loop to look at.
        if (c.loops == 3) {
            EXPECT_NEAR(t.localPosition().x, c.afterHalfOfLoop3, 1e-4f) << static_cast<int>(c.type);
        }
        // Runs on to 3.5 s, past the end of the longest case, so the end value has to hold.
        for (int i = 0; i < 10; ++i) {
            s.tick(0.1);
        }
        EXPECT_NEAR(t.localPosition().x, c.atEnd, 1e-4f) << static_cast<int>(c.type) << " loops " << c.loops;
        // The last loop counts as a step too, besides triggering the completion.
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(done, 1);
    }

    TweenHandle endless = localMoveX(*tf, 1, 1).setEase(Ease::Linear).setLoops(-1);
    // Ten whole loops and half of the eleventh, so x is back at 0.5.
    frames(105);  // 10.5 s
    EXPECT_NEAR(tf->localPosition().x, 0.5f, 1e-3f);
    EXPECT_TRUE(endless.isActive());
}

TEST_F(TweenTest, PauseKillAndComplete) {
    int completed = 0, killed = 0;
    TweenHandle h = localMoveX(*tf, 10, 1).setEase(Ease::Linear).onComplete([&] { ++completed; }).onKill([&] {
        ++killed;
    });
    frames(2);
    h.pause();
    // Paused time must not count: x stays at 2 through these five frames, and the next frame after
    // play gives 3, not 8.
    frames(5);
    EXPECT_NEAR(tf->localPosition().x, 2, 1e-4f);
    h.play();
    frames(1);
    EXPECT_NEAR(tf->localPosition().x, 3, 1e-4f);
    // A plain kill leaves the target where it is and calls onKill but not onComplete.
    h.kill();
    frames(3);
    EXPECT_NEAR(tf->localPosition().x, 3, 1e-4f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);

    TweenHandle c = localMoveX(*tf, 20, 1);
    c.complete();  // before it ever stepped: starts from here and jumps to the end
    EXPECT_FLOAT_EQ(tf->localPosition().x, 20);
    EXPECT_FALSE(c.isActive());
}

TEST_F(TweenTest, NewTweenOnTheSameTargetDoesNotStopTheOld) {
    TweenHandle a = localMoveX(*tf, 10, 1).setEase(Ease::Linear);
    TweenHandle b = localMoveY(*tf, 5, 1).setEase(Ease::Linear);
    frames(10);
    EXPECT_FLOAT_EQ(tf->localPosition().x, 10);
    EXPECT_FLOAT_EQ(tf->localPosition().y, 5);

    TweenHandle c = localMoveX(*tf, 0, 1);
    TweenHandle d = localRotate(*tf, {0, 0, 90}, 1);
    // Counts only the two tweens still running; the earlier moves have already ended. The kind of
    // tween does not matter, as a move and a rotation are both stopped.
    EXPECT_EQ(killTweensOf(*tf), 2);  // unless asked
    EXPECT_FALSE(c.isActive());
    EXPECT_FALSE(d.isActive());
}

TEST_F(TweenTest, RotationTakesTheShortestWayOrSpinsAsGiven) {
    tf->setLocalEulerAngles({0, 0, 350});
    localRotate(*tf, {0, 0, 10}, 1).setEase(Ease::Linear);
    frames(5);
    EXPECT_NEAR(tf->localEulerAngles().z, 0, 1e-2f);  // through 0, not through 180
    frames(5);
    EXPECT_NEAR(tf->localEulerAngles().z, 10, 1e-2f);

    // A spinner: three turns backwards per loop, endless.
    Transform& spinner = scene.createObject("spinner")->transform();
    // FastBeyond360 keeps the full turns. Taken as a mere orientation, -1080 degrees equals no
    // turn at all and the spinner would stand still.
    localRotate(spinner, {0, 0, -1080}, 1, RotateMode::FastBeyond360)
        .setRelative()
        .setEase(Ease::Linear)
        .setLoops(-1);
    scene.tick(1.0 / 24);  // 1/24 of three turns = 45 degrees backwards
    EXPECT_NEAR(spinner.localEulerAngles().z, 315, 1e-2f);

    // Tilt the map to 40 degrees about x.
    Transform& grid = scene.createObject("grid")->transform();
    localRotate(grid, {40, 0, 0}, 0.7f).setEase(Ease::Linear);
    frames(7);
    EXPECT_NEAR(grid.localEulerAngles().x, 40, 1e-2f);
}

TEST_F(TweenTest, WorldMoveUnderAMovingParent) {
    Transform& parent = scene.createObject("parent")->transform();
    parent.setLocalPosition({100, 0, 0});
    // Keeping the local position of 0 puts the target at world x = 100. The move to world 0 must
    // therefore end at local -100, not at local 0.
    tf->setParent(&parent, false);
    move(*tf, {0, 0, 0}, 1).setEase(Ease::Linear);
    frames(10);
    EXPECT_NEAR(tf->position().x, 0, 1e-3f);
    EXPECT_NEAR(tf->localPosition().x, -100, 1e-3f);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenQuietly) {
    int completed = 0;
    TweenHandle h = localMoveX(*tf, 10, 1).onComplete([&] { ++completed; });
    frames(2);
    tf->gameObject().destroy();
    frames(20);
    EXPECT_FALSE(h.isActive());
    // A destroyed target did not reach its goal, so the completion callback must stay silent.
    EXPECT_EQ(completed, 0);
    h.kill(true);  // harmless on a dead tween
    EXPECT_EQ(scene.tweens().activeCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayStartTweensAndDelayedCallsFire) {
    int chain = 0;
    std::function<void()> again;
    // Captures itself by reference, so it must outlive the tweens it starts. Each completion below
    // 3 starts another tween from inside the callback, while the scene is still busy with its
    // tweens.
    again = [&] {
        if (++chain < 3) {
            localMoveX(*tf, 0, 0.1f).onComplete(again);
        }
    };
    localMoveX(*tf, 0, 0.1f).onComplete(again);
    frames(10);
    EXPECT_EQ(chain, 3);

    bool fired = false;
    delayedCall(scene, 0.25f, [&] { fired = true; }).setDelay(0);
    // Two frames reach 0.2 s, short of 0.25, and the third passes it. Setting the extra delay to 0
    // does not cancel the 0.25 s.
    frames(2);
    EXPECT_FALSE(fired);
    frames(1);
    EXPECT_TRUE(fired);

    float v = 0;
    tweenValue(scene, 1, 3, 1, [&](float x) { v = x; }).setEase(Ease::Linear).setDelay(0.5f);
    frames(4);
    // The value is still the 0 set above, not the start value 1, so the callback is not called
    // during the delay.
    EXPECT_FLOAT_EQ(v, 0);  // still in its delay
    frames(6);
    // After ten frames 0.5 s of delay and 0.5 s of the tween have passed: 1 + 0.5 x (3 - 1) = 2.
    EXPECT_NEAR(v, 2, 1e-4f);
}

}  // namespace

namespace {

TEST(TweenKinds, ScaleWorldRotationAndRelativeMoves) {
    Scene scene;
    Transform& parent = scene.createObject("parent")->transform();
    parent.setLocalEulerAngles({0, 0, 90});
    Transform& t = scene.createObject("t", &parent)->transform();

    localScale(t, {3, 3, 3}, 1).setEase(Ease::Linear);
    rotate(t, {0, 0, 180}, 1).setEase(Ease::Linear);  // world: the parent's 90 plus 90 of its own
    // The three tweens change scale, rotation and position of the same transform side by side. The
    // local move is along the parent's own x axis, so the parent's 90 degrees do not show in
    // localPosition.
    localMove(t, {2, 0, 0}, 1).setEase(Ease::Linear).setRelative();
    for (int i = 0; i < 5; ++i) {
        scene.tick(0.1);
    }
    EXPECT_NEAR(t.localScale().x, 2, 1e-4f);
    // World rotation starts at the parent's 90 and ends at 180, so halfway is 135, of which the
    // object's own share is 45.
    EXPECT_NEAR(t.eulerAngles().z, 135, 1e-2f);
    EXPECT_NEAR(t.localEulerAngles().z, 45, 1e-2f);
    EXPECT_NEAR(t.localPosition().x, 1, 1e-4f);
    for (int i = 0; i < 5; ++i) {
        scene.tick(0.1);
    }
    EXPECT_NEAR(t.eulerAngles().z, 180, 1e-2f);
    EXPECT_NEAR(t.localPosition().x, 2, 1e-4f);

    // Incremental rotation loops keep turning by the same step.
    Transform& wheel = scene.createObject("wheel")->transform();
    // Four loops of 30 degrees add up to 120. They take four frames; the two further ones check
    // that the wheel stops there.
    localRotate(wheel, {0, 0, 30}, 0.1f).setEase(Ease::Linear).setLoops(4, LoopType::Incremental);
    for (int i = 0; i < 6; ++i) {
        scene.tick(0.1);
    }
    EXPECT_NEAR(wheel.localEulerAngles().z, 120, 1e-2f);
}

}  // namespace

namespace {

TEST(TweenRotation, LocalRotationTakesTheShortestWayInBothDirections) {
    struct Case {
        float from, to, half;
    };
    // Halfway along the shorter arc; going the long way round would give the opposite angle.
    const Case cases[] = {{350, 10, 0},  {10, 350, 0},   {0, 270, 315},
                          {270, 0, 315}, {30, 200, 115}, {200, 30, 115}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Scene scene;
        Transform& t = scene.createObject("t")->transform();
        t.setLocalEulerAngles({0, 0, c.from});
        localRotate(t, {0, 0, c.to}, 1).setEase(Ease::Linear);
        for (int i = 0; i < 5; ++i) {
            scene.tick(0.1);
        }
        // Compares through deltaAngle because an angle near 0 may read back as 359.99, which a
        // plain difference would take for a large error.
        EXPECT_NEAR(mathf::deltaAngle(t.localEulerAngles().z, c.half), 0, 1e-2f);
        for (int i = 0; i < 5; ++i) {
            scene.tick(0.1);
        }
        EXPECT_NEAR(mathf::deltaAngle(t.localEulerAngles().z, c.to), 0, 1e-2f);
    }
}

TEST(TweenEnds, KillWithCompleteJumpsToTheEndAndEndlessLoopsNeverComplete) {
    Scene scene;
    Transform& t = scene.createObject("t")->transform();
    int completed = 0, killed = 0;
    TweenHandle h =
        localMoveX(t, 10, 1).setEase(Ease::Linear).onComplete([&] { ++completed; }).onKill([&] { ++killed; });
    scene.tick(0.1);
    scene.tick(0.1);
    // With true, the kill first moves the target to its end and counts as a completion, so both
    // callbacks fire once.
    h.kill(true);
    EXPECT_FLOAT_EQ(t.localPosition().x, 10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(h.isActive());
    h.kill(true);  // once only
    EXPECT_EQ(completed, 1);

    int steps = 0;
    completed = 0;
    TweenHandle endless = localMoveY(t, 1, 0.5f)
                              .setEase(Ease::Linear)
                              .setLoops(-1, LoopType::Yoyo)
                              .onStepComplete([&] { ++steps; })
                              .onComplete([&] { ++completed; });
    for (int i = 0; i < 100; ++i) {  // 10 s: 20 loops
        scene.tick(0.1);
    }
    EXPECT_TRUE(endless.isActive());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(steps, 20);
    EXPECT_NEAR(t.localPosition().y, 0, 1e-3f);  // an even number of yoyo loops ends at the start
    endless.kill();
    // Taken after the kill, so the tick below would reveal any further movement.
    const float y = t.localPosition().y;
    scene.tick(0.25);
    EXPECT_FLOAT_EQ(t.localPosition().y, y);
    EXPECT_EQ(completed, 0);
    // Covers both tweens of this test: the completed and the killed one must both be gone from the
    // scene.
    EXPECT_EQ(scene.tweens().activeCount(), 0u);
}

}  // namespace
