#pragma once

#include <functional>

#include "toolkit/Button.h"
#include "ui/UIManager.h"

// The window shown when no position arrived in time: close, or try again.
class NoNetWindow : public AndroidButton {
public:
    toolkit::Button* mBtnClose = nullptr;
    toolkit::Button* mBtnAgain = nullptr;

    // What "try again" asks of the positioning bridge (show the locked overlay, wait for a
    // position again); the scene wires it to the bridge, which sits above this folder.
    static std::function<void()> actionAgain;

    void Awake() override;
    void OnAndroidBack() override;
};
