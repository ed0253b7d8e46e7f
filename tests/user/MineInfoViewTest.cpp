// The personal screen: the name it shows and the avatar picked through the host.
#include "UserCentreFixture.h"
#include "user/MineInfoView.h"

using namespace usertest;

namespace {

MineInfoView* screen(apptest::AppFixture& f) {
    engine::GameObject* live = f.manager().liveScreen("MineInfoScreen");
    return live != nullptr ? live->getComponent<MineInfoView>() : nullptr;
}

}  // namespace

TEST_F(UserCentreFixture, TheNameIsTheOneKnownWhenTheScreenWasFirstShown) {
    // The profile request got a reply this record cannot be read from: the guest stays.
    MineInfoView* view = screen(*this);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->mTextName->text(), "游客001");
    EXPECT_EQ(view->name(), "MineInfoView");
    UserUtil::user.userName = "读者小林";
    tapTab(0);
    tapTab(3);
    EXPECT_EQ(view->mTextName->text(), "游客001");
}

TEST_F(UserCentreFixture, APickedAvatarShowsAndItsAddressIsKeptOnlyWhenItLoaded) {
    MineInfoView* view = screen(*this);
    ASSERT_NE(view, nullptr);
    view->mBtnSelectHeader->Press();
    EXPECT_EQ(host.calls.back(), "OpenPhoto");
    // "Fail" anywhere means nothing was saved, even inside a longer word.
    scene.postMessage("MineInfoView", "onImagePath", "PhotoFailedToSave");
    frames(3);
    EXPECT_FALSE(platform::Preferences::hasKey(MineInfoView::header));
    EXPECT_EQ(view->rawImage->texture, nullptr);

    answerPhoto("MineInfoView", 80, 40);
    ASSERT_TRUE(runUntil([&] { return view->rawImage->texture != nullptr; }));
    const std::string address = "file://" + data.path().string() + "/MineInfoView.jpg";
    EXPECT_EQ(platform::Preferences::getString(MineInfoView::header), address);
    // A wide photo shows its middle square, 120 x 120.
    EXPECT_EQ(view->rawImage->rectTransform()->sizeDelta(), (engine::Vector2{120, 120}));
    EXPECT_FLOAT_EQ(view->rawImage->uvMin.x, 0.25f);
    EXPECT_FLOAT_EQ(view->rawImage->uvMax.x, 0.75f);

    // An empty answer is a success too; a file that no longer loads keeps the avatar and the address.
    std::filesystem::remove(data.path() / "MineInfoView.jpg");
    const auto* before = view->rawImage->texture.get();
    scene.postMessage("MineInfoView", "onImagePath", "");
    frames(5);
    EXPECT_EQ(view->rawImage->texture.get(), before);
    EXPECT_EQ(platform::Preferences::getString(MineInfoView::header), address);
}
