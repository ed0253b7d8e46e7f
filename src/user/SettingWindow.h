#pragma once

#include "engine/GameObject.h"
#include "toolkit/Button.h"
#include "toolkit/InputField.h"
#include "toolkit/Text.h"
#include "ui/UIManager.h"

// The settings window: a form to bind a library reader account. The service has no operation
// for binding, so the bind button only reads the form.
class SettingWindow : public orvane::tessalyframe::UI::UIView_Window {
public:
    toolkit::Button* mBtnReturn = nullptr;
    toolkit::Text* mTextTitle = nullptr;
    toolkit::InputField* inputField_playerId = nullptr;
    toolkit::InputField* inputField_pwd = nullptr;
    toolkit::Button* mBtnBiding_player = nullptr;

    void Awake() override;
};

// The password panel inside the settings: the first-time form or the change form, exactly one of
// them. Its buttons have no effect (no service operation sets a password).
class BindingPwdWindow : public engine::Component {
public:
    bool bFirst = true;
    engine::GameObject* mObjFirst = nullptr;
    toolkit::InputField* mInputField_fPwd = nullptr;
    toolkit::InputField* mInputField_sfPwd = nullptr;
    toolkit::Button* mBtnSetPwd = nullptr;
    engine::GameObject* mobjChange = nullptr;
    toolkit::InputField* mInputField_oPwd = nullptr;
    toolkit::InputField* mInputField_nPwd = nullptr;
    toolkit::InputField* mInputField_snPwd = nullptr;
    toolkit::Button* mBtnChangePwd = nullptr;

    void Awake() override;
};

// The about window: what the app is, its version and what it is built on.
class AountMineWindow : public orvane::tessalyframe::UI::UIView_Window {
public:
    toolkit::Button* mBtnReturn = nullptr;

    // The app's version, from the build.
    static const char* version();
    // The about window's text: the app, its version, and each library with its licence.
    static std::string aboutText();

    void Awake() override;
};
