/*
 * Builds the navigation half of the map screen, from route preview through running navigation to
 * arrival. Each helper creates its objects under the screen root and stores pointers to them in
 * LocaltionScreen, or in NavigationOverMgr for the contents of the arrival cards. Everything but
 * the locate button starts inactive, and no click listeners are attached here. Labels made by line
 * start empty and are filled through the stored pointers.
 */
#include "scene/app/NavigationPanels.h"

#include <string>

#include "places/LocaltionScreen.h"
#include "places/NavigationOverMgr.h"
#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"

namespace scene {

namespace {

constexpr std::string_view kStairsGlyph = "\uE536";    // a walking figure
constexpr std::string_view kElevatorGlyph = "\uE8D5";  // up and down
constexpr float kSheetBottom = theme::kTabBarHeight;

// Makes a 750-wide panel whose bottom edge rests kSheetBottom above the parent's. Anchors and
// pivot are both at the bottom centre, so the position is the gap below the panel and its height
// extends only upwards. The image takes pointer hits over the whole panel, including the gaps
// between its controls.
engine::GameObject* sheet(const std::string& name, engine::Transform* parent, float height, toolkit::Color color) {
    engine::GameObject* o = uiObject(name, parent, {0, 0}, {750, height});
    rectOf(o)->setAnchorMin({0.5f, 0});
    rectOf(o)->setAnchorMax({0.5f, 0});
    rectOf(o)->setPivot({0.5f, 0});
    rectOf(o)->setAnchoredPosition({0, kSheetBottom});
    addImage(o, color)->raycastTarget = true;
    return o;
}

// Rounds the ends of a button fully by using half the object's height as corner radius: 260 by 92
// gives radius 46. The size is read from sizeDelta, which is the real size only while the object
// is not stretched between anchors. addButton must run first, because it supplies the image that
// receives the sprite.
toolkit::Button* pillButton(engine::GameObject* object, const std::string& label, toolkit::Color bg,
                            toolkit::Color text, int size) {
    toolkit::Button* button = addButton(object, label, bg, text, size);
    const auto box = rectOf(object)->sizeDelta();
    object->getComponent<toolkit::Image>()->sprite =
        roundedSprite(static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.y / 2));
    return button;
}

// Adds an empty label whose box starts top units below the parent's upper edge. x is the centre of
// the box, not its left edge, so a 610-wide line at x 36 spans -269 to 341.
toolkit::Text* line(engine::GameObject* parent, const std::string& name, float top, float height, int size,
                    toolkit::Color color, float x = 0, float width = 650,
                    toolkit::TextAnchor anchor = toolkit::TextAnchor::MiddleLeft) {
    engine::GameObject* o = fromTop(name, &parent->transform(), top, {width, height}, x);
    return addLabel(o, "", size, color, anchor);
}

void buildPreview(engine::GameObject* root, LocaltionScreen* screen) {
    engine::GameObject* preview = sheet("RoutePreview", &root->transform(), 520, theme::kSurface);
    // Icon positions count from the sheet's centre: 520 / 2 - 64 puts it 64 below the top edge,
    // level with the middle of the Name line (36 + 56 / 2).
    addIcon(preview, theme::icon::kPlace, theme::kIcon, theme::kDanger, {-375 + 24 + 30, 520 / 2 - 64});
    screen->mTextSearch = line(preview, "Name", 36, 56, theme::kTitle, theme::kText, 36, 610);
    screen->mTxtSearchDis = line(preview, "Length", 96, 40, theme::kLabel, theme::kTextMuted, 36, 610);
    screen->mTxtDirections = line(preview, "Directions", 146, 110, theme::kLabel, theme::kText, 0, 702,
                                  toolkit::TextAnchor::UpperLeft);
    const char* prefs[] = {"最近", "楼梯", "电梯"};
    // Captions and button fields are paired by position, so both arrays must be reordered
    // together; imageBtns receives its entries in the same order.
    toolkit::Button** buttons[] = {&screen->mBtnNear, &screen->mBtnFT, &screen->mBtnZT};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* pref = fromTop(std::string("Pref") + std::to_string(i), &preview->transform(), 278,
                                           {200, 64}, -230.0f + 230.0f * static_cast<float>(i));
        *buttons[i] = pillButton(pref, prefs[i], theme::kBackground, theme::kText, theme::kLabel);
        screen->imageBtns.push_back(pref->getComponent<toolkit::Image>());
    }
    // The second colour of each pair is the one the pills were just built with, and the first is
    // the highlight. The tab rows of the place panels order theirs the other way round.
    screen->ssprite = {theme::kPrimarySoft, theme::kBackground};
    screen->ssText = {theme::kPrimary, theme::kText};
    // Cancel spans -351 to -91 and Go -69 to 351, which keeps a margin of 24 at both sides and 22
    // between them.
    engine::GameObject* cancel = fromTop("Cancel", &preview->transform(), 382, {260, 92}, -375 + 24 + 130);
    screen->mBtnCancel = pillButton(cancel, "取消", theme::kBackground, theme::kText, theme::kBody);
    engine::GameObject* go = fromTop("Go", &preview->transform(), 382, {420, 92}, 375 - 24 - 210);
    screen->mBtnGo = pillButton(go, "开始导航", theme::kPrimary, theme::kSurface, theme::kBody);
    addIcon(go, theme::icon::kNavigation, theme::kIconSmall, theme::kSurface, {-120, 0});
    preview->setActive(false);
    screen->mObjSearch = preview;
}

void buildNavPanel(engine::GameObject* root, LocaltionScreen* screen) {
    engine::GameObject* nav = sheet("NavPanel", &root->transform(), 340, theme::kPrimary);
    screen->mTxtGo = line(nav, "Go", 24, 60, theme::kBody, theme::kSurface, -60, 580);
    screen->mTxtDirection = line(nav, "Direction", 92, 56, theme::kTitle, theme::kSurface, 0, 702);
    screen->mTxtDis = line(nav, "Dis", 156, 44, theme::kLabel, theme::kSurface, 0, 702);
    // Now, Arrow and Target lie edge to edge, from -351 to -251, to -191 and to -91, so widening
    // one means shifting its neighbours.
    screen->mTxtNow = line(nav, "Now", 236, 50, theme::kTitle, theme::kSurface, -375 + 24 + 50, 100,
                           toolkit::TextAnchor::MiddleCenter);
    engine::GameObject* arrow = fromTop("Arrow", &nav->transform(), 236, {60, 50}, -375 + 24 + 130);
    addLabel(arrow, "→", theme::kTitle, theme::kSurface);
    screen->mTxtTarget = line(nav, "Target", 236, 50, theme::kTitle, theme::kSurface, -375 + 24 + 210, 100,
                              toolkit::TextAnchor::MiddleCenter);
    engine::GameObject* over = fromTop("Over", &nav->transform(), 220, {220, 80}, 375 - 24 - 110);
    screen->mBtnOver = pillButton(over, "结束导航", theme::kSurface, theme::kPrimary, theme::kLabel);
    nav->setActive(false);
    screen->mObjNav = nav;
}

void buildBanner(engine::GameObject* root, LocaltionScreen* screen) {
    engine::GameObject* banner = fromTop("Banner", &root->transform(), 152, {702, 100});
    addImage(banner, theme::kToast, roundedSprite(702, 100, 24));
    // The icon is a text object, so it changes by swapping its glyph string; mSprStates holds the
    // choices, elevator at 0 and stairs at 1.
    screen->mImgState = addIcon(banner, kStairsGlyph, theme::kIcon, theme::kSurface, {-351 + 60, 0});
    engine::GameObject* state = uiObject("State", &banner->transform(), {40, 0}, {560, 60});
    screen->mTxtState = addLabel(state, "", theme::kBody, theme::kSurface, toolkit::TextAnchor::MiddleLeft);
    screen->mSprStates = {std::string(kElevatorGlyph), std::string(kStairsGlyph)};
    banner->setActive(false);
    screen->mObjINELE = banner;
}

void buildRethink(engine::GameObject* root, LocaltionScreen* screen) {
    // The banner ends at 152 + 100 = 252, so this card stays clear of it when both are shown.
    engine::GameObject* card = fromTop("Rethink", &root->transform(), 264, {702, 110});
    addImage(card, theme::kSurface, roundedSprite(702, 110, 24));
    addIcon(card, theme::icon::kLocationOff, theme::kIcon, theme::kDanger, {-351 + 56, 0});
    engine::GameObject* text = uiObject("Text", &card->transform(), {-60, 0}, {380, 60});
    addLabel(text, "您已偏离路线", theme::kBody, theme::kText, toolkit::TextAnchor::MiddleLeft);
    // Positions in the card count from its own centre, with a half width of 351: 351 - 24 - 100 =
    // 227 leaves a margin of 24 on the right.
    engine::GameObject* again = uiObject("Again", &card->transform(), {351 - 24 - 100, 0}, {200, 72});
    screen->mBtnRethink = pillButton(again, "重新规划", theme::kPrimary, theme::kSurface, theme::kLabel);
    card->setActive(false);
    screen->mObjRethink = card;
}

void buildLocate(engine::GameObject* root, LocaltionScreen* screen) {
    engine::GameObject* locate = uiObject("Locate", &root->transform(), {0, 0}, {84, 84});
    rectOf(locate)->setAnchorMin({1, 0});
    rectOf(locate)->setAnchorMax({1, 0});
    // Measured from the bottom right corner to the button's centre: a margin of 24 plus half of
    // 84. The height is the same as that of MapTabs, so the two line up by their centres.
    rectOf(locate)->setAnchoredPosition({-24 - 42, kSheetBottom + 40 + 36});
    auto* image = addImage(locate, theme::kSurface, roundedSprite(84, 84, 20));
    auto* button = locate->addComponent<toolkit::Button>();
    button->targetGraphic = image;
    addIcon(locate, theme::icon::kMyLocation, theme::kIcon, theme::kPrimary);
    screen->mBtnDingWei = button;
}

// PlaceUI and BookUI are centred on the same spot above a full-screen scrim. Neither is hidden
// here, so activating the panel without hiding one of them shows BookUI over PlaceUI;
// NavigationOverMgr is given both objects. The fields ending in _1 and mTxtLocalInfo belong to
// PlaceUI, the other texts and the cover to BookUI.
void buildArrival(engine::GameObject* root, LocaltionScreen* screen) {
    engine::GameObject* arrival = fullObject("Arrival", &root->transform());
    addImage(arrival, theme::kScrim);
    auto* panel = arrival->addComponent<NavigationOverMgr>();

    engine::GameObject* place = uiObject("PlaceUI", &arrival->transform(), {0, 40}, {620, 420});
    addImage(place, theme::kSurface, roundedSprite(620, 420, 28));
    addIcon(place, theme::icon::kPlace, 80, theme::kSuccess, {0, 130});
    panel->mTxtTitle_1 = line(place, "Title", 130, 56, theme::kTitle, theme::kText, 0, 580,
                              toolkit::TextAnchor::MiddleCenter);
    panel->mTxtLocalName_1 = line(place, "Name", 196, 44, theme::kBody, theme::kPrimary, 0, 580,
                                  toolkit::TextAnchor::MiddleCenter);
    panel->mTxtLocalInfo = line(place, "Info", 244, 40, theme::kLabel, theme::kTextMuted, 0, 580,
                                toolkit::TextAnchor::MiddleCenter);
    engine::GameObject* close1 = fromTop("Close", &place->transform(), 310, {260, 84});
    panel->mBtnClose_1 = pillButton(close1, "知道了", theme::kPrimary, theme::kSurface, theme::kBody);

    engine::GameObject* book = uiObject("BookUI", &arrival->transform(), {0, 40}, {620, 760});
    addImage(book, theme::kSurface, roundedSprite(620, 760, 28));
    panel->mTxtTitle = line(book, "Title", 30, 56, theme::kTitle, theme::kText, 0, 580,
                            toolkit::TextAnchor::MiddleCenter);
    engine::GameObject* cover = fromTop("Cover", &book->transform(), 100, {492, 296});
    panel->mImgOverIcon = addImage(cover, toolkit::colors::clear);
    panel->mTxtBookName = line(book, "BookName", 412, 48, theme::kBody, theme::kText, 0, 580,
                               toolkit::TextAnchor::MiddleCenter);
    panel->mTxtLocalName = line(book, "LocalName", 468, 40, theme::kLabel, theme::kPrimary, 0, 580,
                                toolkit::TextAnchor::MiddleCenter);
    panel->mTxtSSH = line(book, "SSH", 514, 40, theme::kLabel, theme::kTextMuted, 0, 580,
                          toolkit::TextAnchor::MiddleCenter);
    panel->mTxtShellfName = line(book, "Shelf", 560, 40, theme::kLabel, theme::kTextMuted, 0, 580,
                                 toolkit::TextAnchor::MiddleCenter);
    engine::GameObject* close = fromTop("Close", &book->transform(), 640, {260, 84});
    panel->mBtnClose = pillButton(close, "知道了", theme::kPrimary, theme::kSurface, theme::kBody);
    panel->mObjLocaltionUI = place;
    panel->mObjBookUI = book;
    arrival->setActive(false);
    // This field takes the component, while the other panels are stored as game objects.
    screen->mObjNavigationOver = panel;
}

}  // namespace

// The locate button comes first so that the sheets, added later as siblings, draw over it. Floors
// has to be in the root already: if the lookup finds nothing, mObjLevel is left unchanged.
void buildNavigationPanels(engine::GameObject* root, LocaltionScreen* screen) {
    buildLocate(root, screen);
    buildPreview(root, screen);
    buildNavPanel(root, screen);
    buildBanner(root, screen);
    buildRethink(root, screen);
    buildArrival(root, screen);
    if (engine::Transform* floors = root->transform().find("Floors"))
        screen->mObjLevel = &floors->gameObject();
}

}  // namespace scene
