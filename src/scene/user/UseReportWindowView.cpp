/*
 * Builds the usage report window as a tree of UI objects and hands the parts that change at run
 * time to the components driving it. A selector of three segments sits above three panels that
 * share one rectangle: the first holds the daily chart and its scrolling rows, the other two a
 * block of three figures each. Day rows and chart columns are passed on as builder functions
 * wrapped in engine::Template. ReportItem gathers the texts of a row or block, so the order in
 * which they are stored matters to whoever fills them.
 */
#include <array>

#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"
#include "scene/user/UserLayout.h"
#include "scene/user/UserViews.h"
#include "ui/ButtonStates.h"
#include "user/DailyUseChart.h"
#include "user/ReportItem.h"
#include "user/UseReportWindow.h"

namespace scene {

namespace {

using namespace userlayout;

constexpr float kRowHeight = 80;
// Also fixes where the rows card begins: it starts 24 under the chart, at 380 + 24 = 404 from the
// panel's top.
constexpr float kChartHeight = 380;

// A row of the daily list: the day and its hours, over a separator line.
engine::GameObject* buildDayRow(engine::Transform* parent, bool header) {
    engine::GameObject* row = uiObject(header ? "Header" : "Day", parent, {0, 0}, {702, kRowHeight});
    const toolkit::Color color = header ? theme::kTextMuted : theme::kText;
    const int size = header ? theme::kLabel : theme::kBody;
    // The two texts split the 702-wide row at its middle: the day runs from 40 to 702 - 351 = 351,
    // the hours from 351 to 702 - 40 = 662, aligned right.
    toolkit::Text* day = addTextAt(row, "Date", header ? "日期" : "", size, color, 0, kRowHeight, 40, 351);
    toolkit::Text* hours = addTextAt(row, "Hours", header ? "使用时长" : "", size, color, 0, kRowHeight, 351, 40,
                                     toolkit::TextAnchor::MiddleRight);
    engine::GameObject* line = engine::GameObject::createUI("Line", &row->transform());
    // Both anchors lie on the bottom edge, so the offsets 0 and 2 give a strip two units high that
    // follows the row's width.
    rectOf(line)->setAnchors({0, 0}, {1, 0});
    rectOf(line)->setPivot({0.5f, 0});
    rectOf(line)->setOffsetMin({0, 0});
    rectOf(line)->setOffsetMax({0, 2});
    auto* lineImage = addImage(line, theme::kDivider);
    lineImage->raycastTarget = false;
    auto* item = row->addComponent<ReportItem>();
    // The day is entry 0 and the hours entry 1; swapping them here swaps the columns for code that
    // fills the row by index.
    item->mTexts = {day, hours};
    item->mImgLine = lineImage;
    // An inactive object is skipped by the canvas walk, so a row is neither drawn nor touched
    // until it is activated.
    row->setActive(false);
    return row;
}

// One column of the chart: the bar, its hours over it and its day under the plot.
engine::GameObject* buildBar(engine::Transform* parent) {
    engine::GameObject* column = engine::GameObject::createUI("Column", parent);
    // The bar and the value get no anchors or size in this builder; only the day label below has a
    // fixed place.
    engine::GameObject* bar = engine::GameObject::createUI("Bar", &column->transform());
    addImage(bar, theme::kPrimary)->raycastTarget = false;
    engine::GameObject* value = engine::GameObject::createUI("Value", &column->transform());
    auto* valueText = value->addComponent<toolkit::Text>();
    valueText->fontSize = theme::kCaption;
    valueText->color = theme::kText;
    valueText->alignment = toolkit::TextAnchor::MiddleCenter;
    valueText->horizontalOverflow = toolkit::HorizontalWrapMode::Overflow;
    valueText->raycastTarget = false;
    engine::GameObject* day = engine::GameObject::createUI("Day", &column->transform());
    // Anchored to the column's bottom centre with the pivot on its own top edge, the label hangs
    // below the column from 6 to 42 units down. The plot leaves 56 units under it for this.
    rectOf(day)->setAnchors({0.5f, 0}, {0.5f, 0});
    rectOf(day)->setPivot({0.5f, 1});
    rectOf(day)->setSizeDelta({90, 36});
    rectOf(day)->setAnchoredPosition({0, -6});
    auto* dayText = day->addComponent<toolkit::Text>();
    dayText->fontSize = theme::kCaption - 2;
    dayText->color = theme::kTextMuted;
    dayText->alignment = toolkit::TextAnchor::MiddleCenter;
    dayText->horizontalOverflow = toolkit::HorizontalWrapMode::Overflow;
    dayText->raycastTarget = false;
    column->setActive(false);
    return column;
}

// A block of three figures with their captions, over a separator line.
ReportItem* figureBlock(engine::GameObject* panel, const std::array<const char*, 3>& captions,
                        const std::array<std::string_view, 3>& glyphs) {
    engine::GameObject* card = engine::GameObject::createUI("Figures", &panel->transform());
    placeTop(card, 0, 300, kMargin, kMargin);
    addImage(card, theme::kSurface, roundedSprite(702, 300, 24));
    auto* item = card->addComponent<ReportItem>();
    // Each cell is 234 wide. For i = 1 the left inset is 234 and the right one 702 - 234 - 234 =
    // 234; for i = 2 they are 468 and 0. From the top, the icon takes 40 to 96, the value 108 to
    // 188 and the caption 196 to 240.
    const float cell = 702.0f / 3;
    for (size_t i = 0; i < 3; ++i) {
        const float left = cell * static_cast<float>(i);
        engine::GameObject* icon = engine::GameObject::createUI("Icon" + std::to_string(i), &card->transform());
        placeTop(icon, 40, 56, left, 702 - left - cell);
        addIcon(icon, glyphs[i], theme::kIcon, theme::kPrimary);
        // Only the values go into mTexts, so entry i belongs to captions[i]; the captions stay as
        // built.
        item->mTexts.push_back(addTextAt(card, "Value" + std::to_string(i), "0", 56, theme::kText, 108, 80, left,
                                         702 - left - cell, toolkit::TextAnchor::MiddleCenter));
        addTextAt(card, "Caption" + std::to_string(i), captions[i], theme::kLabel, theme::kTextMuted, 196, 44, left,
                  702 - left - cell, toolkit::TextAnchor::MiddleCenter);
    }
    engine::GameObject* line = engine::GameObject::createUI("Line", &card->transform());
    rectOf(line)->setAnchors({0, 0}, {1, 0});
    // Insets the line by 40 at both sides and puts it 24 to 26 units above the card's bottom edge,
    // clear of the captions.
    rectOf(line)->setOffsetMin({40, 24});
    rectOf(line)->setOffsetMax({-40, 26});
    item->mImgLine = addImage(line, theme::kDivider);
    item->mImgLine->raycastTarget = false;
    return item;
}

}  // namespace

engine::GameObject* buildUseReportWindow(engine::Transform* parent) {
    WindowFrame f = buildWindowFrame("UseReportWindow", parent, "使用报告");

    // The period selector: three segments, the chosen one filled.
    engine::GameObject* selector = engine::GameObject::createUI("ButtonList_Report", &f.body->transform());
    placeTop(selector, 24, 88, kMargin, kMargin);
    addImage(selector, theme::kSurface, roundedSprite(702, 88, 44));
    const std::array<const char*, 3> periods{"使用时长", "图书检索", "场馆检索"};
    std::vector<ButtonStateItem*> items;
    // The selector keeps 8 units free at either end, which leaves 686 / 3, about 228.67, for a
    // segment. Centres count from the middle of the selector: -343 + 114.33 = -228.67 for the
    // first, 0 for the second, 228.67 for the third.
    const float segment = (702.0f - 16) / 3;
    for (size_t i = 0; i < periods.size(); ++i) {
        engine::GameObject* o =
            uiObject("Period" + std::to_string(i), &selector->transform(),
                     {-351 + 8 + segment * (static_cast<float>(i) + 0.5f), 0}, {segment, 72});
        auto* button = addButton(o, periods[i], theme::kSurface, theme::kText, theme::kLabel);
        o->getComponent<toolkit::Image>()->sprite = roundedSprite(static_cast<int>(segment), 72, 36);
        auto* item = o->addComponent<ButtonStateItem>();
        item->mImage = dynamic_cast<toolkit::Image*>(button->targetGraphic);
        // Relies on addButton naming its label child "Text"; the two names have to change
        // together.
        item->mText = o->transform().find("Text")->gameObject().getComponent<toolkit::Text>();
        // Both colour lists share an index: entry 0 repeats the colours the button was just built
        // with, entry 1 is the filled pair.
        item->mSprCls = {theme::kSurface, theme::kPrimary};
        item->mTextCls = {theme::kText, theme::kSurface};
        items.push_back(item);
    }
    selector->addComponent<ButtonList_Report>()->items = items;

    std::vector<engine::GameObject*> panels;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* panel = engine::GameObject::createUI("Panel" + std::to_string(i + 1), &f.body->transform());
        // The top inset of 136 is the selector's 24 + 88 and a gap of 24. All the panels fill this
        // same rectangle and are left active here, so whoever switches periods has to hide the
        // others.
        placeInside(panel, 0, 136, 0, 24);
        panels.push_back(panel);
    }

    // Daily use: the chart over the rows.
    engine::GameObject* chartCard = engine::GameObject::createUI("Chart", &panels[0]->transform());
    placeTop(chartCard, 0, kChartHeight, kMargin, kMargin);
    addImage(chartCard, theme::kSurface, roundedSprite(702, static_cast<int>(kChartHeight), 24));
    addTextAt(chartCard, "Heading", "每日使用时长（小时）", theme::kLabel, theme::kText, 20, 44, 32, 32);
    engine::GameObject* plot = engine::GameObject::createUI("Plot", &chartCard->transform());
    // The 80 units on top clear the heading, which ends at 64, and the 56 below hold the day
    // labels.
    placeInside(plot, 40, 80, 40, 56);
    engine::GameObject* axis = engine::GameObject::createUI("Axis", &chartCard->transform());
    rectOf(axis)->setAnchors({0, 0}, {1, 0});
    // The axis spans 54 to 56 above the card's bottom, so its upper edge meets the plot's lower
    // edge. It reaches 8 units past the plot on each side.
    rectOf(axis)->setOffsetMin({32, 54});
    rectOf(axis)->setOffsetMax({-32, 56});
    addImage(axis, theme::kDivider)->raycastTarget = false;
    auto* chart = chartCard->addComponent<DailyUseChart>();
    chart->mTfBars = &plot->transform();
    chart->mObjBar = engine::Template(buildBar);

    engine::GameObject* rowsCard = engine::GameObject::createUI("Rows", &panels[0]->transform());
    placeInside(rowsCard, kMargin, kChartHeight + 24, kMargin, 0);
    addImage(rowsCard, theme::kSurface, roundedSprite(702, 660, 24));
    engine::GameObject* rowsView = engine::GameObject::createUI("List", &rowsCard->transform());
    placeInside(rowsView, 0, 8, 0, 8);
    toolkit::ScrollRect* scroll = addScrollView(rowsView);

    ReportItem* books = figureBlock(panels[1], {"检索成功", "检索失败", "导航次数"},
                                    {theme::icon::kMenuBook, theme::icon::kCancel, theme::icon::kNavigation});
    ReportItem* places = figureBlock(panels[2], {"功能区检索", "服务区检索", "导航次数"},
                                     {theme::icon::kPlace, theme::icon::kInfo, theme::icon::kNavigation});

    auto* window = f.root->addComponent<UseReportWindow>();
    window->mBtnReturn = f.back;
    window->mObjTempalte = panels;
    window->layoutGroup = scroll->content;
    // The template's builder takes just a parent, so the lambdas fix the flag that tells the
    // header from an ordinary day.
    window->mObjTitle_1 = engine::Template([](engine::Transform* p) { return buildDayRow(p, true); });
    window->mObjItem_1 = engine::Template([](engine::Transform* p) { return buildDayRow(p, false); });
    window->reportItem_2 = books;
    window->reportItem_3 = places;
    window->mChart = chart;
    return f.root;
}

}  // namespace scene
