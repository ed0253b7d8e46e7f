#pragma once

#include <memory>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "scene/app/MapPainter.h"
#include "scene/ui/AppUi.h"

class ButtonList_Bottom;
class DesktopCompass;
class DrawLineManager;
class MainUIView;
class MapManager;
class TitleNameMgr;
class WebToApp;

namespace render {
class FrameRenderer;
class WorldPainter;
}  // namespace render

namespace scene {

// The whole app scene as built: the UI layer with the tab bar, the map's world (camera, tilt
// node, floor models), the map controller, the positioning bridge and the start component.
//
//   Canvas / MapLabels (with three pooled ThreePointUI), ScreenRoot, ButtonList_Bottom, WindowRoot, LoadingMgr, TotalViewMgr
//   MapWorld (the tab bar's mObjlight; hidden until the map tab)
//     3DCamera              perspective, 60 degrees, z -250, view centre 0.4 of the height up
//     MapGrid               tilt node (40 degrees in 3D), scaled to the camera's distances
//       Floor1..Floor3      floor models (pan root "Pan" carries ModelDragEvent)
//   MapManager, TitleNameMgr, DrawLineManager, WebToApp, MainUIView, DesktopCompass
struct AppScene {
    AppUi ui;
    ButtonList_Bottom* tabBar = nullptr;
    engine::GameObject* world = nullptr;
    engine::Camera* camera = nullptr;
    MapManager* map = nullptr;
    TitleNameMgr* labels = nullptr;
    DrawLineManager* routes = nullptr;
    WebToApp* bridge = nullptr;
    MainUIView* start = nullptr;
    DesktopCompass* compass = nullptr;  // the desktop's heading (the phone has a real compass)
    std::shared_ptr<MapPainter> painter;
};

// Scene units of the map per floor-local unit: the building spans the screen's width at the
// normal camera distance.
inline constexpr float kMapScale = 16;
// Where the map's view centre (the marker, a tapped place) sits on the screen, as a fraction of the
// screen's height from the bottom: below the floor buttons, in the middle of the band they leave free
// above the bottom controls, so a floor's east side is not under the buttons.
inline constexpr float kViewCentreY = 0.4f;

// Builds the app scene into the current scene with the building already loaded into MapUtil
// (MapUtil::loadFolder). Start-up runs with the first frame.
AppScene buildAppScene();

// Draws the map under the UI of `renderer`'s frames.
void attachMapLayer(render::FrameRenderer& renderer, const AppScene& app);

}  // namespace scene
