/*
 * Wires the settings, password and about windows as each one wakes. Return buttons close their
 * window by its key, the password panel picks one of its two forms, and the about text is joined
 * afresh on every call.
 */
#include "user/SettingWindow.h"

#include "user/UserWindows.h"

void SettingWindow::Awake() {
    mBtnReturn->onClick.AddListener([] { userwindows::close("SettingWindow"); });
    // The listener captures a handle instead of `this` and tests it before touching the input
    // fields.
    engine::Handle<SettingWindow> self = this;
    mBtnBiding_player->onClick.AddListener([self] {
        if (!self)
            return;
        // Read and left: binding has no operation on the service.
        [[maybe_unused]] const std::string account = self->inputField_playerId->text();
        [[maybe_unused]] const std::string password = self->inputField_pwd->text();
    });
}

void BindingPwdWindow::Awake() {
    // Set `bFirst` before Awake runs: changing it later does not switch the forms by itself.
    mObjFirst->setActive(bFirst);
    mobjChange->setActive(!bFirst);
    mBtnSetPwd->onClick.AddListener([] {});
    mBtnChangePwd->onClick.AddListener([] {});
}

const char* AountMineWindow::version() {
    return SG_APP_VERSION;
}

std::string AountMineWindow::aboutText() {
    return std::string("书架向导 shelfguide ") + version() +
           "\n图书馆馆内导航：楼层地图、室内定位、到馆藏书架的路线，以及馆藏检索、通知、反馈和使用报告。"
           "\n\n使用的开源软件及其许可："
           "\nSDL2、SDL2_image、SDL2_ttf — zlib"
           "\nlibcurl — curl 许可（MIT 类）"
           "\nOpenSSL 3 — Apache-2.0"
           "\nnlohmann/json — MIT"
           "\nBoost.Multiprecision — BSL-1.0"
           "\nfontconfig — MIT 类"
           "\nCLI11 — BSD-3-Clause"
           "\n文泉驿微米黑 — Apache-2.0 / GPL-3.0（字体例外）"
           "\nMaterial Icons — Apache-2.0";
}

void AountMineWindow::Awake() {
    mBtnReturn->onClick.AddListener([] { userwindows::close("AountMineWindow"); });
}
