// Two-finger scaling of a model viewed on its own, on a bare scene.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "mapview/FingerController.h"

namespace {

// Drives one FingerController through simulated touches. The scene is made current before the
// component is created and cleared before it stops being current.
struct FingerFixture : ::testing::Test {
    engine::Scene scene;
    FingerController* finger = nullptr;
    void SetUp() override {
        engine::Scene::setCurrent(&scene);
        finger = scene.createObject("model")->addComponent<FingerController>();
        frame();
    }
    void TearDown() override {
        scene.clear();
        engine::Scene::resetCurrent();
    }
    void frame() { scene.tick(1.0 / 60); }
    float scale() const { return finger->transform().localScale().x; }
    // Both fingers down `gap` pixels apart, then spread to each gap of `gaps`, one a frame.
    void pinch(float gap, const std::vector<float>& gaps) {
        scene.input().pressTouch(1, {375, 600});
        // Finger 1 stays put and only finger 2 moves, so the gap is the x offset alone.
        scene.input().pressTouch(2, {375 + gap, 600});
        frame();
        for (float g : gaps) {
            scene.input().moveTouch(2, {375 + g, 600});
            frame();
        }
        scene.input().releaseTouch(1, {375, 600});
        scene.input().releaseTouch(2, {375 + gaps.back(), 600});
        frame();  // the touches end
        frame();
    }
};

TEST_F(FingerFixture, SpreadingGrowsAndNarrowingShrinksByATenthAFrameWithinTheLimits) {
    EXPECT_EQ(FingerController::instance(), finger);
    // The step does not depend on the distance: the two 50-pixel spreads give 1.1 and 1.2, and the
    // 10-pixel narrowing brings it back to 1.1.
    pinch(100, {150, 200, 200, 190});
    // Two spreads, one frame without change, one narrowing.
    EXPECT_NEAR(scale(), 1.1f, 1e-4);
}

TEST_F(FingerFixture, ScaleStepsStopOnceBeyondTheirLimit) {
    struct Case {
        const char* name;
        float start;
        float step;  // gap change a frame
        float expected;
    };
    // The limit is tested on the scale before the step, so one step may pass it: 1.95 goes to 2.05
    // and then stays for the remaining nine moves, and 0.3 goes to 0.2 in the same way.
    const Case cases[] = {
        {"growing from 1.95 stops above 2", 1.95f, 10, 2.05f},
        {"shrinking from 0.3 stops below 0.25", 0.3f, -10, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finger->transform().setLocalScale({c.start, c.start, c.start});
        std::vector<float> gaps;
        for (int i = 1; i <= 10; ++i)
            gaps.push_back(200 + c.step * i);
        pinch(200, gaps);
        EXPECT_NEAR(scale(), c.expected, 1e-4);
        // The next case starts a new pinch on the same object, so the state must be back at rest.
        EXPECT_EQ(finger->state(), FingerIE::zero);
    }
}

TEST_F(FingerFixture, OneFingerAndLiftingChangeNothingAndResetRestoresTheSceneLook) {
    finger->initialRot = {0, 30, 0};
    finger->initialSca = {1.5f, 1.5f, 1.5f};
    scene.input().pressTouch(1, {100, 100});
    frame();
    scene.input().moveTouch(1, {300, 300});
    frame();
    EXPECT_EQ(finger->state(), FingerIE::OneFinger);
    EXPECT_NEAR(scale(), 1.0f, 1e-4);
    scene.input().releaseTouch(1, {300, 300});
    frame();
    frame();
    EXPECT_EQ(finger->state(), FingerIE::zero);
    // Despite its name, ResetRot also puts back the scale, from initialSca.
    finger->ResetRot();
    EXPECT_NEAR(scale(), 1.5f, 1e-4);
    EXPECT_NEAR(finger->transform().localEulerAngles().y, 30, 1e-3);
}

}  // namespace
