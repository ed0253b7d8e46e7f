#pragma once

#include "engine/Handle.h"
#include "toolkit/Button.h"
#include "toolkit/Image.h"
#include "toolkit/Text.h"
#include "ui/UIManager.h"

// The personal screen: the user's name and avatar, the avatar pick through the host, and the
// buttons that open the user-centre windows.
class MineInfoView : public orvane::tessalyframe::UI::UIView_Screen {
public:
    static MineInfoView* I();

    // The preference that holds the avatar's "file://" address.
    static constexpr const char* header = "userHeader";
    static constexpr float kAvatarSize = 120;

    toolkit::Button* mBtnNotice = nullptr;
    toolkit::Button* mBtnFeedback = nullptr;
    toolkit::Button* mBtnManual = nullptr;
    toolkit::Button* mBtnAbout = nullptr;
    toolkit::Button* mBtnReport = nullptr;
    toolkit::Button* mBtnSetting = nullptr;
    toolkit::Button* mBtnSelectHeader = nullptr;
    toolkit::Text* mTextName = nullptr;
    toolkit::RawImage* rawImage = nullptr;

    void Awake() override;
    void Start() override;

    // The host's answer to "OpenPhoto": "Fail" anywhere means nothing was saved.
    void onImagePath(const std::string& text);

private:
    // Shows the picture at `address` as the avatar and keeps the address once it has loaded.
    void LoadAvatar(const std::string& address);

    static inline engine::Handle<MineInfoView> cached_;
};
