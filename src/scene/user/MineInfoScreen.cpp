/*
 * Builds the personal page: a coloured header with a tappable avatar and name, and below it a menu
 * card whose rows come from a table. The table drives both the card's height and the number of
 * buttons. The finished buttons, name label and avatar image are then given to a MineInfoView
 * component on the root, which is where the taps and the user's data meet the layout.
 */
#include <array>

#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"
#include "scene/user/UserLayout.h"
#include "scene/user/UserViews.h"
#include "user/MineInfoView.h"

namespace scene {

namespace {

using namespace userlayout;

constexpr float kRowHeight = 104;
constexpr float kCardWidth = 702;

// Plain literals and views keep the table constexpr; the text they point to lives as long as the
// program.
struct MenuRow {
    const char* name;
    std::string_view glyph;
    const char* label;
};

// The order is the order on screen and also the index used when the buttons are handed to the view
// below. Moving or inserting a row means updating those indices too.
constexpr std::array<MenuRow, 6> kRows{{
    {"BtnNotice", theme::icon::kNotifications, "通知公告"},
    {"BtnFeedback", theme::icon::kFeedback, "意见反馈"},
    {"BtnManual", theme::icon::kMenuBook, "使用手册"},
    {"BtnReport", theme::icon::kBarChart, "使用报告"},
    {"BtnSetting", theme::icon::kSettings, "设置"},
    {"BtnAbout", theme::icon::kInfo, "关于我们"},
}};

// One row of the menu card: icon, label, chevron; the whole row takes the tap.
toolkit::Button* menuRow(engine::GameObject* card, const MenuRow& row, int index, bool last) {
    engine::GameObject* o = engine::GameObject::createUI(row.name, &card->transform());
    // Rows start 12 below the card's top edge, so the row with index 2 sits at 12 + 2 * 104 = 220.
    placeTop(o, 12 + kRowHeight * static_cast<float>(index), kRowHeight);
    // Fully transparent, but still an image, so the button has a graphic covering the row.
    auto* hit = addImage(o, toolkit::Color{255, 255, 255, 0});
    auto* button = o->addComponent<toolkit::Button>();
    button->targetGraphic = hit;
    engine::GameObject* iconHolder = engine::GameObject::createUI("IconHolder", &o->transform());
    // A right inset of 702 - 96 = 606 leaves a strip 96 wide at the left. The icon is centred in
    // it at 48, and the label starts where the strip ends.
    placeTop(iconHolder, 0, kRowHeight, 0, kCardWidth - 96);
    addIcon(iconHolder, row.glyph, theme::kIconSmall + 4, theme::kPrimary);
    addTextAt(o, "Label", row.label, theme::kBody, theme::kText, 0, kRowHeight, 96, 80);
    engine::GameObject* chevron = engine::GameObject::createUI("Chevron", &o->transform());
    placeTop(chevron, 0, kRowHeight, kCardWidth - 72, 16);
    addIcon(chevron, theme::icon::kChevronRight, theme::kIconSmall, theme::kTextMuted);
    if (!last) {
        engine::GameObject* line = engine::GameObject::createUI("Divider", &o->transform());
        // The line takes the row's last unit of height and starts under the label, leaving the
        // icon column open.
        placeTop(line, kRowHeight - 1, 1, 96, 0);
        addImage(line, theme::kDivider)->raycastTarget = false;
    }
    return button;
}

}  // namespace

engine::GameObject* buildMineInfoScreen(engine::Transform* parent) {
    engine::GameObject* root = fullObject("MineInfoView", parent);
    addImage(root, theme::kBackground);

    // The header: a primary band with the avatar and the name on it.
    engine::GameObject* band = engine::GameObject::createUI("Header", &root->transform());
    placeTop(band, 0, 360);
    addImage(band, theme::kPrimary);
    addTextAt(band, "Caption", "个人中心", theme::kTitle, theme::kSurface, 40, 60, 0, 0,
              toolkit::TextAnchor::MiddleCenter);

    engine::GameObject* avatarButton = engine::GameObject::createUI("BtnHeader", &band->transform());
    // The right inset works out at 242 on a 750-wide screen, which makes the button 460 wide,
    // enough to take in the name and hint beside the picture.
    placeTop(avatarButton, 140, 160, 48, 750 - 48 - 460);
    auto* hit = addImage(avatarButton, toolkit::Color{255, 255, 255, 0});
    auto* selectHeader = avatarButton->addComponent<toolkit::Button>();
    selectHeader->targetGraphic = hit;
    // The button's left edge is at -230 from its centre, so the 136-wide frame spans 2 to 138 from
    // that edge. The name and hint start at 164, clear of it.
    engine::GameObject* frame = uiObject("Frame", &avatarButton->transform(), {-230 + 70, 0}, {136, 136});
    addImage(frame, theme::kSurface, roundedSprite(136, 136, 24))->raycastTarget = false;
    engine::GameObject* defaultAvatar = uiObject("Default", &frame->transform(), {0, 0}, {120, 120});
    addImage(defaultAvatar, theme::kPrimarySoft, roundedSprite(120, 120, 16))->raycastTarget = false;
    addIcon(defaultAvatar, theme::icon::kPerson, 80, theme::kPrimary);
    // Lies over the default figure at zero size, so the default stays visible until the picture
    // gets a size.
    engine::GameObject* avatar = uiObject("Avatar", &frame->transform(), {0, 0}, {0, 0});
    auto* raw = avatar->addComponent<toolkit::RawImage>();
    raw->raycastTarget = false;
    toolkit::Text* name = addTextAt(avatarButton, "Name", "", theme::kTitle, theme::kSurface, 30, 56, 164, 0);
    addTextAt(avatarButton, "Hint", "点击头像更换", theme::kCaption, theme::kPrimarySoft, 90, 40, 164, 0);

    engine::GameObject* card = engine::GameObject::createUI("Menu", &root->transform());
    // Six rows of 104 plus 24 of padding give a height of 648. The top at 330 lies 30 above the
    // end of the 360-high header, so the card overlaps it.
    placeTop(card, 330, 24 + kRowHeight * kRows.size(), 24, 24);
    addImage(card, theme::kSurface,
             roundedSprite(static_cast<int>(kCardWidth), static_cast<int>(24 + kRowHeight * kRows.size()), 24));
    std::array<toolkit::Button*, kRows.size()> buttons{};
    for (size_t i = 0; i < kRows.size(); ++i)
        buttons[i] = menuRow(card, kRows[i], static_cast<int>(i), i + 1 == kRows.size());

    auto* view = root->addComponent<MineInfoView>();
    // The indices follow the order of kRows; a mismatch would still compile and send a tap to the
    // wrong entry.
    view->mBtnNotice = buttons[0];
    view->mBtnFeedback = buttons[1];
    view->mBtnManual = buttons[2];
    view->mBtnReport = buttons[3];
    view->mBtnSetting = buttons[4];
    view->mBtnAbout = buttons[5];
    view->mBtnSelectHeader = selectHeader;
    view->mTextName = name;
    view->rawImage = raw;
    return root;
}

}  // namespace scene
