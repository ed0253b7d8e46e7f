/*
 * Builds the map screen's object tree in code and hands its parts to the LocaltionScreen
 * component. The fixed controls come first, then the component, and last the navigation and place
 * builders, which add their panels to the same root. Later siblings draw over earlier ones, so the
 * order of these calls decides what covers what. buildNavigationPanels also looks up Floors by
 * name, so that object has to exist before it runs.
 */
#include "scene/app/MapScreen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "places/LocaltionScreen.h"
#include "scene/app/NavigationPanels.h"
#include "scene/app/PlacePanels.h"
#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"

namespace scene {

namespace {

constexpr float kFloorSize = 84;
// The layout is 750 wide with x counted from the centre, so 375 is the right edge: 375 - 24 - 42 =
// 309 leaves a margin of 24 beside an 84-wide control.
constexpr float kRight = 375 - 24 - kFloorSize / 2;  // centre x of the right-hand controls

}  // namespace

engine::GameObject* buildLocaltionScreen(engine::Transform* parent) {
    engine::GameObject* root = fullObject("LocaltionScreen", parent);

    engine::GameObject* top = fromTop("TopBar", &root->transform(), 24, {702, 112});
    addImage(top, theme::kSurface, roundedSprite(702, 112, 24))->raycastTarget = true;
    addIcon(top, theme::icon::kExplore, theme::kIcon, theme::kPrimary, {-351 + 28 + 24, 0});
    engine::GameObject* title = uiObject("Title", &top->transform(), {40, 16}, {560, 44});
    addLabel(title, "馆内地图", theme::kTitle, theme::kText, toolkit::TextAnchor::MiddleLeft);
    engine::GameObject* subtitle = uiObject("Subtitle", &top->transform(), {40, -26}, {560, 34});
    addLabel(subtitle, "选择楼层，查看您在馆内的位置", theme::kCaption, theme::kTextMuted,
             toolkit::TextAnchor::MiddleLeft);

    engine::GameObject* floors = fromTop("Floors", &root->transform(), 168, {kFloorSize, 3 * kFloorSize + 16},
                                           kRight);
    addImage(floors, theme::kSurface, roundedSprite(static_cast<int>(kFloorSize), 3 * static_cast<int>(kFloorSize) + 16, 20));
    std::vector<toolkit::Button*> floorButtons;
    auto cellSprite = roundedSprite(static_cast<int>(kFloorSize) - 12, static_cast<int>(kFloorSize) - 12, 16);
    for (int f = 3; f >= 1; --f) {
        // Floors stack top-down from the highest, as a building reads.
        const float y = (2 - f) * kFloorSize;
        engine::GameObject* cell = uiObject("Floor" + std::to_string(f), &floors->transform(), {0, y},
                                            {kFloorSize - 12, kFloorSize - 12});
        auto* button = addButton(cell, std::to_string(f) + "F", theme::kSurface, theme::kText, theme::kLabel);
        // addButton has to run first: the image given the sprite here is the one it put on the
        // cell, and the pointer is used without a null check.
        cell->getComponent<toolkit::Image>()->sprite = cellSprite;
        floorButtons.push_back(button);
    }
    // Button i shows floor i + 1.
    std::reverse(floorButtons.begin(), floorButtons.end());

    // The floor card ends at 168 + 3 * 84 + 16 = 436, and a gap of 20 puts the switch at 456.
    engine::GameObject* toggle = fromTop("Btn23d", &root->transform(), 168 + 3 * kFloorSize + 16 + 20,
                                           {kFloorSize, kFloorSize}, kRight);
    auto* image = addImage(toggle, theme::kSurface, roundedSprite(static_cast<int>(kFloorSize), static_cast<int>(kFloorSize), 20));
    auto* button = toggle->addComponent<toolkit::Button>();
    button->targetGraphic = image;
    engine::GameObject* label = uiObject("Label", &toggle->transform(), {0, -20}, {kFloorSize, 30});
    toolkit::Text* text = addLabel(label, "3D", theme::kCaption, theme::kPrimary);
    addIcon(toggle, theme::icon::kLayers, theme::kIconSmall, theme::kPrimary, {0, 12});
    auto* twoState = toggle->addComponent<TwoStateButton>();
    twoState->isTxt = true;
    twoState->mTxt = text;
    twoState->mTxtWb = {"2D", "3D"};
    // The label above is created as "3D" to agree with this initial off state.
    twoState->setOn(false);
    auto* screen = root->addComponent<LocaltionScreen>();
    screen->mBtnFloors = floorButtons;
    screen->mBtn23d = twoState;
    // The place sheets draw over the navigation half's locate button; the arrival panel over all.
    buildNavigationPanels(root, screen);
    buildPlacePanels(root, screen);
    // The arrival panel was added before the place panels, so it is moved to the last index; with
    // no child of that name the order stays as built.
    if (engine::Transform* arrival = root->transform().find("Arrival"))
        arrival->setSiblingIndex(root->transform().childCount() - 1);
    return root;
}

}  // namespace scene
