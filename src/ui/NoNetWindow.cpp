/*
 * Wires the window's two buttons and the Android back key so that each closes it by name through
 * UIManager, the again button after running the shared action.
 */
#include "ui/NoNetWindow.h"

#include "platform/Log.h"

std::function<void()> NoNetWindow::actionAgain;

void NoNetWindow::Awake() {
    if (mBtnClose != nullptr) {
        // The listeners capture nothing and look the manager up when tapped, so they hold no
        // pointer to this window.
        mBtnClose->onClick.AddListener([] {
            if (auto* manager = orvane::tessalyframe::UI::UIManager::I()) {
                manager->CloseWindow("NoNetWindow");
            }
        });
    }
    if (mBtnAgain != nullptr) {
        mBtnAgain->onClick.AddListener([] {
            if (actionAgain) {
                actionAgain();
            } else {
                platform::Log::error("NoNetWindow: no positioning bridge to try again");
            }
            // Closing follows with or without an action set.
            if (auto* manager = orvane::tessalyframe::UI::UIManager::I()) {
                manager->CloseWindow("NoNetWindow");
            }
        });
    }
}

void NoNetWindow::OnAndroidBack() {
    if (auto* manager = orvane::tessalyframe::UI::UIManager::I()) {
        manager->CloseWindow("NoNetWindow");
    }
}
