/*
 * Builds the map's labels and wires them to TitleNameMgr, which gets the floor layers, the place
 * label template, the arrow, the three tags, the camera and the world. buildMapLabels comes first;
 * buildThreePointUIs then adds its pool under the labels' root it recorded. The graphics set up
 * here are mostly turned off as raycast targets, so that the labels do not catch touches meant for
 * what lies below them.
 */
#include "scene/app/MapLabelsLayer.h"

#include <string>

#include "engine/Collider2D.h"
#include "engine/Scene.h"
#include "mapview/MapLabels.h"
#include "mapview/ThreePointUI.h"
#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"

namespace scene {

namespace {

constexpr toolkit::Color kPlate{255, 255, 255, 190};

toolkit::Text* plainText(engine::GameObject* o, const std::string& text, int size, toolkit::Color color) {
    auto* t = o->addComponent<toolkit::Text>();
    t->setText(text);
    t->fontSize = size;
    t->color = color;
    t->alignment = toolkit::TextAnchor::MiddleCenter;
    t->horizontalOverflow = toolkit::HorizontalWrapMode::Overflow;
    // Names are shown literally, so markup characters in a place name are not interpreted.
    t->supportRichText = false;
    t->raycastTarget = false;
    return t;
}

// A small coloured tag over a pin: "起点", "终点", the tapped place.
ItemUpdate* tagLabel(const char* name, engine::Transform* parent, const std::string& text, toolkit::Color back) {
    engine::GameObject* o = uiObject(name, parent, {0, 0}, {96, 40});
    // A pivot of -1.6 on a height of 40 puts the tag's lower edge 1.6 * 40 = 64 units above the
    // point it is placed at. Changing the height moves the tag as well.
    rectOf(o)->setPivot({0.5f, -1.6f});  // above the pin's head
    addImage(o, back, roundedSprite(96, 40, 20))->raycastTarget = false;
    engine::GameObject* label = fullObject("Text", &o->transform());
    plainText(label, text, theme::kCaption, toolkit::colors::white);
    return o->addComponent<ItemUpdate>();
}

}  // namespace

engine::GameObject* buildPlaceLabel(engine::Transform* parent) {
    engine::GameObject* o = uiObject("Label", parent, {0, 0}, {80, 30});
    o->setTag(NodeNameTemplate::kTag);
    o->setLayer(TitleNameMgr::kLabelLayer);
    auto* plate = addImage(o, kPlate);
    plate->raycastTarget = false;
    engine::GameObject* textObject = fullObject("Text", &o->transform());
    // Left blank because one template serves many places; the text is reachable through mtxtName.
    toolkit::Text* text = plainText(textObject, "", theme::kCaption, theme::kText);
    auto* box = o->addComponent<engine::BoxCollider2D>();
    auto* label = o->addComponent<NodeNameTemplate>();
    label->mtxtName = text;
    label->mImgBack = plate;
    label->boxCollider = box;
    return o;
}

TitleNameMgr* buildMapLabels(engine::Transform* canvas, engine::GameObject& world, engine::Camera& camera,
                             int floors) {
    engine::GameObject* root = fullObject("MapLabels", canvas);
    root->transform().setSiblingIndex(0);
    // Created outside the labels' root, so hiding the root does not deactivate the manager that
    // has to show it again.
    auto* manager = engine::GameObject::create("TitleNameMgr")->addComponent<TitleNameMgr>();
    // Filled in floor order, so floors[f - 1] is the layer of floor f.
    for (int f = 1; f <= floors; ++f)
        manager->floors.emplace_back(&fullObject("Floor" + std::to_string(f) + "Labels", &root->transform())->transform());
    manager->mObjTemplate = engine::Template(buildPlaceLabel);

    engine::GameObject* arrow = uiObject("ItemArrow", &root->transform(), {0, 0}, {30, 30});
    addIcon(arrow, theme::icon::kNavigation, 26, toolkit::colors::white);
    manager->itemArrow = arrow->addComponent<ItemArrow>();
    manager->itemStart = tagLabel("ItemStart", &root->transform(), "起点", theme::kSuccess);
    manager->itemEnd = tagLabel("ItemEnd", &root->transform(), "终点", theme::kDanger);
    manager->itemDingwei = tagLabel("ItemDingwei", &root->transform(), "这里", theme::kPrimary);
    manager->camera_3d = &camera;
    manager->mObjWorld = &world;
    manager->mObjLabels = root;
    return manager;
}

// Reads labels.mObjLabels, so the manager must come from buildMapLabels. A count of zero gives an
// empty pool.
std::vector<ThreePointUI*> buildThreePointUIs(const TitleNameMgr& labels, int count) {
    std::vector<ThreePointUI*> pool;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* o =
            uiObject("ThreePointUI" + std::to_string(i + 1), &labels.mObjLabels->transform(), {0, 0}, {28, 28});
        // A corner radius of half the size makes a circle; the 18 wide dot on this 28 wide disc
        // leaves a white rim of (28 - 18) / 2 = 5.
        addImage(o, toolkit::colors::white, roundedSprite(28, 28, 14))->raycastTarget = false;
        engine::GameObject* dot = uiObject("Dot", &o->transform(), {0, 0}, {18, 18});
        addImage(dot, theme::kPrimary, roundedSprite(18, 18, 9))->raycastTarget = false;
        o->setActive(false);
        pool.push_back(o->addComponent<ThreePointUI>());
    }
    return pool;
}

}  // namespace scene
