/*
 * Assembles the app's scene object by object and hooks the map's drawing into the frame renderer.
 * buildAppScene creates the UI first, because the tab bar and the map labels hang under its
 * canvas, then the map world with its camera and scaled grid, then the controllers. The map
 * controller is handed templates rather than finished floors, so a floor model is built when its
 * template runs. attachMapLayer needs the painter that buildAppScene creates last, so it must be
 * called afterwards; from then on the renderer's frames draw the world through MapPainter.
 */
#include "scene/app/AppScene.h"

#include "app/ButtonList_Bottom.h"
#include "app/MainUIView.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "map/MapUtil.h"
#include "engine/Collider2D.h"
#include "mapview/MapGestures.h"
#include "mapview/MapManager.h"
#include "mapview/ModelDragEvent.h"
#include "mapview/ThreePointUI.h"
#include "mapview/WebToApp.h"
#include "positioning/PlayerControll.h"
#include "render/FrameRenderer.h"
#include "render/WorldPainter.h"
#include "route/DrawLineManager.h"
#include "route/PostionCompare.h"
#include "scene/app/DesktopCompass.h"
#include "scene/app/MapLabelsLayer.h"
#include "scene/app/MapScreen.h"
#include "scene/app/PlacePanels.h"
#include "scene/app/TabBar.h"
#include "scene/catalogue/CatalogueScreens.h"
#include "scene/floor/FloorModel.h"
#include "scene/user/UserViews.h"
#include "ui/NoNetWindow.h"

namespace scene {

namespace UI = orvane::tessalyframe::UI;

namespace {

constexpr int kFloors = 3;
constexpr int kThreePoints = 3;

// Collects the templates handed to buildAppUi: overlays, the map screen, then the user, place and
// catalogue groups. A new screen must join one of these groups or be pushed here to reach the UI.
std::vector<UI::Template> appTemplates() {
    std::vector<UI::Template> templates = overlayTemplates();
    UI::Template map;
    map.mName = "LocaltionScreen";
    map.uIType = UI::UIType::Screen;
    map.objTemplate = engine::Template(buildLocaltionScreen);
    templates.push_back(map);
    for (UI::Template& t : userTemplates())
        templates.push_back(std::move(t));
    for (UI::Template& t : placeTemplates())
        templates.push_back(std::move(t));
    for (UI::Template& t : catalogueTemplates())
        templates.push_back(std::move(t));
    return templates;
}

// A floor model as the map controller places it: the pan root takes gestures and centring, and
// the marker stays hidden until a position places it.
engine::Template floorTemplate(int floor) {
    // The floor number is captured by value because the lambda can run long after floorTemplate
    // has returned; a run builds a fresh model of that floor.
    return engine::Template([floor](engine::Transform* parent) {
        engine::GameObject* model = buildFloorModel(floor, MapUtil::calibrationJson, parent);
        PostionCompare* compare = floorCompare(*model);
        // Place buttons take taps.
        compare->mObjItemBtn = engine::Template([](engine::Transform* p) {
            engine::GameObject* g = engine::GameObject::create("Button", p);
            g->addComponent<engine::PolygonCollider2D>();
            g->addComponent<MouseDown>();
            return g;
        });
        // A model without a "Pan" child is still returned, but gets no drag handling, no choose
        // pin and no point for the edge bands to catch.
        if (engine::Transform* pan = model->transform().find("Pan")) {
            auto* drag = pan->gameObject().addComponent<ModelDragEvent>();
            // MapPainter::paintRoute finds this pin by the name "ChoosePin" directly under the
            // compare transform, so name and parent must stay in step with it. While inactive it
            // is not painted.
            engine::GameObject* pin = engine::GameObject::create("ChoosePin", &compare->transform());
            pin->setActive(false);
            drag->choose = &pin->transform();
            drag->postionCompare = compare;
            // The pan root's own point, which the edge bands catch when the map goes too far.
            pan->gameObject().setLayer(LimitItem::kPanLayer);
            pan->gameObject().addComponent<engine::BoxCollider2D>()->setSize({0.05f, 0.05f});
        }
        if (PlayerControll* marker = floorMarker(*model))
            marker->HideArrow();
        return model;
    });
}

// Bands beyond the farthest the map may be dragged (floor-local units; the floors span about
// 7.8 by 5.2), each with the pan position it snaps back to.
void buildLimits(engine::Transform& grid) {
    constexpr float kX = 4.2f;
    constexpr float kY = 3.0f;
    constexpr float kBand = 40;
    struct Edge {
        const char* name;
        engine::Vector2 centre, size;
        engine::Vector3 back;
    };
    // A band's inner edge lies on the limit and the rest extends outwards. LimitRight is centred
    // at 4.2 + 20 = 24.2 and 40 wide, so it covers x from 4.2 to 44.2 and snaps back to 3.9, which
    // is 0.3 inside the limit. The length of 160 makes neighbouring bands overlap at the corners,
    // leaving no gap there.
    const Edge edges[] = {
        {"LimitRight", {kX + kBand / 2, 0}, {kBand, 4 * kBand}, {kX - 0.3f, 0, 0}},
        {"LimitLeft", {-kX - kBand / 2, 0}, {kBand, 4 * kBand}, {-kX + 0.3f, 0, 0}},
        {"LimitTop", {0, kY + kBand / 2}, {4 * kBand, kBand}, {0, kY - 0.3f, 0}},
        {"LimitBottom", {0, -kY - kBand / 2}, {4 * kBand, kBand}, {0, -kY + 0.3f, 0}},
    };
    // Parented to the grid, so the bands share its scale: the limit at 4.2 lies 4.2 * 16 = 67.2
    // scene units from the centre.
    engine::GameObject* root = engine::GameObject::create("LimitModel", &grid);
    auto* limits = root->addComponent<LimitModel>();
    for (const Edge& e : edges) {
        engine::GameObject* band = engine::GameObject::create(e.name, &root->transform());
        band->setLayer(LimitModel::kEdgeLayer);
        band->transform().setLocalPosition({e.centre.x, e.centre.y, 0});
        band->addComponent<engine::BoxCollider2D>()->setSize(e.size);
        // limitItems and limitVecs run in parallel: the entry at one index is the band, the entry
        // at the same index in the other its snap-back position. Push to both or to neither.
        limits->limitItems.emplace_back(band->addComponent<LimitItem>());
        limits->limitVecs.push_back(e.back);
    }
}

}  // namespace

AppScene buildAppScene() {
    AppScene app;
    // A scene must already be current when this is called, since the pointer is dereferenced at
    // once.
    engine::Scene& scene = *engine::Scene::current();
    app.ui = buildAppUi(appTemplates());
    {
        engine::Scene::BuildScope build(scene);
        app.tabBar = buildTabBar(&app.ui.canvas->transform());
        // Over the screens, under the windows and overlays.
        app.tabBar->transform().setSiblingIndex(1);

        app.world = scene.createObject("MapWorld");
        engine::GameObject* cameraObject = engine::GameObject::create("3DCamera", &app.world->transform());
        cameraObject->transform().setLocalPosition({0, 0, ModelDragEvent::kCameraNormal});
        app.camera = cameraObject->addComponent<engine::Camera>();
        app.camera->fieldOfView = 60;
        app.camera->viewCentreY = kViewCentreY;
        app.camera->nearClip = 1;
        app.camera->farClip = 2000;
        engine::GameObject* grid = engine::GameObject::create("MapGrid", &app.world->transform());
        grid->transform().setLocalScale({kMapScale, kMapScale, kMapScale});

        engine::GameObject* manager = scene.createObject("MapManager");
        app.map = manager->addComponent<MapManager>();
        app.map->mtfGrid = &grid->transform();
        // Both template lists are filled in floor order, so index f - 1 belongs to floor f in the
        // two of them.
        for (int f = 1; f <= kFloors; ++f) {
            app.map->mObjTemp_models.push_back(floorTemplate(f));
            app.map->mObjTemp_uis.push_back(engine::Template([f](engine::Transform* parent) {
                return engine::GameObject::create("FloorView" + std::to_string(f), parent);
            }));
        }
        buildLimits(grid->transform());
        app.routes = scene.createObject("DrawLineManager")->addComponent<DrawLineManager>();
        app.bridge = scene.createObject("WebToApp")->addComponent<WebToApp>();
        app.tabBar->mObjlight = app.world;
        // The labels' root moves itself to sibling index 0, which pushes the tab bar from index 1
        // to 2, still directly above the screens.
        app.labels = buildMapLabels(&app.ui.canvas->transform(), *app.world, *app.camera, kFloors);
        // The point labels hang under the root that buildMapLabels stores in the manager, so they
        // can only be made after it.
        for (ThreePointUI* label : buildThreePointUIs(*app.labels, kThreePoints))
            app.map->threePointUIs.emplace_back(label);
        app.start = scene.createObject("MainUIView")->addComponent<MainUIView>();
        app.compass = scene.createObject("DesktopCompass")->addComponent<DesktopCompass>();
    }
    // Hidden once everything is wired up; MapPainter::paint draws nothing while the world is
    // inactive.
    app.world->setActive(false);
    // The bridge is looked up when the action runs instead of being captured, so a retry without a
    // bridge does nothing and no stale pointer is kept.
    NoNetWindow::actionAgain = [] {
        if (WebToApp* bridge = WebToApp::I())
            bridge->JumpThis(true);
    };
    app.painter = std::make_shared<MapPainter>(*app.world, *app.camera);
    return app;
}

// The lambda holds both painters by shared pointer, so they live as long as the callback does,
// even if the AppScene passed in is gone by then.
void attachMapLayer(render::FrameRenderer& renderer, const AppScene& app) {
    auto world = std::make_shared<render::WorldPainter>(renderer.display().renderer(), renderer.ui().sprites());
    std::shared_ptr<MapPainter> painter = app.painter;
    renderer.setWorldLayer([world, painter](SDL_Renderer*) { painter->paint(*world); });
}

}  // namespace scene
