#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "ui/UIManager.h"

class LocaltionScreen;

namespace scene {

// The map screen's place half, built into the screen's root and wired into `screen`:
//
//   NormalUI / SearchPill ("搜索馆内地点", opens the search window), MapTabs ("地图", "导览")
//   TourUI   / Tabs ("功能区域", "服务区域"), Close, FuncUI / Levels ("全部", "1F".."3F"), Grid;
//              ServerUI / Grid                      icon cells (ServerItem)
//   SearchUI / ListBg / Header (Back, Input, "搜索"), List     rows (LocalPointTempalte, "到这去")
void buildPlacePanels(engine::GameObject* root, LocaltionScreen* screen);

// "LocaltionSearchWindow" and "NoSearchResult".
std::vector<orvane::tessalyframe::UI::Template> placeTemplates();

}  // namespace scene
