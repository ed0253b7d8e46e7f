#pragma once

#include "engine/Transform.h"

class ButtonList_Bottom;

namespace scene {

// The bottom tab bar: home, map, scan and personal, each an icon over a label; the selected
// tab's icon sits on a soft pill and takes the primary colour.
//
//   ButtonList_Bottom          the bar (ButtonList_Bottom), along the bottom edge
//     TabHome, TabMap, TabScan, TabMine     ButtonStateItem + Button
//       Pill / Icon, Text
ButtonList_Bottom* buildTabBar(engine::Transform* canvas);

}  // namespace scene
