/*
 * Builds the window for choosing a book class: a scrim over the whole parent, a card with a title
 * and close button, and a scrolling area with an empty grid. No cells are made here. The window
 * component gets the grid and a template made from the cell builder, and fills the grid from
 * those.
 */
#include "catalogue/BookClassNoWindow.h"
#include "scene/catalogue/CatalogueLayout.h"
#include "scene/catalogue/CatalogueScreens.h"
#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"
#include "toolkit/Canvas.h"
#include "toolkit/Layout.h"

namespace scene {

using namespace catalogue;

namespace {

// A class cell: the letter on the left, the description (two lines at most) beside it.
engine::GameObject* buildClassCell(engine::Transform* parent) {
    engine::GameObject* cell = uiObject("BookClassNoItem", parent, {0, 0}, {BookClassNoItem::kWidth, 80});
    auto* bg = addImage(cell, toolkit::colors::white);
    auto* button = cell->addComponent<toolkit::Button>();
    button->targetGraphic = bg;
    engine::GameObject* title = uiObject("Title", &cell->transform(), {0, 0}, {56, 0});
    // Stretched over the cell's height and 56 wide around x 36, the title spans x 8 to 64. The
    // content starts at 72, which leaves a gap of 8.
    rectOf(title)->setAnchors({0, 0}, {0, 1});
    rectOf(title)->setAnchoredPosition({36, 0});
    auto* titleText = title->addComponent<toolkit::Text>();
    titleText->fontSize = theme::kTitle;
    titleText->alignment = toolkit::TextAnchor::MiddleCenter;
    titleText->raycastTarget = false;
    engine::GameObject* content = fullObject("Content", &cell->transform());
    rectOf(content)->setOffsetMin({72, 6});
    rectOf(content)->setOffsetMax({-12, -6});
    auto* contentText = content->addComponent<toolkit::Text>();
    contentText->fontSize = theme::kCaption;
    contentText->alignment = toolkit::TextAnchor::MiddleLeft;
    contentText->raycastTarget = false;
    auto* item = cell->addComponent<BookClassNoItem>();
    item->mTxtTitle = titleText;
    item->mTxtContent = contentText;
    item->mImgBg = bg;
    item->mBtn = button;
    // A cell starts hidden, so it has to be activated once it is filled in.
    cell->setActive(false);
    return cell;
}

}  // namespace

engine::GameObject* buildBookClassNoWindow(engine::Transform* parent) {
    engine::GameObject* root = fullObject("BookClassNoWindow", parent);
    // The scrim takes the taps that miss the card, so they do not reach the screen behind.
    addImage(root, theme::kScrim)->raycastTarget = true;
    auto* window = root->addComponent<BookClassNoWindow>();
    engine::GameObject* box = uiObject("Card", &root->transform(), {0, 20}, {702, 1160});
    addImage(box, theme::kBackground, roundedSprite(702, 1160, 24));
    textBox("Title", &box->transform(), {0, 530}, {500, 60}, "选择分类", theme::kTitle, theme::kText,
            toolkit::TextAnchor::MiddleCenter);
    window->mBtnClose = iconButton("BtnClose", &box->transform(), {300, 530}, 80, theme::icon::kClose, theme::kText);
    // The view spans y -570 to 490 in a card that reaches from -580 to 580, so it starts right
    // under the close button's box, whose lower edge is at 490.
    engine::GameObject* view = uiObject("View", &box->transform(), {0, -40}, {670, 1060});
    auto* scroll = addScrollView(view);
    // Cells are placed by the browser's own rule from the grid's top-left corner.
    engine::GameObject* grid = uiObject("Grid", &scroll->content->transform(), {0, 0}, {670, 16});
    // Anchors and pivot share the top-left corner, so the grid grows right and down when resized
    // and cells already placed keep their positions.
    rectOf(grid)->setAnchors({0, 1}, {0, 1});
    rectOf(grid)->setPivot({0, 1});
    auto* element = grid->addComponent<toolkit::LayoutElement>();
    element->preferredHeight = -1;
    window->mGrid = &grid->transform();
    window->mObjTemplate = engine::Template(buildClassCell);
    return root;
}

}  // namespace scene
