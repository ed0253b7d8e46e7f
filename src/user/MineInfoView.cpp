/*
 * Wires the personal screen's buttons and keeps the avatar between runs. The avatar button asks
 * the host for a photo under this object's name, and the answer arrives as a message at
 * onImagePath, which loads the saved file. Start goes through the same LoadAvatar with the address
 * kept in the preferences.
 */
#include "user/MineInfoView.h"

#include "engine/SceneInstance.h"
#include "net/UserUtil.h"
#include "platform/Preferences.h"
#include "user/PhotoPick.h"
#include "user/UseReportUtil.h"
#include "user/UserWindows.h"

MineInfoView* MineInfoView::I() {
    return engine::sceneInstance(cached_);
}

void MineInfoView::Awake() {
    mBtnNotice->onClick.AddListener([] { userwindows::open("NoticeWindow"); });
    mBtnFeedback->onClick.AddListener([] { userwindows::open("SendFeedbackWindow"); });
    mBtnManual->onClick.AddListener([] { userwindows::open("ManualWindow"); });
    mBtnAbout->onClick.AddListener([] { userwindows::open("AountMineWindow"); });
    mBtnSetting->onClick.AddListener([] { userwindows::open("SettingWindow"); });
    engine::Handle<MineInfoView> self = this;
    mBtnReport->onClick.AddListener([self] {
        // The window opens first; the report requests then run on this screen, so the handle is
        // tested before it serves as their host.
        userwindows::open("UseReportWindow");
        if (!self)
            return;
        UseReportUtil::GetUseReport(self.get(), {});
        UseReportUtil::GetReport(self.get(), {});
        UseReportUtil::GetSearchReport(self.get(), {});
    });
    mBtnSelectHeader->onClick.AddListener([self] {
        if (self)
            photopick::OpenPhoto(self->name());
    });
    registerMessage(photopick::kAnswerMethod, [this](const std::string& text) { onImagePath(text); });
    // Once per screen instance: the screen lives for the run.
    mTextName->setText(UserUtil::user.userName);
}

void MineInfoView::Start() {
    if (platform::Preferences::hasKey(header))
        LoadAvatar(platform::Preferences::getString(header));
}

void MineInfoView::onImagePath(const std::string& text) {
    // The answer's text only tells failure from success. The address is rebuilt from name(), so
    // this object must keep the name it had when it asked.
    if (photopick::isFailure(text))
        return;
    LoadAvatar(photopick::photoAddress(name()));
}

void MineInfoView::LoadAvatar(const std::string& address) {
    engine::Handle<MineInfoView> self = this;
    startRoutine(photopick::LoadPicture(address, [self, address](std::shared_ptr<toolkit::Sprite> picture) {
        // A failed load returns before anything changes: the avatar on screen and the stored
        // address both stay as they were.
        if (!self || picture == nullptr)
            return;
        photopick::showSquare(*self->rawImage, std::move(picture), kAvatarSize);
        platform::Preferences::setString(header, address);
    }));
}
