/*
 * Builds the manual window as a list of questions plus a detail card that shows one question with
 * its answer. The frame and the list-and-detail pair come from shared layout builders; only the
 * card's contents and the look of a line are set here. The ManualWindow component gets the list,
 * the detail view and a line template, and the texts start empty for it to fill.
 */
#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"
#include "scene/user/UserLayout.h"
#include "scene/user/UserViews.h"
#include "user/ManualWindow.h"

namespace scene {

namespace {

using namespace userlayout;

constexpr float kLineHeight = 112;

engine::GameObject* buildManualLine(engine::Transform* parent) {
    auto [line, card, button] = buildCardLine("Question", parent, kLineHeight);
    // Offsets run from the centre of the 702-wide card, whose left edge is at -351. The icon's
    // centre is 48 in from that edge, so its 48-unit box spans 24 to 72.
    engine::GameObject* icon = uiObject("HelpIcon", &card->transform(), {-351 + 48, 0}, {48, 48});
    addIcon(icon, theme::icon::kHelp, theme::kIconSmall + 4, theme::kPrimary);
    // The title hangs on the line rather than the card, so its side insets of 104 and 80 are
    // measured from the line's edges.
    toolkit::Text* title = addTextAt(line, "Title", "", theme::kBody, theme::kText, 16, kLineHeight - 16, 104, 80);
    engine::GameObject* chevron = uiObject("Chevron", &card->transform(), {351 - 40, 0}, {40, 40});
    addIcon(chevron, theme::icon::kChevronRight, theme::kIconSmall, theme::kTextMuted);
    auto* item = line->addComponent<ManualItem>();
    item->mTextContent = title;
    item->mButton = button;
    line->setActive(false);
    return line;
}

}  // namespace

engine::GameObject* buildManualWindow(engine::Transform* parent) {
    WindowFrame f = buildWindowFrame("ManualWindow", parent, "使用手册");
    ListAndDetail v = buildListAndDetail(f.body);
    engine::GameObject* card = v.card;
    toolkit::Text* title = addTextAt(card, "Question", "", theme::kTitle, theme::kText, 32, 120, 40, 40,
                                     toolkit::TextAnchor::UpperLeft);
    engine::GameObject* rule = engine::GameObject::createUI("Divider", &card->transform());
    placeTop(rule, 164, 2, 40, 40);
    // The rule is decoration only, so it lets touches through.
    addImage(rule, theme::kDivider)->raycastTarget = false;
    toolkit::Text* content = addTextAt(card, "Answer", "", theme::kBody, theme::kText, 192, 640, 40, 40,
                                       toolkit::TextAnchor::UpperLeft);
    content->lineSpacing = 1.3f;

    auto* window = f.root->addComponent<ManualWindow>();
    // There are two ways back: the frame's button belongs to the whole window, the other one to
    // the detail view.
    window->mBtnReturn = f.back;
    window->mBtnClose = v.close;
    window->layoutGroup = v.rows;
    window->mObjList = v.list;
    window->manualItem = engine::Template(buildManualLine);
    window->mObjInfo = v.detail;
    window->mTextTitle = title;
    window->mTextContent = content;
    return f.root;
}

}  // namespace scene
