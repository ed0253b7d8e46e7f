/*
 * Builds the search results window as an object tree: a return bar, a search card, a scrolling
 * list and a notice for an empty result. buildSearchResultWindow adds the SearchResultWindow
 * component early and fills its fields as each control is made, so every new control has to be
 * wired here too. buildBookRow does the same for one row and its BookTemplate, and is handed over
 * as a template instead of being called here. Creation order matters, because later siblings draw
 * over earlier ones.
 */
#include <string>

#include "catalogue/BookTemplate.h"
#include "catalogue/SearchResultWindow.h"
#include "catalogue/UIScrollControl.h"
#include "scene/catalogue/CatalogueLayout.h"
#include "scene/catalogue/CatalogueScreens.h"
#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"
#include "toolkit/Layout.h"

namespace scene {

using namespace catalogue;

namespace {

constexpr float kRowCard = 285;
// The search card starts at 120 and is 104 high, so it ends at 224; 236 leaves a gap of 12 above
// the list.
constexpr float kListTop = 236;

// A result row: the cover in a 240 x 240 box on the left, title, author/year/publisher and the
// number of holding locations on the right.
engine::GameObject* buildBookRow(engine::Transform* parent) {
    // The row takes the height that SearchResultWindow declares, while the visible card inside has
    // its own, kRowCard. Changing either alone changes the space between neighbouring cards.
    engine::GameObject* row = uiObject("BookTemplate", parent, {0, 0}, {702, SearchResultWindow::kRowHeight});
    engine::GameObject* box = uiObject("Card", &row->transform(), {0, 0}, {702, kRowCard});
    auto* image = addImage(box, theme::kSurface, roundedSprite(702, static_cast<int>(kRowCard), 20));
    auto* button = box->addComponent<toolkit::Button>();
    button->targetGraphic = image;
    // Positions are offsets from the parent's centre. The box spans -327 to -87 in a card reaching
    // from -351 to 351, a left margin of 24. The texts, centred at 132 and 390 wide, run from -63
    // to 327, which leaves 24 between box and text and 24 on the right.
    engine::GameObject* coverBox = uiObject("CoverBox", &box->transform(), {-207, 0}, {240, 240});
    engine::GameObject* icon = uiObject("Cover", &coverBox->transform(), {0, 0}, {168, 240});
    auto* cover = addImage(icon, toolkit::colors::white);
    // With the cover out of raycasts, a touch on it lands on the card image, the button's own
    // target graphic.
    cover->raycastTarget = false;
    toolkit::Text* title = textBox("Title", &box->transform(), {132, 90}, {390, 80}, "", theme::kBody, theme::kText,
                                   toolkit::TextAnchor::UpperLeft);
    toolkit::Text* author = textBox("Author", &box->transform(), {132, -8}, {390, 104}, "", theme::kCaption,
                                    theme::kTextMuted, toolkit::TextAnchor::UpperLeft);
    author->lineSpacing = 1.2f;
    toolkit::Text* desc = textBox("Desc", &box->transform(), {132, -100}, {390, 36}, "", theme::kCaption,
                                  theme::kPrimary);
    auto* item = row->addComponent<BookTemplate>();
    item->mIcon = cover;
    item->mTextName = title;
    item->mTextAuthor = author;
    item->mTextDesc = desc;
    item->mBtn = button;
    item->spriteDefault = defaultCover();
    return row;
}

ClickDropdown* buildDropdown(engine::Transform* parent) {
    engine::GameObject* o = uiObject("Dropdown", parent, {-258, 0}, {150, 80});
    auto* image = addImage(o, theme::kBackground, roundedSprite(150, 80, 40));
    auto* dropdown = o->addComponent<ClickDropdown>();
    dropdown->targetGraphic = image;
    toolkit::Text* caption = textBox("Label", &o->transform(), {-14, 0}, {96, 80}, "", theme::kLabel, theme::kText,
                                     toolkit::TextAnchor::MiddleCenter);
    addIcon(o, "\uE5C5", theme::kIconSmall, theme::kTextMuted, {48, 0});
    dropdown->captionText = caption;
    dropdown->itemHeight = 72;
    dropdown->itemFontSize = theme::kLabel;
    dropdown->itemTextColor = theme::kText;
    dropdown->AddOptions({"题名", "作者", "ISBN", "分类"});
    return dropdown;
}

}  // namespace

engine::GameObject* buildSearchResultWindow(engine::Transform* parent) {
    engine::GameObject* root = fullObject("SearchResultWindow", parent);
    addImage(root, theme::kBackground)->raycastTarget = true;
    auto* window = root->addComponent<SearchResultWindow>();

    engine::GameObject* bar = topObject("TopBar", &root->transform(), 0, {750, 104});
    addImage(bar, theme::kSurface);
    window->mBtnReturn = iconButton("BtnReturn", &bar->transform(), {-327, 0}, 80, theme::icon::kBack, theme::kText);
    textBox("Title", &bar->transform(), {0, 0}, {400, 60}, "检索结果", theme::kTitle, theme::kText,
            toolkit::TextAnchor::MiddleCenter);

    engine::GameObject* box = card("SearchCard", &root->transform(), 120, {702, 104});
    engine::GameObject* input = uiObject("ResultSearchInput", &box->transform(), {14, 0}, {342, 80});
    window->mInputField = addInputField(input, "重新输入检索词", theme::kBody, theme::kBackground);
    input->getComponent<toolkit::Image>()->sprite = roundedSprite(342, 80, 40);
    // The clear button is centred at 142 and 56 wide, so it begins at 114 in an input whose right
    // edge is at 171. Pulling the text in by 60 ends it at 111, so long input does not run under
    // the button.
    if (auto* value = input->transform().find("Text"))
        rectOf(&value->gameObject())->setOffsetMax({-60, 0});
    window->mBtnCancel = iconButton("BtnCancel", &input->transform(), {142, 0}, 56, theme::icon::kClose,
                                    theme::kTextMuted);
    engine::GameObject* search = uiObject("BtnSearch", &box->transform(), {268, 0}, {140, 80});
    window->mBtnSearch = addButton(search, "检索", theme::kPrimary, theme::kSurface, theme::kBody);
    search->getComponent<toolkit::Image>()->sprite = roundedSprite(140, 80, 40);
    // The drop-down last: its open list draws over the input.
    window->mDropdown = buildDropdown(&box->transform());

    engine::GameObject* list = fullObject("List", &root->transform());
    rectOf(list)->setOffsetMax({0, -kListTop});
    rectOf(list)->setOffsetMin({0, 16});
    auto* scroll = addScrollView(list);
    // The recycling list places its rows itself: no layout on the content.
    engine::GameObject* content = &scroll->content->gameObject();
    if (auto* group = content->getComponent<toolkit::VerticalLayoutGroup>())
        group->setEnabled(false);
    if (auto* fitter = content->getComponent<toolkit::ContentSizeFitter>())
        fitter->setEnabled(false);
    auto* control = list->addComponent<Tools::UI::UIScrollControl>();
    control->scroll_rect = scroll;
    control->scroll_bar = scroll->verticalScrollbar;
    window->scrollRect = scroll;
    // Two fields with nearly the same name hold different objects: scrollRect is the toolkit's
    // scroll view, scroll_rect the recycling control that drives it. Both work on the same
    // content, which is also mtfGrid.
    window->scroll_rect = control;
    window->mtfGrid = &scroll->content->transform();
    window->mObjBookTemplate = engine::Template(buildBookRow);

    engine::GameObject* none = uiObject("None", &root->transform(), {0, 100}, {600, 200});
    addIcon(none, theme::icon::kSearch, theme::kIcon + 24, theme::kTextMuted, {0, 50});
    textBox("Text", &none->transform(), {0, -40}, {600, 50}, "没有找到相关图书", theme::kBody, theme::kTextMuted,
            toolkit::TextAnchor::MiddleCenter);
    // Starts hidden, so the notice does not lie over the list before there is a result to report.
    none->setActive(false);
    window->mObjNone = none;
    return root;
}

}  // namespace scene
