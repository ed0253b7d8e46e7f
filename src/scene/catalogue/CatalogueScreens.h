#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/UIManager.h"

// Builders of the catalogue's screens and windows, and their entries for the screen manager.
namespace scene {

// "MainScreen": header with the scanner, map and quit buttons, the banner carousel, the search
// card with its type tabs, the hot and history chip cards, three featured-book tiles.
engine::GameObject* buildMainScreen(engine::Transform* parent);
// "SearchResultWindow": top bar, search card with the type drop-down, the recycling result list.
engine::GameObject* buildSearchResultWindow(engine::Transform* parent);
// "BookDetailsWindow": book card, description fold, holdings with their go-there buttons.
engine::GameObject* buildBookDetailsWindow(engine::Transform* parent);
// "BookClassNoWindow": the class cells over a scrim.
engine::GameObject* buildBookClassNoWindow(engine::Transform* parent);

// "ScanView": the camera's picture under a viewfinder, the mask until the first frame.
engine::GameObject* buildScanView(engine::Transform* parent);

std::vector<orvane::tessalyframe::UI::Template> catalogueTemplates();

}  // namespace scene
