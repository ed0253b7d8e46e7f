/*
 * Builds the notice window: a scrolling list of notice lines and a detail card that shows the text
 * of one. Frame and list-and-detail pair come from the shared layout builders. The NoticeWindow
 * component receives two line templates, one for a notice and one for the closing line, and a
 * single text to fill in the detail card, whose heading is fixed.
 */
#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"
#include "scene/user/UserLayout.h"
#include "scene/user/UserViews.h"
#include "user/FeedbackTemplate.h"
#include "user/NoticeWindow.h"

namespace scene {

namespace {

using namespace userlayout;

constexpr float kLineHeight = 148;

// A notice line across the whole list width, its card inset; the preview label's offsets from
// the line's edges give the width the preview is cut to.
engine::GameObject* buildNoticeLine(engine::Transform* parent) {
    auto [line, card, button] = buildCardLine("Notice", parent, kLineHeight);
    // The centre is 60 in from the card's left edge at -351, so the 76-wide badge spans 22 to 98.
    // A radius of 38 makes it a circle.
    engine::GameObject* badge = uiObject("Badge", &card->transform(), {-351 + 60, 0}, {76, 76});
    addImage(badge, theme::kPrimarySoft, roundedSprite(76, 76, 38))->raycastTarget = false;
    toolkit::Text* icon = addIcon(badge, theme::icon::kNotifications, theme::kIconSmall + 4, theme::kPrimary);
    toolkit::Text* title = addTextAt(line, "Title", "通知", theme::kBody, theme::kText, 30, 44, 134, 48);
    // With insets of 134 and 48 on a 750-wide line, the preview has 568 units of width.
    toolkit::Text* content = addTextAt(line, "Content", "", FeedbackTemplate::kPreviewSize, theme::kTextMuted, 82,
                                       40, 134, 48);
    // Font and size both come from FeedbackTemplate, so text measured with those constants has the
    // width it takes up here. Overflow keeps the preview from wrapping onto a second line.
    content->font = FeedbackTemplate::kPreviewFont;
    content->horizontalOverflow = toolkit::HorizontalWrapMode::Overflow;
    auto* item = line->addComponent<FeedbackTemplate>();
    item->mImage = icon;
    // The glyphs and the colours below are parallel lists: the same index in both describes one
    // kind of notice, so they must be extended together. The icon is a text, which is why glyph
    // strings are enough to switch it.
    item->mLitIcon = {std::string(theme::icon::kCampaign), std::string(theme::icon::kForum)};
    item->mLitIconColor = {theme::kPrimary, theme::kSuccess};
    item->mTextName = title;
    item->mTextContent = content;
    item->mButton = button;
    line->setActive(false);
    return line;
}

// Sets its own height of 96 and, like the notice line, is returned inactive.
engine::GameObject* buildClosingLine(engine::Transform* parent) {
    engine::GameObject* line = uiObject("End", parent, {0, 0}, {750, 96});
    addTextAt(line, "Text", "—— 没有更多通知了 ——", theme::kCaption, theme::kTextMuted, 0, 96, 0, 0,
              toolkit::TextAnchor::MiddleCenter);
    line->setActive(false);
    return line;
}

}  // namespace

engine::GameObject* buildNoticeWindow(engine::Transform* parent) {
    WindowFrame f = buildWindowFrame("NoticeWindow", parent, "通知公告");
    ListAndDetail v = buildListAndDetail(f.body);
    engine::GameObject* card = v.card;
    addTextAt(card, "Heading", "通知详情", theme::kTitle, theme::kText, 32, 56, 40, 40);
    engine::GameObject* rule = engine::GameObject::createUI("Divider", &card->transform());
    placeTop(rule, 112, 2, 40, 40);
    addImage(rule, theme::kDivider)->raycastTarget = false;
    toolkit::Text* content = addTextAt(card, "Content", "", theme::kBody, theme::kText, 140, 680, 40, 40,
                                       toolkit::TextAnchor::UpperLeft);
    // Looser line spacing for long running text; the box itself is fixed at 680 high.
    content->lineSpacing = 1.3f;

    auto* window = f.root->addComponent<NoticeWindow>();
    window->mBtnReturn = f.back;
    window->mBtnClose = v.close;
    window->layoutGroup = v.rows;
    window->mObjList = v.list;
    window->mObjTemplateInfo = engine::Template(buildNoticeLine);
    window->mObjTemplateNone = engine::Template(buildClosingLine);
    window->mObjInfoUI = v.detail;
    window->mTextContent = content;
    return f.root;
}

}  // namespace scene
