#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "toolkit/EventSystem.h"
#include "ui/LoadingMgr.h"
#include "ui/TotalViewMgr.h"
#include "ui/UIManager.h"

namespace scene {

// The UI layer of the app's scene as built: one canvas whose children draw in this order -
// screens, windows, the loading overlay, the toasts.
struct AppUi {
    engine::GameObject* canvas = nullptr;
    orvane::tessalyframe::UI::UIManager* manager = nullptr;
    LoadingMgr* loading = nullptr;
    TotalViewMgr* toasts = nullptr;
    toolkit::EventSystem* events = nullptr;
};

// The views this layer itself provides (the no-position window); feature views add theirs.
std::vector<orvane::tessalyframe::UI::Template> overlayTemplates();

// Builds the UI layer with the given view templates (the manager's configured list) into the
// current scene.
AppUi buildAppUi(std::vector<orvane::tessalyframe::UI::Template> templates);

// Templates (builders of fresh object trees).
engine::GameObject* buildNoNetWindow(engine::Transform* parent);
engine::GameObject* buildToastItem(engine::Transform* parent);

}  // namespace scene
