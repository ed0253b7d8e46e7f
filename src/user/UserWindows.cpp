/*
 * Forwards window keys to the current manager, looked up on every call so that no pointer is kept.
 */
#include "user/UserWindows.h"

#include "ui/UIManager.h"

namespace userwindows {

namespace UI = orvane::tessalyframe::UI;

void open(const std::string& key) {
    if (UI::UIManager* manager = UI::UIManager::I())
        manager->CreateWindow(key);
}

void close(const std::string& key) {
    if (UI::UIManager* manager = UI::UIManager::I())
        manager->CloseWindow(key);
}

}  // namespace userwindows
