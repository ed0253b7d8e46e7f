/*
 * Builds the settings and about windows and gathers the builders of the user pages into one
 * template list. The settings window stacks two cards, one for binding a reader card and one for
 * its password, from small form helpers that fix the height of a captioned field and a button.
 * Each card's controls go to their own component: the password panel carries BindingPwdWindow, the
 * window root SettingWindow. The list at the end pairs a name and a UI type with a build function.
 */
#include "scene/ui/Theme.h"
#include "scene/ui/Widgets.h"
#include "scene/user/UserLayout.h"
#include "scene/user/UserViews.h"
#include "user/SettingWindow.h"

namespace scene {

namespace {

using namespace userlayout;

// A captioned one-line field at `top` inside `card`.
toolkit::InputField* formField(engine::GameObject* card, const std::string& name, const std::string& caption,
                               const std::string& placeholder, float top) {
    addTextAt(card, name + "Caption", caption, theme::kLabel, theme::kTextMuted, top, 40, 40, 40);
    engine::GameObject* box = engine::GameObject::createUI(name, &card->transform());
    // The caption takes 40 units and the box starts 44 down, so a field occupies 128 in all.
    // Callers place fields 136 apart, which leaves 8 between them: a field at 88 ends at 216 and
    // the next starts at 224.
    placeTop(box, top + 44, 84, 32, 32);
    toolkit::InputField* field = addInputField(box, placeholder, theme::kBody, theme::kBackground);
    // The image exists only once addInputField has run, so the sprite is set afterwards. Its width
    // is the 702 card less 32 on each side.
    box->getComponent<toolkit::Image>()->sprite = roundedSprite(638, 84, 16);
    return field;
}

toolkit::Button* formButton(engine::GameObject* card, const std::string& name, const std::string& label, float top) {
    engine::GameObject* o = engine::GameObject::createUI(name, &card->transform());
    placeTop(o, top, 88, 32, 32);
    auto* button = addButton(o, label, theme::kPrimary, theme::kSurface, theme::kBody);
    // addButton makes a plain rectangle; this rounds it, with half the 88 height as radius for
    // round ends.
    o->getComponent<toolkit::Image>()->sprite = roundedSprite(638, 88, 44);
    return button;
}

// Tops are measured from the window body. A local variable named card in a builder below would
// hide this helper.
engine::GameObject* card(engine::GameObject* body, const std::string& name, float top, float height) {
    engine::GameObject* c = engine::GameObject::createUI(name, &body->transform());
    placeTop(c, top, height, kMargin, kMargin);
    addImage(c, theme::kSurface, roundedSprite(702, static_cast<int>(height), 24));
    return c;
}

}  // namespace

engine::GameObject* buildSettingWindow(engine::Transform* parent) {
    WindowFrame f = buildWindowFrame("SettingWindow", parent, "设置");
    engine::GameObject* account = card(f.body, "Account", 24, 470);
    toolkit::Text* title = addTextAt(account, "Heading", "绑定读者证", theme::kBody, theme::kText, 24, 52, 40, 40);
    toolkit::InputField* id = formField(account, "PlayerId", "读者证号", "请输入读者证号", 88);
    toolkit::InputField* pwd = formField(account, "Pwd", "密码", "请输入密码", 224);
    toolkit::Button* bind = formButton(account, "BtnBinding", "绑定", 366);

    // The password panel: a first-time form and a change form, one of them shown; the card fits it.
    constexpr bool kFirst = true;
    // Starts 24 below the account card, which ends at 494. The flag picks the height to fit the
    // form: the first-time button ends at 366 + 88 = 454 inside 490, the change button at 500 + 88
    // = 588 inside 620.
    engine::GameObject* panel = card(f.body, "BindingPwd", 518, kFirst ? 490 : 620);
    addTextAt(panel, "Heading", "读者证密码", theme::kBody, theme::kText, 24, 52, 40, 40);
    // Both forms cover the whole panel, so their tops count from the same edge and they occupy the
    // same place. The heading belongs to the panel and stays whichever form is shown.
    engine::GameObject* first = fullObject("First", &panel->transform());
    toolkit::InputField* fPwd = formField(first, "FPwd", "新密码", "请输入新密码", 88);
    toolkit::InputField* sfPwd = formField(first, "SfPwd", "确认密码", "请再次输入新密码", 224);
    toolkit::Button* setPwd = formButton(first, "BtnSetPwd", "设置密码", 366);
    engine::GameObject* change = fullObject("Change", &panel->transform());
    toolkit::InputField* oPwd = formField(change, "OPwd", "原密码", "请输入原密码", 88);
    toolkit::InputField* nPwd = formField(change, "NPwd", "新密码", "请输入新密码", 224);
    toolkit::InputField* snPwd = formField(change, "SnPwd", "确认密码", "请再次输入新密码", 360);
    toolkit::Button* changePwd = formButton(change, "BtnChangePwd", "修改密码", 500);
    auto* pwdPanel = panel->addComponent<BindingPwdWindow>();
    // Takes the same constant that set the card's height, so the form chosen and the space for it
    // cannot disagree.
    pwdPanel->bFirst = kFirst;
    pwdPanel->mObjFirst = first;
    pwdPanel->mInputField_fPwd = fPwd;
    pwdPanel->mInputField_sfPwd = sfPwd;
    pwdPanel->mBtnSetPwd = setPwd;
    pwdPanel->mobjChange = change;
    pwdPanel->mInputField_oPwd = oPwd;
    pwdPanel->mInputField_nPwd = nPwd;
    pwdPanel->mInputField_snPwd = snPwd;
    pwdPanel->mBtnChangePwd = changePwd;

    auto* window = f.root->addComponent<SettingWindow>();
    window->mBtnReturn = f.back;
    window->mTextTitle = title;
    window->inputField_playerId = id;
    window->inputField_pwd = pwd;
    window->mBtnBiding_player = bind;
    return f.root;
}

engine::GameObject* buildAountMineWindow(engine::Transform* parent) {
    WindowFrame f = buildWindowFrame("AountMineWindow", parent, "关于我们");
    engine::GameObject* about = card(f.body, "About", 24, 1000);
    // The card is 1000 high, so y = 500 - 110 puts the logo's centre 110 below its top edge. The
    // logo ends at 174, and the text starts at 210.
    engine::GameObject* badge = uiObject("Logo", &about->transform(), {0, 500 - 110}, {128, 128});
    addImage(badge, theme::kPrimary, roundedSprite(128, 128, 32))->raycastTarget = false;
    addIcon(badge, theme::icon::kMenuBook, 80, theme::kSurface);
    toolkit::Text* text = addTextAt(about, "Text", AountMineWindow::aboutText(), theme::kLabel, theme::kText, 210,
                                    760, 48, 48, toolkit::TextAnchor::UpperLeft);
    text->lineSpacing = 1.3f;
    auto* window = f.root->addComponent<AountMineWindow>();
    window->mBtnReturn = f.back;
    return f.root;
}

// Returns the templates in table order. Only build functions are stored, so no page is built by
// the loop itself.
std::vector<orvane::tessalyframe::UI::Template> userTemplates() {
    namespace UI = orvane::tessalyframe::UI;
    struct Entry {
        const char* key;
        UI::UIType type;
        engine::GameObject* (*build)(engine::Transform*);
    };
    // A new page needs a row here to be in the list. The name is the template's own and may differ
    // from the root object's: MineInfoScreen builds an object called MineInfoView.
    const Entry entries[] = {
        {"MineInfoScreen", UI::UIType::Screen, buildMineInfoScreen},
        {"NoticeWindow", UI::UIType::Window, buildNoticeWindow},
        {"SendFeedbackWindow", UI::UIType::Window, buildSendFeedbackWindow},
        {"ManualWindow", UI::UIType::Window, buildManualWindow},
        {"UseReportWindow", UI::UIType::Window, buildUseReportWindow},
        {"SettingWindow", UI::UIType::Window, buildSettingWindow},
        {"AountMineWindow", UI::UIType::Window, buildAountMineWindow},
    };
    std::vector<UI::Template> templates;
    for (const Entry& e : entries) {
        UI::Template t;
        t.mName = e.key;
        t.uIType = e.type;
        t.objTemplate = engine::Template(e.build);
        templates.push_back(t);
    }
    return templates;
}

}  // namespace scene
