/*
 * Builds the app's UI layer: one canvas with its roots, the loading overlay, the toasts, the view
 * manager and the event system. buildAppUi creates the canvas children in drawing order and gives
 * the manager the two roots and the list of view templates. The no-position window comes from
 * overlayTemplates, which the caller can combine with other views before passing the list in.
 * Toasts are not managed views: TotalViewMgr has its own template for them.
 */
#include "scene/ui/AppUi.h"

#include "engine/Scene.h"
#include "route/RouteLinks.h"
#include "scene/ui/Widgets.h"
#include "toolkit/Canvas.h"
#include "toolkit/Layout.h"
#include "ui/NoNetWindow.h"

namespace scene {

namespace UI = orvane::tessalyframe::UI;
using toolkit::Color;

namespace {

constexpr Color kBlue = Color::rgb(0x2F7CF6);
constexpr Color kText = Color::rgb(0x333333);
constexpr Color kGrey = Color::rgb(0x999999);

}  // namespace

engine::GameObject* buildNoNetWindow(engine::Transform* parent) {
    engine::GameObject* root = fullObject("NoNetWindow", parent);
    // The dimmed backdrop takes every touch meant for the screen below.
    addImage(root, Color{0, 0, 0, 140});
    engine::GameObject* card = uiObject("Card", &root->transform(), {0, 40}, {600, 420});
    addImage(card, toolkit::colors::white);
    engine::GameObject* title = uiObject("Title", &card->transform(), {0, 140}, {540, 60});
    addLabel(title, "定位失败", 36, kText);
    engine::GameObject* message = uiObject("Message", &card->transform(), {0, 40}, {520, 120});
    addLabel(message, "暂未获取到您的位置信息，\n请确认已开启蓝牙和网络后重试。", 28, kGrey);
    // The buttons are 240 wide and centred at -140 and 140, so they cover -260 to -20 and 20 to
    // 260, with 40 between them.
    engine::GameObject* close = uiObject("BtnClose", &card->transform(), {-140, -130}, {240, 84});
    auto* closeButton = addButton(close, "关闭", Color::rgb(0xE8ECF2), kText);
    engine::GameObject* again = uiObject("BtnAgain", &card->transform(), {140, -130}, {240, 84});
    auto* againButton = addButton(again, "重试", kBlue, toolkit::colors::white);
    auto* window = root->addComponent<NoNetWindow>();
    window->mBtnClose = closeButton;
    window->mBtnAgain = againButton;
    return root;
}

engine::GameObject* buildToastItem(engine::Transform* parent) {
    engine::GameObject* root = uiObject("TotalItem", parent, {0, 0}, {620, 80});
    // Neither the backdrop nor the text takes raycasts, so a toast does not block touches on the
    // screen below.
    addImage(root, Color{0, 0, 0, 190})->raycastTarget = false;
    // The backdrop grows with the text: one line or several.
    auto* group = root->addComponent<toolkit::VerticalLayoutGroup>();
    // The side padding leaves 620 - 60 = 560 for the text, which wraps within it; 22 above and
    // below is added to the text's height.
    group->padding = toolkit::RectOffset{30, 30, 22, 22};
    group->childControlWidth = true;
    group->childControlHeight = true;
    // Only the vertical fit is set, so the width stays at 620 while the height follows the text.
    auto* fitter = root->addComponent<toolkit::ContentSizeFitter>();
    fitter->verticalFit = toolkit::ContentSizeFitter::FitMode::PreferredSize;
    engine::GameObject* label = engine::GameObject::createUI("TxtUI", &root->transform());
    auto* text = label->addComponent<toolkit::Text>();
    text->fontSize = 30;
    text->color = toolkit::colors::white;
    text->alignment = toolkit::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    root->addComponent<TotalItem>()->mTxtUI = text;
    return root;
}

std::vector<UI::Template> overlayTemplates() {
    UI::Template noNet;
    noNet.mName = "NoNetWindow";
    noNet.uIType = UI::UIType::Window;
    noNet.objTemplate = engine::Template(buildNoNetWindow);
    return {noNet};
}

AppUi buildAppUi(std::vector<UI::Template> templates) {
    AppUi ui;
    // The current scene is dereferenced without a check, so one must exist before this is called.
    engine::Scene& scene = *engine::Scene::current();
    // The scope object lives until the function returns, so everything created below falls within
    // it.
    engine::Scene::BuildScope build(scene);
    ui.canvas = toolkit::Canvas::createScreenCanvas("Canvas");
    engine::Transform* canvas = &ui.canvas->transform();
    // These roots come first so that the loading overlay and the toasts, created later, draw above
    // every screen and window.
    engine::GameObject* screens = fullObject("ScreenRoot", canvas);
    engine::GameObject* windows = fullObject("WindowRoot", canvas);

    engine::GameObject* loading = fullObject("LoadingMgr", canvas);
    ui.loading = loading->addComponent<LoadingMgr>();
    engine::GameObject* bar = fullObject("ObjBar", &loading->transform());
    addImage(bar, Color{0, 0, 0, 110});
    engine::GameObject* spinner = uiObject("ImgQuan", &bar->transform(), {0, 0}, {120, 120});
    ui.loading->mObjBar = bar;
    ui.loading->mImgQuan = addImage(spinner, kBlue, ringSprite(120, 14));
    ui.loading->mImgQuan->raycastTarget = false;
    // Only the bar is hidden; the LoadingMgr object above it stays active, so its component can
    // still run and switch the bar on.
    bar->setActive(false);

    engine::GameObject* toasts = fullObject("TotalViewMgr", canvas);
    ui.toasts = toasts->addComponent<TotalViewMgr>();
    ui.toasts->mObjItem = engine::Template(buildToastItem);
    // Route building's toasts (a route that cannot be planned) show on this overlay.
    routelinks::setToastSink([](const std::string& text) {
        // The overlay is looked up at each toast, not captured, so the sink holds no pointer that
        // could outlive it. With no overlay the text is dropped.
        if (TotalViewMgr* overlay = TotalViewMgr::I())
            overlay->ShowTotal(text);
    });

    ui.manager = ui.canvas->addComponent<UI::UIManager>();
    ui.manager->templates = std::move(templates);
    ui.manager->mTfScreen = &screens->transform();
    ui.manager->mTfWindow = &windows->transform();

    ui.events = engine::GameObject::create("EventSystem")->addComponent<toolkit::EventSystem>();
    return ui;
}

}  // namespace scene
