/*
 * Builds the place half of the map screen and two separate windows, the place search and the
 * empty-result notice. buildPlacePanels adds its panels straight to an existing root and stores
 * their parts in LocaltionScreen, while placeTemplates only wraps builders that run when a window
 * is instantiated. Grid cells, result rows and chips are likewise stored as templates, so the
 * lists start empty. Tab rows report through named events, so their strings have to match what the
 * listeners use.
 */
#include "scene/app/PlacePanels.h"

#include <string>

#include "engine/Template.h"
#include "places/LocalPointTempalte.h"
#include "places/LocaltionScreen.h"
#include "places/LocaltionSearchWindow.h"
#include "places/ServerItem.h"
#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"
#include "toolkit/Layout.h"
#include "ui/ButtonStates.h"

namespace scene {

namespace UI = orvane::tessalyframe::UI;

namespace {

constexpr std::string_view kExpandLess = "\uE5CE";
constexpr std::string_view kDelete = "\uE872";
constexpr float kSheetBottom = theme::kTabBarHeight;

// A full-width sheet standing on the tab bar, growing upwards.
engine::GameObject* sheet(const std::string& name, engine::Transform* parent, float height) {
    engine::GameObject* o = uiObject(name, parent, {0, 0}, {750, height});
    rectOf(o)->setAnchorMin({0.5f, 0});
    rectOf(o)->setAnchorMax({0.5f, 0});
    // With the pivot on the bottom edge, a later change of height moves only the top edge. The
    // search list depends on this, as its sheet's rect is handed out as mImglistbg.
    rectOf(o)->setPivot({0.5f, 0});
    rectOf(o)->setAnchoredPosition({0, kSheetBottom});
    addImage(o, theme::kSurface)->raycastTarget = true;
    return o;
}

// A clear full-area button over `object`.
toolkit::Button* tapArea(engine::GameObject* object) {
    // The image draws nothing but gives the button a graphic to be hit through. It is added
    // unconditionally, so the objects passed in must not carry an image already.
    auto* hit = addImage(object, toolkit::colors::clear);
    auto* button = object->addComponent<toolkit::Button>();
    button->targetGraphic = hit;
    return button;
}

// A row of selectable text tabs; the group fires `eventType` with the tab's index.
ButtonChangeColor* tabRow(engine::GameObject* row, const std::vector<std::string>& labels, float width,
                          const std::string& eventType) {
    std::vector<ButtonStateItem*> items;
    // The tabs are centred on the row: four of width 130 give a step of 146 and centres at -219,
    // -73, 73 and 219. The count is cast to float before 1 is subtracted, so an empty list cannot
    // wrap around.
    const float step = width + 16;
    const float first = -step * (static_cast<float>(labels.size()) - 1) / 2;
    auto pill = roundedSprite(static_cast<int>(width), 60, 30);
    for (size_t i = 0; i < labels.size(); ++i) {
        engine::GameObject* tab = uiObject("Tab" + std::to_string(i), &row->transform(),
                                           {first + step * static_cast<float>(i), 0}, {width, 60});
        auto* button = addButton(tab, labels[i], theme::kBackground, theme::kText, theme::kLabel);
        tab->getComponent<toolkit::Image>()->sprite = pill;
        auto* state = tab->addComponent<ButtonStateItem>();
        state->mImage = tab->getComponent<toolkit::Image>();
        state->mText = tab->getComponentInChildren<toolkit::Text>();
        // Index 0 holds the colours the tab was built with and index 1 the highlighted ones, for
        // fill and text alike.
        state->mSprCls = {theme::kBackground, theme::kPrimary};
        state->mTextCls = {theme::kText, theme::kSurface};
        (void)button;
        items.push_back(state);
    }
    auto* group = row->addComponent<ButtonChangeColor>();
    group->eventType = eventType;
    // Items keep the order of the labels, so the index in the event is also the index into the
    // caller's label list. No tab is selected here.
    group->items = items;
    return group;
}

// A scroll view below `top` of `parent` down to its bottom; its content holds one grid.
engine::Transform* gridView(engine::GameObject* parent, float top) {
    // The view fills its parent except for 16 at either side and top at the upper edge, so it
    // follows the parent's size. The returned transform is the grid inside the scroll content, not
    // the content itself; cells must be added to it to be arranged.
    engine::GameObject* view = fullObject("Grid", &parent->transform());
    rectOf(view)->setOffsetMax({-16, -top});
    rectOf(view)->setOffsetMin({16, 0});
    toolkit::ScrollRect* scroll = addScrollView(view);
    engine::GameObject* cells = engine::GameObject::createUI("Cells", &scroll->content->gameObject().transform());
    // 750 - 2 * 16 = 718 is the width between the margins. Four columns need 4 * 172 + 3 * 6 =
    // 706, so a fifth would not fit.
    rectOf(cells)->setSizeDelta({718, 0});
    auto* grid = cells->addComponent<toolkit::GridLayoutGroup>();
    grid->cellSize = {172, 168};
    grid->spacing = {6, 6};
    grid->constraintCount = 4;
    // The height starts at 0 and the fitter derives it from the rows: nine cells make three rows,
    // 3 * 168 + 2 * 6 = 516.
    cells->addComponent<toolkit::ContentSizeFitter>()->verticalFit = toolkit::ContentSizeFitter::FitMode::PreferredSize;
    return &cells->transform();
}

// Makes the template of one grid cell; the two uses differ only in bFunc. func is captured by
// value because the lambda can run after this call has returned, when a reference to the parameter
// would dangle.
engine::Template cellTemplate(bool func) {
    return engine::Template([func](engine::Transform* parent) {
        engine::GameObject* cell = uiObject("ServerItem", parent, {0, 0}, {172, 168});
        toolkit::Button* button = tapArea(cell);
        engine::GameObject* iconBg = uiObject("IconBg", &cell->transform(), {0, 30}, {96, 96});
        // Neither this plate nor the icon takes pointer hits, so taps on them go to the clear
        // button area of the cell.
        addImage(iconBg, theme::kPrimarySoft, roundedSprite(96, 96, 24))->raycastTarget = false;
        engine::GameObject* icon = uiObject("Icon", &cell->transform(), {0, 30}, {72, 72});
        auto* image = addImage(icon, toolkit::colors::clear);
        image->raycastTarget = false;
        engine::GameObject* name = uiObject("Name", &cell->transform(), {0, -40}, {168, 34});
        toolkit::Text* nameText = addLabel(name, "", theme::kCaption, theme::kText);
        engine::GameObject* level = uiObject("Level", &cell->transform(), {0, -70}, {168, 26});
        toolkit::Text* levelText = addLabel(level, "", 18, theme::kTextMuted);
        auto* item = cell->addComponent<ServerItem>();
        item->mBtnGo = button;
        item->mImgIcon = image;
        item->mTextName = nameText;
        item->mTxtLv = levelText;
        item->bFunc = func;
        // Matches the size of the Icon box above, so the two should be changed together.
        item->vector_size = {72, 72};
        return cell;
    });
}

// Lays out a result row in three columns: picture, texts and buttons. The contents are placed from
// the top edge and only the divider is anchored to the bottom, so in a row made taller the divider
// follows the lower edge while the rest keeps its place.
engine::GameObject* buildPlaceRow(engine::Transform* parent) {
    const float h = LocalPointTempalte::kRowHeight;
    engine::GameObject* row = uiObject("LocalPointTempalte", parent, {0, 0}, {750, h});
    addImage(row, theme::kSurface);
    engine::GameObject* iconBg = fromTop("IconBg", &row->transform(), 40, {120, 120}, -375 + 24 + 60);
    addImage(iconBg, theme::kBackground, roundedSprite(120, 120, 20));
    engine::GameObject* icon = fromTop("Icon", &row->transform(), 40, {120, 120}, -375 + 24 + 60);
    toolkit::Image* iconImage = addImage(icon, toolkit::colors::clear);
    // Centre of the 380-wide text column: -375 + 168 + 190 = -17, so texts run from -207 to 173,
    // between the picture ending at -231 and the buttons starting at 201.
    const float textX = -375 + 168 + 190;
    engine::GameObject* name = fromTop("Name", &row->transform(), 22, {380, 46}, textX);
    toolkit::Text* nameText = addLabel(name, "", theme::kBody, theme::kText, toolkit::TextAnchor::MiddleLeft);
    engine::GameObject* local = fromTop("Local", &row->transform(), 70, {380, 34}, textX);
    toolkit::Text* localText = addLabel(local, "", theme::kCaption, theme::kPrimary, toolkit::TextAnchor::MiddleLeft);
    // Distance shares its line with Local and takes the right end of the column, from 53 to 173.
    engine::GameObject* distance = fromTop("Distance", &row->transform(), 70, {120, 34}, textX + 130);
    toolkit::Text* distanceText = addLabel(distance, "", theme::kCaption, theme::kTextMuted);
    engine::GameObject* desc = fromTop("Desc", &row->transform(), LocalPointTempalte::kDescTop,
                                       {380, LocalPointTempalte::kLineHeight}, textX);
    toolkit::Text* descText = addLabel(desc, "", theme::kCaption, theme::kTextMuted, toolkit::TextAnchor::UpperLeft);

    engine::GameObject* go = fromTop("BtnGo", &row->transform(), 40, {150, 64}, 375 - 24 - 75);
    toolkit::Button* goButton = addButton(go, "到这去", theme::kPrimary, theme::kSurface, theme::kLabel);
    go->getComponent<toolkit::Image>()->sprite = roundedSprite(150, 64, 32);
    engine::GameObject* open = fromTop("BtnOpen", &row->transform(), 120, {150, 44}, 375 - 24 - 75);
    toolkit::Button* openButton = tapArea(open);
    engine::GameObject* openText = uiObject("Text", &open->transform(), {-14, 0}, {80, 44});
    toolkit::Text* openLabel = addLabel(openText, "更多", theme::kCaption, theme::kTextMuted);
    toolkit::Text* arrow = addIcon(open, kExpandLess, 30, theme::kTextMuted, {36, 0});

    engine::GameObject* line = uiObject("Divider", &row->transform(), {0, 0}, {702, 2});
    rectOf(line)->setAnchorMin({0.5f, 0});
    rectOf(line)->setAnchorMax({0.5f, 0});
    rectOf(line)->setAnchoredPosition({0, 1});
    addImage(line, theme::kDivider)->raycastTarget = false;

    auto* item = row->addComponent<LocalPointTempalte>();
    item->mTxtname = nameText;
    item->mTxtlocal = localText;
    item->mTxtdistence = distanceText;
    item->mTxtdesc = descText;
    item->mImgIcon = iconImage;
    item->mBtnGo = goButton;
    item->mBtnOpen = openButton;
    item->mBtnOpenTxt = openLabel;
    item->mBtnOpenImg = arrow;
    return row;
}

void buildNormalUi(engine::GameObject* root, LocaltionScreen* screen) {
    engine::GameObject* normal = fullObject("NormalUI", &root->transform());
    // The centre at -51 puts the pill between -351 and 249, which stops 18 short of the floor
    // buttons starting at 267.
    engine::GameObject* pill = fromTop("SearchPill", &normal->transform(), 152, {600, 80}, -375 + 24 + 300);
    auto* pillImage = addImage(pill, theme::kSurface, roundedSprite(600, 80, 40));
    // The pill is a plain button with a fixed hint, although it looks like an input; no text is
    // typed into it.
    auto* pillButton = pill->addComponent<toolkit::Button>();
    pillButton->targetGraphic = pillImage;
    addIcon(pill, theme::icon::kSearch, theme::kIconSmall, theme::kTextMuted, {-300 + 44, 0});
    engine::GameObject* hint = uiObject("Hint", &pill->transform(), {30, 0}, {460, 80});
    addLabel(hint, "搜索馆内地点", theme::kLabel, theme::kTextMuted, toolkit::TextAnchor::MiddleLeft);

    engine::GameObject* tabs = uiObject("MapTabs", &normal->transform(), {0, 0}, {340, 72});
    rectOf(tabs)->setAnchorMin({0, 0});
    rectOf(tabs)->setAnchorMax({0, 0});
    rectOf(tabs)->setAnchoredPosition({24 + 170, kSheetBottom + 40 + 36});
    addImage(tabs, theme::kSurface, roundedSprite(340, 72, 36));
    tabRow(tabs, {"地图", "导览"}, 150, "changeMap");
    screen->mObjNormalUI = normal;
    screen->mInputFieldClick = pillButton;
}

// Builds the tour sheet with two pages under one tab row: FuncUI, which has a floor filter, and
// ServerUI, which has none. FuncUI is the page left active, in line with tab 0, but the sheet
// itself starts hidden.
void buildTourUi(engine::GameObject* root, LocaltionScreen* screen) {
    engine::GameObject* tour = sheet("TourUI", &root->transform(), 620);
    engine::GameObject* tabs = fromTop("Tabs", &tour->transform(), 24, {420, 60}, -375 + 24 + 210);
    screen->buttonChangeColor = tabRow(tabs, {"功能区域", "服务区域"}, 190, "changeFunc");
    engine::GameObject* close = fromTop("Close", &tour->transform(), 20, {68, 68}, 375 - 24 - 34);
    toolkit::Button* closeButton = tapArea(close);
    addIcon(close, theme::icon::kClose, theme::kIconSmall, theme::kTextMuted);
    // The listener captures a Handle rather than the raw pointer and tests it before the call, so
    // a tap that finds it empty does nothing. The 0 it passes is also the index of the first tab
    // in MapTabs.
    engine::Handle<LocaltionScreen> owner = screen;
    closeButton->onClick.AddListener([owner] {
        if (owner)
            owner->ChangeMapEvent(0);
    });

    engine::GameObject* func = fullObject("FuncUI", &tour->transform());
    rectOf(func)->setOffsetMax({0, -100});
    engine::GameObject* levels = fromTop("Levels", &func->transform(), 0, {600, 60}, -375 + 24 + 300);
    // Tab 0 stands for all floors, so tab n is floor n without a shift.
    screen->buttonChangeColor_lv = tabRow(levels, {"全部", "1F", "2F", "3F"}, 130, "changeLv");
    // Starting 80 down clears the 60-high level tabs and leaves 620 - 100 - 80 = 440 of visible
    // height; ServerUI has no such row and gets 520.
    screen->funcLayoutGroup = gridView(func, 80);
    engine::GameObject* server = fullObject("ServerUI", &tour->transform());
    rectOf(server)->setOffsetMax({0, -100});
    screen->serverLayoutGroup = gridView(server, 0);
    server->setActive(false);
    tour->setActive(false);
    screen->mObjTourUI = tour;
    screen->mObjFuncUI = func;
    screen->mObjServerUI = server;
    screen->mObjFuncTemplate = cellTemplate(true);
    screen->mObjServerTemplate = cellTemplate(false);
}

// Builds the result list on a sheet that starts kListMin high. The header keeps its fixed height
// at the sheet's top and List is stretched over the rest, so changing the height of mImglistbg
// resizes the list alone. Both sizes come from LocaltionScreen, which keeps builder and component
// in agreement.
void buildSearchUi(engine::GameObject* root, LocaltionScreen* screen) {
    engine::GameObject* search = fullObject("SearchUI", &root->transform());
    engine::GameObject* bg = sheet("ListBg", &search->transform(), LocaltionScreen::kListMin);
    engine::GameObject* header = fromTop("Header", &bg->transform(), 0, {750, LocaltionScreen::kListHeader});
    engine::GameObject* back = uiObject("Back", &header->transform(), {-375 + 24 + 34, 0}, {68, 68});
    toolkit::Button* backButton = tapArea(back);
    addIcon(back, theme::icon::kBack, theme::kIcon, theme::kText);
    engine::GameObject* input = uiObject("Input", &header->transform(), {-20, 0}, {480, 76});
    toolkit::InputField* field = addInputField(input, "搜索馆内地点", theme::kLabel, theme::kBackground);
    engine::GameObject* go = uiObject("Search", &header->transform(), {375 - 24 - 60, 0}, {120, 68});
    toolkit::Button* goButton = addButton(go, "搜索", theme::kPrimary, theme::kSurface, theme::kLabel);
    go->getComponent<toolkit::Image>()->sprite = roundedSprite(120, 68, 34);
    engine::GameObject* list = fullObject("List", &bg->transform());
    rectOf(list)->setOffsetMax({0, -LocaltionScreen::kListHeader});
    toolkit::ScrollRect* scroll = addScrollView(list);
    search->setActive(false);
    screen->mObjSearchUI = search;
    screen->mImglistbg = rectOf(bg);
    screen->mInputField = field;
    screen->mBtnReturn = backButton;
    screen->mBtnSerach = goButton;
    screen->layoutGroup = &scroll->content->gameObject().transform();
    screen->mObjItemTemplate = engine::Template(buildPlaceRow);
}

// Makes one keyword chip, 50 by 60 and without text at first. The label is stretched over the
// chip, so its box follows if the chip is resized.
engine::GameObject* buildChip(engine::Transform* parent) {
    engine::GameObject* chip = uiObject("HotItem", parent, {0, 0}, {50, 60});
    auto* image = addImage(chip, theme::kSurface);
    auto* button = chip->addComponent<toolkit::Button>();
    button->targetGraphic = image;
    engine::GameObject* label = fullObject("Text", &chip->transform());
    toolkit::Text* text = addLabel(label, "", theme::kLabel, theme::kText);
    auto* item = chip->addComponent<PlaceHotItem>();
    item->mTextName = text;
    item->mBtn = button;
    return chip;
}

// Builds the full-screen search page. The hot and history sections repeat one layout 280 apart:
// titles at 176 and 456, grids at 236 and 516. No layout component is added to the grids here and
// buildChip gives each chip the same position, so chips need to be placed after they are created.
engine::GameObject* buildLocaltionSearchWindow(engine::Transform* parent) {
    engine::GameObject* root = fullObject("LocaltionSearchWindow", parent);
    addImage(root, theme::kBackground);
    engine::GameObject* top = fromTop("Top", &root->transform(), 0, {750, 136});
    addImage(top, theme::kSurface);
    engine::GameObject* back = uiObject("Back", &top->transform(), {-375 + 24 + 34, -10}, {68, 68});
    toolkit::Button* backButton = tapArea(back);
    addIcon(back, theme::icon::kBack, theme::kIcon, theme::kText);
    engine::GameObject* input = uiObject("Input", &top->transform(), {-20, -10}, {480, 76});
    toolkit::InputField* field = addInputField(input, "搜索馆内地点", theme::kLabel, theme::kBackground);
    engine::GameObject* go = uiObject("Search", &top->transform(), {375 - 24 - 60, -10}, {120, 68});
    toolkit::Button* goButton = addButton(go, "搜索", theme::kPrimary, theme::kSurface, theme::kLabel);
    go->getComponent<toolkit::Image>()->sprite = roundedSprite(120, 68, 34);

    engine::GameObject* hotTitle = fromTop("HotTitle", &root->transform(), 176, {702, 44});
    addLabel(hotTitle, "热门搜索", theme::kBody, theme::kText, toolkit::TextAnchor::MiddleLeft);
    engine::GameObject* hot = fromTop("HotGrid", &root->transform(), 236, {630, 180});
    engine::GameObject* historyTitle = fromTop("HistoryTitle", &root->transform(), 456, {702, 44});
    addLabel(historyTitle, "搜索历史", theme::kBody, theme::kText, toolkit::TextAnchor::MiddleLeft);
    // Centred on the history title's line: 448 + 60 / 2 and 456 + 44 / 2 are both 478.
    engine::GameObject* del = fromTop("Delete", &root->transform(), 448, {60, 60}, 375 - 24 - 30);
    toolkit::Button* delButton = tapArea(del);
    addIcon(del, kDelete, theme::kIconSmall, theme::kTextMuted);
    engine::GameObject* history = fromTop("HistoryGrid", &root->transform(), 516, {630, 180});

    auto* window = root->addComponent<LocaltionSearchWindow>();
    window->mBtnReturn = backButton;
    window->mBtnSearch = goButton;
    window->mBtnDel = delButton;
    window->mInputField = field;
    window->mtfHotGrid = &hot->transform();
    window->mtfHistoryGrid = &history->transform();
    window->mObjHotItem = engine::Template(buildChip);
    return root;
}

// The notice's texts are fixed, so the close button is the only part its component needs wired.
engine::GameObject* buildNoSearchResultWindow(engine::Transform* parent) {
    engine::GameObject* root = fullObject("NoSearchResult", parent);
    addImage(root, theme::kScrim);
    engine::GameObject* card = uiObject("Card", &root->transform(), {0, 40}, {560, 380});
    addImage(card, theme::kSurface, roundedSprite(560, 380, 24));
    addIcon(card, theme::icon::kSearch, 72, theme::kTextMuted, {0, 110});
    engine::GameObject* title = uiObject("Title", &card->transform(), {0, 30}, {500, 50});
    addLabel(title, "未找到相关地点", theme::kTitle, theme::kText);
    engine::GameObject* hint = uiObject("Hint", &card->transform(), {0, -24}, {500, 40});
    addLabel(hint, "换个关键词试试", theme::kLabel, theme::kTextMuted);
    engine::GameObject* close = uiObject("BtnClose", &card->transform(), {0, -120}, {240, 80});
    toolkit::Button* closeButton = addButton(close, "知道了", theme::kPrimary, theme::kSurface, theme::kBody);
    close->getComponent<toolkit::Image>()->sprite = roundedSprite(240, 80, 40);
    root->addComponent<NoSearchResultWidow>()->mBtnClose = closeButton;
    return root;
}

}  // namespace

// The panels become siblings in this order, so the tour sheet draws over the normal controls and
// the search sheet over both. Only NormalUI is left active; the other two helpers hide what they
// build.
void buildPlacePanels(engine::GameObject* root, LocaltionScreen* screen) {
    buildNormalUi(root, screen);
    buildTourUi(root, screen);
    buildSearchUi(root, screen);
}

// Pairs each window's key with its builder. The keys are the window classes' own constants, so a
// lookup by key and the template name cannot drift apart. The builders are passed on, not called,
// so no window exists until its template is instantiated.
std::vector<UI::Template> placeTemplates() {
    UI::Template search;
    search.mName = LocaltionSearchWindow::kKey;
    search.uIType = UI::UIType::Window;
    search.objTemplate = engine::Template(buildLocaltionSearchWindow);
    UI::Template none;
    none.mName = NoSearchResultWidow::kKey;
    none.uIType = UI::UIType::Window;
    none.objTemplate = engine::Template(buildNoSearchResultWindow);
    return {search, none};
}

}  // namespace scene
