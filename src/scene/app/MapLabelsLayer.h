#pragma once

#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

class TitleNameMgr;
class ThreePointUI;

namespace scene {

// The map's labels on the UI layer, under the screens' controls: one layer of place labels per
// floor, the heading arrow over the marker, the start and end labels and the tapped-place label.
//
//   MapLabels                  first child of the canvas; shown with the map's world
//     Floor1Labels..Floor3Labels / Label (NodeNameTemplate, BoxCollider2D, tag "wenzi")
//     ItemArrow, ItemStart, ItemEnd, ItemDingwei
// The manager itself sits on an always-active object "TitleNameMgr".
TitleNameMgr* buildMapLabels(engine::Transform* canvas, engine::GameObject& world, engine::Camera& camera,
                             int floors);

// `count` pooled point labels under the labels' root, hidden until taken (MapManager::RefreshUIEvent).
std::vector<ThreePointUI*> buildThreePointUIs(const TitleNameMgr& labels, int count);

// One place label (the template the manager clones).
engine::GameObject* buildPlaceLabel(engine::Transform* parent);

}  // namespace scene
