// Overlays: toasts on their own timelines, the loading overlay, the back-name stack and the
// deferred jump.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "toolkit/Image.h"
#include "ui/LoadingMgr.h"
#include "ui/TotalViewMgr.h"

using namespace uitest;

namespace {

std::vector<engine::GameObject*> toasts(TotalViewMgr& mgr) {
    std::vector<engine::GameObject*> out;
    for (const auto& c : mgr.gameObject().children()) {
        if (!c->destroyPending()) {
            out.push_back(c.get());
        }
    }
    return out;
}

float y(engine::GameObject* o) {
    return o->transform().localPosition().y;
}

}  // namespace

TEST_F(UiFixture, TwoToastsHalfASecondApartSlideIndependently) {
    TotalViewMgr& mgr = *TotalViewMgr::I();
    mgr.ShowTotal("未获取到定位");
    auto list = toasts(mgr);
    ASSERT_EQ(list.size(), 1u);
    engine::GameObject* first = list[0];
    EXPECT_FLOAT_EQ(y(first), -1800);
    EXPECT_EQ(first->getComponent<TotalItem>()->mTxtUI->text(), "未获取到定位");

    frames(25);  // 0.5 s
    const float firstAtHalf = y(first);
    EXPECT_GT(firstAtHalf, -1800);
    EXPECT_LT(firstAtHalf, 0);
    mgr.ShowTotal("");  // an empty toast is still a toast
    list = toasts(mgr);
    ASSERT_EQ(list.size(), 2u);
    engine::GameObject* second = list[1];
    EXPECT_FLOAT_EQ(y(second), -1800);

    frames(25);  // 1.0 s: the first rests at the centre line, the second is half-way in
    EXPECT_FLOAT_EQ(y(first), 0);
    EXPECT_NEAR(y(second), firstAtHalf, 1.0f);

    frames(80);  // 2.6 s: the first is sliding out upwards, the second still resting
    EXPECT_GT(y(first), 0);
    EXPECT_FLOAT_EQ(y(second), 0);

    frames(40);  // 3.4 s: the first has gone after its 3.3 s, the second slides out
    list = toasts(mgr);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], second);
    EXPECT_GT(y(second), 0);
    frames(25);  // 3.9 s: both gone
    EXPECT_TRUE(toasts(mgr).empty());
}

TEST_F(UiFixture, LoadingOverlayLocksOnlyWhenAsked) {
    LoadingMgr& loading = *LoadingMgr::I();
    EXPECT_FALSE(loading.isShown());
    loading.Show(true);
    EXPECT_TRUE(loading.isShown());
    EXPECT_TRUE(loading.isLocked());
    // The backdrop catches a touch anywhere on the screen.
    EXPECT_TRUE(ui.events->isPointerOverUI({20, 20}));
    frames(10);
    const float turned = loading.mImgQuan->transform().localEulerAngles().z;
    EXPECT_NE(turned, 0);

    engine::TweenHandle firstSpin = loading.t;
    loading.Show(false);                 // unlocks without hiding the spinner
    EXPECT_FALSE(firstSpin.isActive());  // one spin at a time, however often it is shown
    EXPECT_TRUE(loading.isShown());
    EXPECT_FALSE(loading.isLocked());
    EXPECT_FALSE(ui.events->isPointerOverUI({20, 20}));
    EXPECT_FLOAT_EQ(loading.mImgQuan->transform().localEulerAngles().z, 0);  // spin starts again
    frames(10);
    EXPECT_NE(loading.mImgQuan->transform().localEulerAngles().z, 0);

    loading.Close();
    EXPECT_FALSE(loading.isShown());
    EXPECT_FALSE(ui.events->isPointerOverUI({375, 667}));
}

TEST(UIJumpUtil, BackNameStackAndDeferredJump) {
    UIJumpUtil::Reset();
    EXPECT_EQ(UIJumpUtil::backName(), "");
    UIJumpUtil::RemoveAt();  // nothing to remove
    UIJumpUtil::AdBackName("SearchResultWindow");
    UIJumpUtil::AdBackName("BookDetailsWindow");
    EXPECT_EQ(UIJumpUtil::backName(), "BookDetailsWindow");
    EXPECT_EQ(UIJumpUtil::backName(), "BookDetailsWindow");
    UIJumpUtil::RemoveAt();
    EXPECT_EQ(UIJumpUtil::backName(), "SearchResultWindow");
    UIJumpUtil::Clear();
    EXPECT_EQ(UIJumpUtil::backName(), "");

    std::vector<int> ran;
    UIJumpUtil::mActionJump = [&] { ran.push_back(1); };
    UIJumpUtil::mActionJump = [&] { ran.push_back(2); };  // a second store replaces the first
    UIJumpUtil::RunJump();
    UIJumpUtil::RunJump();  // the map reload completing twice runs it once
    EXPECT_EQ(ran, std::vector<int>{2});
    // An action that leaves a new jump keeps it for the next reload.
    UIJumpUtil::mActionJump = [&] { UIJumpUtil::mActionJump = [&] { ran.push_back(3); }; };
    UIJumpUtil::RunJump();
    UIJumpUtil::RunJump();
    EXPECT_EQ(ran, (std::vector<int>{2, 3}));
    UIJumpUtil::Reset();
}

TEST_F(UiFixture, BackNameStackShowsTheCoveredWindowAgain) {
    // The results window opens details over itself and asks to be shown again afterwards.
    manager().CreateWindow("SearchResultWindow");
    UIJumpUtil::AdBackName("SearchResultWindow");
    manager().HideWindow("SearchResultWindow");
    manager().CreateWindow("BookDetailsWindow");
    // The details window's close: close, expose the back name, pop.
    manager().CloseWindow("BookDetailsWindow");
    manager().ExposedWindow(UIJumpUtil::backName());
    UIJumpUtil::RemoveAt();
    EXPECT_TRUE(manager().liveWindow("SearchResultWindow")->activeSelf());
    EXPECT_EQ(UIJumpUtil::backName(), "");
}
