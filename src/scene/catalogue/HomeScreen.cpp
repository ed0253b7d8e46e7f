/*
 * Builds the home screen: header buttons, a banner carousel, a search card, two chip cards and
 * three featured books. The screen component is added to the root first, and the helpers then
 * store their buttons, input field and grids in it. Chips are not made here; the screen gets two
 * empty grids and a chip template. The detail panel must exist before the banner, which keeps a
 * pointer to it, and is afterwards moved to the end of the root's children so that it covers the
 * banner.
 */
#include <array>
#include <string>
#include <vector>

#include "catalogue/HomeItems.h"
#include "catalogue/MainScreen.h"
#include "catalogue/ScrollEvent.h"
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

// The card height for three chip rows counts on this value; see the positions in buildChipCard.
constexpr float kChipHeight = 56;
constexpr float kCardWidth = 702;
constexpr float kBannerHeight = 168;

// A chip: a rounded pill around its text, as wide as HotItem makes it.
engine::GameObject* buildChip(engine::Transform* parent) {
    engine::GameObject* chip = uiObject("HotItem", parent, {0, 0}, {50, kChipHeight});
    auto* image = addImage(chip, theme::kBackground);
    auto* button = chip->addComponent<toolkit::Button>();
    button->targetGraphic = image;
    toolkit::Text* text = addLabel(chip, "", theme::kLabel, theme::kText);
    // The chip starts only 50 wide, so without overflow its text would wrap before the real width
    // is set.
    text->horizontalOverflow = toolkit::HorizontalWrapMode::Overflow;
    auto* item = chip->addComponent<HotItem>();
    item->mTextName = text;
    item->mBtn = button;
    return chip;
}

// The banner carousel: six banners (two rounds of three pages) in slots -3..2, dots under them.
ScrollEvent* buildBanner(engine::Transform* parent, engine::GameObject* detailPanel) {
    engine::GameObject* banner = topObject("Banner", parent, 100, {750, kBannerHeight});
    // The clear image takes touches over the whole strip, including the parts no banner covers.
    addImage(banner, toolkit::colors::clear)->raycastTarget = true;
    // Cuts off the banners in the neighbouring slots, which lie beside the visible one.
    banner->addComponent<toolkit::RectMask2D>();
    auto* carousel = banner->addComponent<ScrollEvent>();
    struct Page {
        toolkit::Color color;
        const char* title;
        const char* line;
    };
    const std::array<Page, 3> pages{{
        {theme::kPrimary, "欢迎来到澜舟图书馆", "开馆时间与入馆须知，点此查看"},
        {theme::kSuccess, "找书 · 一键到书架", "检索图书，跟着路线走到书架前"},
        {theme::kPrimary, "扫码查书与服务点", "扫描书架或服务台上的二维码"},
    }};
    auto sprite = roundedSprite(static_cast<int>(kCardWidth), static_cast<int>(kBannerHeight), 24);
    for (int i = 0; i < 6; ++i) {
        const int slot = i - 3;
        // The pages run 0, 1, 2, 0, 1, 2 over slots -3 to 2, so slot 0 (i = 3) shows page 0. Each
        // page has a twin three slots away, which lets the carousel go on past either end.
        const Page& page = pages[static_cast<size_t>((i + 3) % 3)];
        engine::GameObject* item = uiObject("ScrollItem" + std::to_string(i), &banner->transform(),
                                            {ScrollEvent::kSlot * static_cast<float>(slot), 0}, {kCardWidth, kBannerHeight});
        auto* image = addImage(item, page.color, sprite);
        auto* button = item->addComponent<toolkit::Button>();
        button->targetGraphic = image;
        textBox("Title", &item->transform(), {0, 22}, {kCardWidth - 80, 50}, page.title, theme::kTitle,
                theme::kSurface);
        textBox("Line", &item->transform(), {0, -28}, {kCardWidth - 80, 36}, page.line, theme::kLabel,
                toolkit::Color{255, 255, 255, 220});
        auto* scrollItem = item->addComponent<ScrollItem>();
        // The slot number has to match the position given above, as the item starts out in that
        // place.
        scrollItem->iThisIdx = slot;
        scrollItem->scrollEvent = carousel;
        scrollItem->mBtn = button;
        carousel->mScrollItems.push_back(scrollItem);
    }
    auto dot = roundedSprite(14, 14, 7);
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* d = uiObject("Dot" + std::to_string(i), &banner->transform(),
                                         {static_cast<float>(i - 1) * 26, -kBannerHeight / 2 + 18}, {14, 14});
        // The first dot starts lit because slot 0 shows page 0. The dots are stored in page order,
        // at x -26, 0 and 26.
        auto* image = addImage(d, i == 0 ? theme::kText : toolkit::colors::white, dot);
        image->raycastTarget = false;
        carousel->litQ.push_back(image);
    }
    // Despite its name this holds the text colour, the same one the first dot is lit with. The two
    // have to change together.
    carousel->color_blue = theme::kText;
    carousel->mObjHD = detailPanel;
    return carousel;
}

// The search card: the four search-type tabs over the input and its button.
void buildSearchCard(engine::Transform* parent, MainScreen* screen) {
    engine::GameObject* box = card("SearchCard", parent, 280, {kCardWidth, 176});
    const std::array<const char*, 4> tabs{"题名", "作者", "ISBN", "分类"};
    auto pill = roundedSprite(150, 52, 26);
    auto none = toolkit::Sprite::solid(1, 1, 0, 0, 0, 0);
    std::vector<ButtonStateItem*> items;
    for (size_t i = 0; i < tabs.size(); ++i) {
        engine::GameObject* tab = uiObject(std::string("SearchTab") + std::to_string(i), &box->transform(),
                                           {-255 + 170 * static_cast<float>(i), 46}, {150, 52});
        auto* image = addImage(tab, theme::kPrimarySoft, none);
        auto* button = tab->addComponent<toolkit::Button>();
        button->targetGraphic = image;
        toolkit::Text* label = addLabel(tab, tabs[i], theme::kLabel, theme::kTextMuted);
        auto* state = tab->addComponent<ButtonStateItem>();
        state->mImage = image;
        state->mText = label;
        // Entry 0 of both lists is the look the tab is built with, no pill and muted text; entry 1
        // is the pill with the primary colour. Sprites and colours are paired by index, so keep
        // them in step.
        state->mSprites = {none, pill};
        state->mTextCls = {theme::kTextMuted, theme::kPrimary};
        items.push_back(state);
    }
    auto* group = box->addComponent<ButtonList_Search>();
    // The items keep the order of the labels, so a position in this list tells which search type
    // it is.
    group->items = items;
    screen->mSearch = group;

    engine::GameObject* input = uiObject("MainSearchInput", &box->transform(), {-76, -38}, {510, 80});
    screen->mInputField = addInputField(input, "输入书名、作者或ISBN", theme::kBody, theme::kBackground);
    // Replaces the background addInputField made with a pill; the radius of 40 is half the height,
    // which rounds the ends fully.
    input->getComponent<toolkit::Image>()->sprite = roundedSprite(510, 80, 40);
    if (auto* value = input->transform().find("Text"))
        rectOf(&value->gameObject())->setOffsetMax({-64, 0});
    // The clear button lies inside the field, with its left edge 61 from the field's right end.
    // The text above stops 64 short of that end, so typed words do not run under the button.
    screen->mBtnCancel = iconButton("BtnCancel", &input->transform(), {222, 0}, 56, theme::icon::kClose,
                                    theme::kTextMuted);
    engine::GameObject* search = uiObject("BtnSearch", &box->transform(), {266, -38}, {140, 80});
    screen->mBtnSearch = addButton(search, "检索", theme::kPrimary, theme::kSurface, theme::kBody);
    search->getComponent<toolkit::Image>()->sprite = roundedSprite(140, 80, 40);
}

// A chip area: a title row (with an optional button at its right) over a grid whose centre sits so
// that the chip rows at y 55, -27 and -109 fill the card.
engine::Transform* buildChipCard(engine::Transform* parent, const std::string& name, float top,
                                 const std::string& title, toolkit::Button** rightButton) {
    // With the card 290 high, its edges are at y 145 and -145. The first chip row, 56 high around
    // 55, tops out at 83, below the title's lower edge at 93; the third ends at -137, 8 above the
    // card's bottom.
    engine::GameObject* box = card(name, parent, top, {kCardWidth, 290});
    addIcon(box, theme::icon::kSearch, theme::kIconSmall, theme::kPrimary, {-313, 115});
    textBox("Title", &box->transform(), {-60, 115}, {460, 44}, title, theme::kBody, theme::kText);
    // Passing null leaves the button out, as the hot searches do. Otherwise the new button is
    // written through the pointer, straight into the caller's field.
    if (rightButton)
        *rightButton = iconButton("BtnDelHistory", &box->transform(), {305, 115}, 64, "\uE872", theme::kTextMuted);
    engine::GameObject* grid = uiObject("Grid", &box->transform(), {0, 0}, {630, 166});
    // Only the grid is handed back, since the chips are added to it later and the rest of the card
    // stays as it is.
    return &grid->transform();
}

// The detail panel the first banner opens: the opening hours over a scrim.
engine::GameObject* buildDetailPanel(engine::Transform* parent, MainScreen* screen) {
    engine::GameObject* panel = fullObject("HD", parent);
    // Takes the taps around the card, so the home screen cannot be used while the panel is open.
    addImage(panel, theme::kScrim)->raycastTarget = true;
    engine::GameObject* box = uiObject("Card", &panel->transform(), {0, 60}, {620, 460});
    addImage(box, theme::kSurface, roundedSprite(620, 460, 24));
    textBox("Title", &box->transform(), {0, 170}, {560, 50}, "开馆时间", theme::kTitle, theme::kText,
            toolkit::TextAnchor::MiddleCenter);
    toolkit::Text* body = textBox("Body", &box->transform(), {0, 20}, {540, 220},
                                  "周二至周日 9:00 - 21:00\n周一 14:00 - 21:00（上午闭馆）\n\n"
                                  "请持读者证或身份证入馆，馆内请保持安静。",
                                  theme::kLabel, theme::kText, toolkit::TextAnchor::UpperLeft);
    body->lineSpacing = 1.3f;
    engine::GameObject* ok = uiObject("BtnReturn", &box->transform(), {0, -170}, {300, 76});
    screen->mBtnReturn = addButton(ok, "知道了", theme::kPrimary, theme::kSurface, theme::kBody);
    ok->getComponent<toolkit::Image>()->sprite = roundedSprite(300, 76, 38);
    // Hidden from the start; the panel is built once and then only shown and hidden.
    panel->setActive(false);
    return panel;
}

// The featured books: three tiles under the chip cards.
void buildFeatured(engine::Transform* parent) {
    struct Featured {
        const char* title;
        const char* author;
    };
    const std::array<Featured, 3> books{{
        {"图解英语语法精讲", "徐怡思 著"},
        {"The Art of Python", "Emily Wilson 著"},
        {"Practical Machine Learning", "Peter Clark 著"},
    }};
    auto sprite = roundedSprite(222, 96, 20);
    for (size_t i = 0; i < books.size(); ++i) {
        // Tiles 222 wide at x -240, 0 and 240 leave gaps of 18, and their outer edges at 351 line
        // up with the 702-wide cards above.
        engine::GameObject* tile = topObject("BookItem" + std::to_string(i), parent, 1072, {222, 96},
                                             -240 + 240 * static_cast<float>(i));
        auto* image = addImage(tile, theme::kSurface, sprite);
        auto* button = tile->addComponent<toolkit::Button>();
        button->targetGraphic = image;
        toolkit::Text* name = textBox("Name", &tile->transform(), {0, 18}, {190, 38}, books[i].title,
                                      theme::kLabel, theme::kText, toolkit::TextAnchor::MiddleCenter);
        toolkit::Text* author = textBox("Author", &tile->transform(), {0, -20}, {190, 32}, books[i].author,
                                        theme::kCaption, theme::kTextMuted, toolkit::TextAnchor::MiddleCenter);
        auto* item = tile->addComponent<BookItem>();
        // The item gets the label objects themselves, so the book's title and author can be read
        // from or changed in the tile.
        item->mTextName = name;
        item->mAuthorName = author;
        item->mBtn = button;
    }
}

}  // namespace

engine::GameObject* buildMainScreen(engine::Transform* parent) {
    engine::GameObject* root = fullObject("MainScreen", parent);
    addImage(root, theme::kBackground);
    auto* screen = root->addComponent<MainScreen>();

    engine::GameObject* header = topObject("Header", &root->transform(), 12, {702, 80});
    textBox("Title", &header->transform(), {-120, 0}, {460, 60}, "澜舟图书馆", theme::kTitle + 4, theme::kText);
    screen->mBtnScanView = iconButton("BtnScanView", &header->transform(), {165, 0}, 72, theme::icon::kScan,
                                      theme::kPrimary);
    screen->mBtnGo = iconButton("BtnGo", &header->transform(), {249, 0}, 72, theme::icon::kMap, theme::kPrimary);
    screen->mBtnClose = iconButton("BtnClose", &header->transform(), {318, 0}, 64, "\uE8AC", theme::kTextMuted);

    // The blocks are stacked by fixed tops with 12 between them: banner 100 to 268, search 280 to
    // 456, hot searches 468 to 758, history 770 to 1060, then the books at 1072. Changing one
    // height means shifting every block after it.
    buildSearchCard(&root->transform(), screen);
    screen->mtfHotGrid = buildChipCard(&root->transform(), "HotCard", 468, "热门搜索", nullptr);
    screen->mtfHistoryGrid = buildChipCard(&root->transform(), "HistoryCard", 770, "搜索历史", &screen->mBtnDelHistory);
    buildFeatured(&root->transform());
    // Comes before the banner because the carousel needs the panel's pointer; the sibling order
    // this gives is corrected below.
    engine::GameObject* detail = buildDetailPanel(&root->transform(), screen);
    screen->mObjHD = detail;
    buildBanner(&root->transform(), detail);
    // The panel covers the banner too.
    detail->transform().setSiblingIndex(root->transform().childCount() - 1);
    // The screen gets the builder for chips, as their number is not known while the layout is
    // made.
    screen->mObjHotItem = engine::Template(buildChip);
    return root;
}

}  // namespace scene
