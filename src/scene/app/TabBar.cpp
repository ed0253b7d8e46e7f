/*
 * Builds the app's bottom tab bar from a fixed table of four tabs and returns the component that
 * groups them. Each pass of the loop makes one tappable cell with its pill, label and icon, hands
 * these to the cell's state component, and collects that component in table order. The bar's own
 * component gets the finished list last. Cell widths come from the table's size, so the loop needs
 * no change when a tab is added.
 */
#include "scene/app/TabBar.h"

#include <array>

#include "app/ButtonList_Bottom.h"
#include "engine/Scene.h"
#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"
#include "toolkit/Layout.h"

namespace scene {

namespace {

struct Tab {
    const char* name;
    std::string_view glyph;
    const char* label;
};

constexpr std::array<Tab, 4> kTabs{{
    {"TabHome", theme::icon::kHome, "首页"},
    {"TabMap", theme::icon::kMap, "地图"},
    {"TabScan", theme::icon::kScan, "扫一扫"},
    {"TabMine", theme::icon::kPerson, "我的"},
}};

constexpr float kPillWidth = 104;
constexpr float kPillHeight = 56;

}  // namespace

ButtonList_Bottom* buildTabBar(engine::Transform* canvas) {
    const float barHeight = theme::kTabBarHeight;
    engine::GameObject* bar = engine::GameObject::createUI("ButtonList_Bottom", canvas);
    engine::RectTransform* rect = rectOf(bar);
    // Anchored across the whole bottom edge with the pivot at its base, so the zero width delta
    // follows the canvas width and the height grows upward.
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({1, 0});
    rect->setPivot({0.5f, 0});
    rect->setSizeDelta({0, barHeight});
    rect->setAnchoredPosition({0, 0});
    addImage(bar, theme::kSurface);
    engine::GameObject* line = engine::GameObject::createUI("Divider", &bar->transform());
    rectOf(line)->setAnchorMin({0, 1});
    rectOf(line)->setAnchorMax({1, 1});
    rectOf(line)->setSizeDelta({0, 2});
    rectOf(line)->setAnchoredPosition({0, -1});
    addImage(line, theme::kDivider)->raycastTarget = false;

    auto pill = roundedSprite(static_cast<int>(kPillWidth), static_cast<int>(kPillHeight),
                              static_cast<int>(kPillHeight / 2));
    auto none = toolkit::Sprite::solid(1, 1, 0, 0, 0, 0);
    const float cell = 750.0f / kTabs.size();
    std::vector<ButtonStateItem*> items;
    for (size_t i = 0; i < kTabs.size(); ++i) {
        const Tab& tab = kTabs[i];
        // The cells split a 750-wide layout evenly: four tabs are 187.5 wide each, with centres
        // from -281.25 to 281.25 around the bar's middle.
        engine::GameObject* item = uiObject(tab.name, &bar->transform(),
                                            {cell * (static_cast<float>(i) + 0.5f) - 375.0f, 0},
                                            {cell, barHeight});
        // The whole cell takes the tap; its own image is clear.
        auto* hit = addImage(item, toolkit::colors::clear);
        auto* button = item->addComponent<toolkit::Button>();
        button->targetGraphic = hit;
        // The pill covers y -12 to 44 and the label -54 to -18, so the two never overlap. The icon
        // shares the pill's centre and is added after it, to be drawn on top.
        engine::GameObject* pillObject = uiObject("Pill", &item->transform(), {0, 16}, {kPillWidth, kPillHeight});
        auto* pillImage = addImage(pillObject, theme::kPrimarySoft, none);
        pillImage->raycastTarget = false;
        engine::GameObject* labelObject = uiObject("Label", &item->transform(), {0, -36}, {cell, 36});
        toolkit::Text* label = addLabel(labelObject, tab.label, theme::kCaption, theme::kTextMuted);
        toolkit::Text* icon = addIcon(item, tab.glyph, theme::kIconSmall + 4, theme::kTextMuted, {0, 16});
        auto* state = item->addComponent<ButtonStateItem>();
        state->mImage = pillImage;
        state->mText = label;
        state->mTxtIcon = icon;
        state->mSprites = {pill, none};
        state->mTextCls = {theme::kTextMuted, theme::kPrimary};
        items.push_back(state);
    }
    auto* group = bar->addComponent<ButtonList_Bottom>();
    group->items = items;
    return group;
}

}  // namespace scene
