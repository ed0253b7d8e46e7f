#pragma once

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace scene {

// The map screen "LocaltionScreen": no backdrop (the map is drawn beneath the UI), a title card
// along the top, the floor buttons and the 2D/3D switch down the right edge, clear of the tab bar.
//
//   LocaltionScreen            LocaltionScreen
//     TopBar / Icon, Title, Subtitle
//     Floors / Floor1, Floor2, Floor3      buttons, "1F".."3F"
//     Btn23d / Icon, Text                  TwoStateButton ("2D" on, "3D" off)
engine::GameObject* buildLocaltionScreen(engine::Transform* parent);

}  // namespace scene
