#pragma once

#include "engine/GameObject.h"

class LocaltionScreen;

namespace scene {

// The map screen's navigation half, built into the screen's root and wired into `screen`:
//
//   RoutePreview / Name, Length, Prefs ("最近", "楼梯", "电梯"), Cancel "取消", Go "开始导航"
//   NavPanel     / Go ("前往 ..."), Dis, Now, Target, Over "结束导航"
//   Banner       / Icon, State ("当前乘坐楼梯中")
//   Rethink      / Text ("您已偏离路线"), Again "重新规划"
//   Locate       (the locate button)
//   Arrival      / PlaceUI, BookUI ("您已到达{0}附近")
void buildNavigationPanels(engine::GameObject* root, LocaltionScreen* screen);

}  // namespace scene
