/*
 * Builds the book details window: a top bar, the book's card, a foldable description and the list
 * of holdings. The builder creates the objects with empty texts and stores pointers to them in the
 * window component, which fills and moves them later. Description and holdings are separate panels
 * under the same root, and the window gets the rectangles of both. Holding rows come from a
 * template, and a notice panel lies hidden over everything until it is needed.
 */
#include <string>

#include "catalogue/BookDetailsWindow.h"
#include "catalogue/InfoTemplate.h"
#include "scene/catalogue/CatalogueLayout.h"
#include "scene/catalogue/CatalogueScreens.h"
#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"
#include "toolkit/Canvas.h"
#include "toolkit/Layout.h"
#include "toolkit/Layout.h"

namespace scene {

using namespace catalogue;

namespace {

// Shared by the row's rectangle, its background sprite and its layout element, so the drawn card
// and the space reserved for it in the list stay equal.
constexpr float kHoldingHeight = 232;

// A holding row: library, location and shelf, call number, copies, and "到这去".
engine::GameObject* buildHoldingRow(engine::Transform* parent) {
    engine::GameObject* row = uiObject("InfoTemplate", parent, {0, 0}, {702, kHoldingHeight});
    addImage(row, theme::kSurface, roundedSprite(702, static_cast<int>(kHoldingHeight), 20));
    auto* layout = row->addComponent<toolkit::LayoutElement>();
    // The rows are stacked by a layout, which learns the height to reserve from here.
    layout->preferredHeight = kHoldingHeight;
    auto* info = row->addComponent<InfoTemplate>();
    // The five labels share a column from x -325 to 145 and go down without overlap, from y 102 to
    // -107. The button starts at x 167, clear of the column, so long texts must fit a width of
    // 470.
    info->mTextLocaltion = textBox("Library", &row->transform(), {-90, 80}, {470, 44}, "", theme::kBody, theme::kText);
    info->mTextLbrName = textBox("Location", &row->transform(), {-90, 32}, {470, 36}, "", theme::kLabel, theme::kText);
    info->mTxtDc = textBox("Shelf", &row->transform(), {-90, -10}, {470, 36}, "", theme::kLabel, theme::kPrimary);
    info->mTextBookNum = textBox("CallNo", &row->transform(), {-90, -52}, {470, 34}, "", theme::kCaption,
                                 theme::kTextMuted);
    info->mTextHaveNum = textBox("Copies", &row->transform(), {-90, -90}, {470, 34}, "", theme::kCaption,
                                 theme::kTextMuted);
    engine::GameObject* go = uiObject("BtnGoIt", &row->transform(), {247, -60}, {160, 68});
    auto on = roundedSprite(160, 68, 34);
    info->mBtnGoIt = addButton(go, InfoTemplate::kGoThere, theme::kPrimary, theme::kSurface, theme::kLabel);
    auto* image = go->getComponent<toolkit::Image>();
    image->sprite = on;
    // Entry 1: a holding the map cannot guide to, greyed out.
    auto off = roundedSprite(160, 68, 34);
    // The colour is written into the pixels, so swapping the sprite is enough to change the
    // button's look. Every fourth byte, the alpha, is left alone because it carries the rounded
    // corners.
    for (size_t i = 0; i < off->rgba.size(); i += 4) {
        off->rgba[i] = theme::kDivider.r;
        off->rgba[i + 1] = theme::kDivider.g;
        off->rgba[i + 2] = theme::kDivider.b;
    }
    // The button was created with the primary colour as its tint. White replaces it, since a tint
    // multiplies the pixels and would discolour both sprites.
    image->color = toolkit::colors::white;
    for (size_t i = 0; i < on->rgba.size(); i += 4) {
        on->rgba[i] = theme::kPrimary.r;
        on->rgba[i + 1] = theme::kPrimary.g;
        on->rgba[i + 2] = theme::kPrimary.b;
    }
    // Entry 0 is the active look the row starts with and entry 1 the grey one. The order has to
    // stay, as the sprites are told apart only by index.
    info->sprites = {on, off};
    return row;
}

// The notice shown for a holding that cannot be navigated to.
engine::GameObject* buildNullUi(engine::Transform* parent, BookDetailsWindow* window) {
    engine::GameObject* panel = fullObject("NullUI", parent);
    // While the notice is open the scrim takes the taps, so the window below cannot be used until
    // it is closed.
    addImage(panel, theme::kScrim)->raycastTarget = true;
    engine::GameObject* box = uiObject("Card", &panel->transform(), {0, 0}, {600, 340});
    addImage(box, theme::kSurface, roundedSprite(600, 340, 24));
    addIcon(box, theme::icon::kLocationOff, theme::kIcon, theme::kDanger, {0, 100});
    textBox("Text", &box->transform(), {0, 20}, {540, 90}, "该馆藏地点暂不支持导航，\n请到服务台咨询。", theme::kBody,
            theme::kText, toolkit::TextAnchor::MiddleCenter);
    engine::GameObject* ok = uiObject("BtnSure", &box->transform(), {0, -110}, {280, 76});
    window->mBtnSure = addButton(ok, "知道了", theme::kPrimary, theme::kSurface, theme::kBody);
    ok->getComponent<toolkit::Image>()->sprite = roundedSprite(280, 76, 38);
    panel->setActive(false);
    return panel;
}

}  // namespace

engine::GameObject* buildBookDetailsWindow(engine::Transform* parent) {
    engine::GameObject* root = fullObject("BookDetailsWindow", parent);
    // The opaque background also catches taps, so nothing behind the window reacts.
    addImage(root, theme::kBackground)->raycastTarget = true;
    auto* window = root->addComponent<BookDetailsWindow>();

    engine::GameObject* bar = topObject("TopBar", &root->transform(), 0, {750, 104});
    addImage(bar, theme::kSurface);
    window->mBtnReturn = iconButton("BtnReturn", &bar->transform(), {-327, 0}, 80, theme::icon::kBack, theme::kText);
    textBox("Title", &bar->transform(), {0, 0}, {400, 60}, "图书详情", theme::kTitle, theme::kText,
            toolkit::TextAnchor::MiddleCenter);

    // The blocks hang at fixed distances: the bar ends at 104, this card runs from 116 to 373 and
    // the description button from 381 to 445. A change in one height means moving those below it.
    engine::GameObject* book = card("BookCard", &root->transform(), 116, {702, 257});
    engine::GameObject* coverBox = uiObject("CoverBox", &book->transform(), {-219, 0}, {240, 240});
    // The same 168 x 240 as the built-in cover, so that one is shown without distortion.
    engine::GameObject* icon = uiObject("Cover", &coverBox->transform(), {0, 0}, {168, 240});
    window->mIcon = addImage(icon, toolkit::colors::white);
    // The window keeps the default cover as well as showing it, so it can be put back after
    // another picture.
    window->spriteDefault = defaultCover();
    window->mIcon->sprite = window->spriteDefault;
    window->mTextName = textBox("Name", &book->transform(), {126, 70}, {410, 84}, "", theme::kBody, theme::kText,
                                toolkit::TextAnchor::UpperLeft);
    window->mTextInfo = textBox("Info", &book->transform(), {126, -40}, {410, 110}, "", theme::kCaption,
                                theme::kTextMuted, toolkit::TextAnchor::UpperLeft);
    window->mTextInfo->lineSpacing = 1.2f;

    engine::GameObject* desc = card("BtnDesc", &root->transform(), 381, {702, 64});
    auto* descButton = desc->addComponent<toolkit::Button>();
    descButton->targetGraphic = desc->getComponent<toolkit::Image>();
    window->mBtnDesc = descButton;
    textBox("Label", &desc->transform(), {-60, 0}, {540, 50}, "内容简介", theme::kBody, theme::kText);
    // The window holds the arrow's transform, not its text, because the arrow is turned rather
    // than redrawn.
    window->mImgArrow = &addIcon(desc, "\uE5CC", theme::kIconSmall, theme::kTextMuted, {310, 0})->transform();
    window->mImgArrow->setLocalRotation(engine::Quaternion::euler({0, 0, -90}));

    // Markers of the space the description may take: from under its button to the bottom.
    engine::GameObject* top = uiObject("Top", &root->transform(), {0, 667 + BookDetailsWindow::kDescTop}, {1, 1});
    engine::GameObject* bottom = uiObject("Bot", &root->transform(), {0, -667 + 16}, {1, 1});
    window->mtfTop = &top->transform();
    window->mtfBot = &bottom->transform();

    engine::GameObject* descView = fullObject("DescView", &root->transform());
    // Both vertical offsets are the same, so the panel keeps its parent's height and is merely
    // shifted as a whole. It starts folded away like this, inset by 24 at each side.
    rectOf(descView)->setOffsetMin({24, BookDetailsWindow::kOutOfSight});
    rectOf(descView)->setOffsetMax({-24, BookDetailsWindow::kOutOfSight});
    addImage(descView, theme::kSurface);
    // Clips the text to the panel, which matters when the description is longer than the space it
    // gets.
    descView->addComponent<toolkit::RectMask2D>();
    engine::GameObject* descContent = engine::GameObject::createUI("Content", &descView->transform());
    // Pinned to the top edge with the pivot there too, so the content grows downward as its height
    // is set. It starts with height 0.
    rectOf(descContent)->setAnchors({0, 1}, {1, 1});
    rectOf(descContent)->setPivot({0.5f, 1});
    rectOf(descContent)->setSizeDelta({0, 0});
    engine::GameObject* descText = engine::GameObject::createUI("Text", &descContent->transform());
    rectOf(descText)->setAnchors({0, 1}, {1, 1});
    rectOf(descText)->setPivot({0.5f, 1});
    // The text is 48 narrower than the content, a margin of 24 on each side, and begins 12 below
    // its top.
    rectOf(descText)->setSizeDelta({-48, 0});
    rectOf(descText)->setAnchoredPosition({0, -12});
    window->mTextContent = descText->addComponent<toolkit::Text>();
    window->mTextContent->fontSize = theme::kLabel;
    window->mTextContent->color = theme::kText;
    window->mTextContent->lineSpacing = 1.3f;
    window->rect_scrollview_desc = rectOf(descView);
    window->content_scrollview_desc = rectOf(descContent);

    // The holdings: a header row just above the view, then the rows, stacked.
    engine::GameObject* holdings = fullObject("Holdings", &root->transform());
    rectOf(holdings)->setOffsetMax({0, BookDetailsWindow::kHoldingsTop});
    rectOf(holdings)->setOffsetMin({0, 16});
    window->rect_scrollview = rectOf(holdings);
    // Centred 44 above the panel's top edge and 72 high, the header spans 8 to 80 above it. It
    // lies outside the panel yet moves along with it, so a mask belongs on the list inside and not
    // on the panel.
    engine::GameObject* header = uiObject("Header", &holdings->transform(), {0, 44}, {702, 72});
    rectOf(header)->setAnchors({0.5f, 1}, {0.5f, 1});
    window->mTextCnt = textBox("Count", &header->transform(), {-60, 0}, {580, 50}, "", theme::kLabel, theme::kText);
    engine::GameObject* onOff = uiObject("BtnOnOff", &header->transform(), {300, 0}, {100, 60});
    addButton(onOff, "收起", toolkit::colors::clear, theme::kPrimary, theme::kLabel);
    auto* twoState = onOff->addComponent<TwoStateButton>();
    twoState->isTxt = true;
    // Relies on addButton naming its label child "Text"; the result is used without a check, so a
    // rename there must be followed here.
    twoState->mTxt = onOff->transform().find("Text")->gameObject().getComponent<toolkit::Text>();
    // The first word matches the label the button was created with, so the text and the initial
    // state agree.
    twoState->mTxtWb = {"收起", "展开"};
    window->mBtnOnOff = twoState;
    engine::GameObject* list = fullObject("List", &holdings->transform());
    rectOf(list)->setOffsetMin({24, 0});
    rectOf(list)->setOffsetMax({-24, 0});
    auto* scroll = addScrollView(list, 16);
    // A book has a few holdings: no scroll bar beside them.
    scroll->verticalScrollbar->gameObject().setActive(false);
    // Cleared after hiding, since the bar is reached through this pointer; from then on the scroll
    // view has no bar to update.
    scroll->verticalScrollbar = nullptr;
    window->mTfGrid = &scroll->content->transform();
    window->mObjTemplate = engine::Template(buildHoldingRow);

    // Created last, so it is the root's last child and is drawn over the holdings and the
    // description.
    window->mObjNullUI = buildNullUi(&root->transform(), window);
    return root;
}

}  // namespace scene
