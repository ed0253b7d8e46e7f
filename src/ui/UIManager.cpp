/*
 * Clones screens and windows from the configured templates and keeps the live ones in two tables,
 * keyed by name plus a suffix for the kind. Opening a key finds its template first, then shows the
 * live view again if there is one, and clones a new one otherwise. Switching screens hides the
 * previous one; hiding a window keeps its table entry, while closing it removes the entry and
 * destroys the view. On a back press, AndroidButton::Update asks the manager whether its window is
 * the one to answer.
 */
#include "ui/UIManager.h"

#include "engine/Input.h"
#include "engine/Scene.h"
#include "platform/Log.h"
#include "engine/SceneInstance.h"

namespace orvane::tessalyframe::UI {

namespace {

const std::string kScreenSuffix = "_screen";
const std::string kWindowSuffix = "_window";

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void setActive(engine::GameObject* view, bool active) {
    if (view != nullptr) {
        view->setActive(active);
    }
}

// Hidden at once so it neither draws nor takes the back key for the rest of this frame, and
// destroyed at the frame's end.
void closeView(engine::GameObject* view) {
    if (view != nullptr) {
        view->setActive(false);
        engine::destroy(view);
    }
}

// Calls `act` on each live window of a snapshot of the keys, so `act` may change the table.
template <class Act>
void forEachWindow(std::map<std::string, engine::Handle<engine::GameObject>>& windows, Act act) {
    std::vector<std::string> keys;
    for (const auto& entry : windows) {
        keys.push_back(entry.first);
    }
    for (const std::string& k : keys) {
        // Looked up again because an earlier `act` may have removed the key. The handle can also
        // yield null, so `act` has to accept a null view.
        if (auto it = windows.find(k); it != windows.end()) {
            act(it->second.get());
        }
    }
}

}  // namespace

UIManager* UIManager::I() {
    static engine::Handle<UIManager> cache;
    return engine::sceneInstance(cache);
}

void UIManager::Init() {
    dicScreen.clear();
    dicWindow.clear();
}

// Name and kind must both match, so one key can be configured as a screen and as a window. The
// result points into `templates` and holds only while that list is unchanged.
const Template* UIManager::findTemplate(const std::string& key, UIType type) const {
    for (const Template& t : templates) {
        if (t.mName == key && t.uIType == type) {
            return &t;
        }
    }
    platform::Log::error("none obj find");
    return nullptr;
}

// Compares the name alone: for a key configured under both kinds, the earlier entry decides.
std::optional<UIType> UIManager::kindOf(const std::string& key) const {
    for (const Template& t : templates) {
        if (t.mName == key) {
            return t.uIType;
        }
    }
    return std::nullopt;
}

engine::GameObject* UIManager::currentView() const {
    return currentScreen ? currentScreen->objLive.get() : nullptr;
}

// The template is looked up before anything is changed, so an unknown key leaves the current
// screen and the windows as they were, even with bCloseAll set.
void UIManager::CreateScreen(const std::string& key, bool bCloseAll) {
    const Template* tmpl = findTemplate(key, UIType::Screen);
    if (tmpl == nullptr) {
        return;
    }
    const std::string tableKey = key + kScreenSuffix;
    if (auto it = dicScreen.find(tableKey); it != dicScreen.end()) {
        if (bCloseAll) {
            HideAllWindow();
        }
        // Asking for the screen already showing must end here: the switch below would activate its
        // view and then hide that same view as the previous one.
        if (currentScreen && currentScreen->mName == it->second.mName) {
            setActive(currentScreen->objLive.get(), true);
            return;
        }
        setActive(it->second.objLive.get(), true);
        setActive(currentView(), false);
        currentScreen = it->second;
        return;
    }
    if (bCloseAll) {
        HideAllWindow();
    }
    engine::GameObject* view = tmpl->objTemplate.instantiate(mTfScreen);
    view->transform().setParent(mTfScreen, false);
    view->setActive(true);
    // currentScreen still refers to the previous screen here, so this has to run before the
    // assignment below, or the new view would be hidden.
    setActive(currentView(), false);
    Template live;
    live.mName = tmpl->mName;
    live.uIType = tmpl->uIType;
    live.objLive = view;
    currentScreen = live;
    dicScreen[tableKey] = live;
}

void UIManager::CreateWindow(const std::string& key) {
    const Template* tmpl = findTemplate(key, UIType::Window);
    if (tmpl == nullptr) {
        return;
    }
    const std::string tableKey = key + kWindowSuffix;
    // An entry whose view has been destroyed elsewhere fails the handle test; a new clone is then
    // made and takes over the entry.
    if (auto it = dicWindow.find(tableKey); it != dicWindow.end() && it->second) {
        it->second->setActive(true);
        return;
    }
    engine::GameObject* view = tmpl->objTemplate.instantiate(mTfWindow);
    view->transform().setParent(mTfWindow, false);
    view->setActive(true);
    dicWindow[tableKey] = view;
}

void UIManager::HideWindow(const std::string& key) {
    // Takes the plain key or the table key: "Shop" and "Shop_window" both lead to the entry
    // "Shop_window".
    const std::string tableKey = endsWith(key, kWindowSuffix) ? key : key + kWindowSuffix;
    if (auto it = dicWindow.find(tableKey); it != dicWindow.end()) {
        setActive(it->second.get(), false);
    }
}

void UIManager::HideAllWindow() {
    forEachWindow(dicWindow, [](engine::GameObject* view) { setActive(view, false); });
}

void UIManager::ExposedWindow(const std::string& key) {
    if (auto it = dicWindow.find(key + kWindowSuffix); it != dicWindow.end()) {
        setActive(it->second.get(), true);
    }
}

void UIManager::CloseWindow(const std::string& key) {
    auto it = dicWindow.find(key + kWindowSuffix);
    if (it == dicWindow.end()) {
        return;
    }
    // The view is fetched first because the erase invalidates the iterator.
    engine::GameObject* view = it->second.get();
    dicWindow.erase(it);
    closeView(view);
}

void UIManager::CloseAllWindow() {
    forEachWindow(dicWindow, closeView);
    // closeView does not touch the table, so the entries are dropped here.
    dicWindow.clear();
}

void UIManager::DisplayScreen() {
    setActive(currentView(), true);
}

void UIManager::HideScreen() {
    setActive(currentView(), false);
}

engine::GameObject* UIManager::liveScreen(const std::string& key) const {
    auto it = dicScreen.find(key + kScreenSuffix);
    return it == dicScreen.end() ? nullptr : it->second.objLive.get();
}

engine::GameObject* UIManager::liveWindow(const std::string& key) const {
    auto it = dicWindow.find(key + kWindowSuffix);
    return it == dicWindow.end() ? nullptr : it->second.get();
}

bool UIManager::takesBackPress(const AndroidButton* window) {
    // Decided by the first back-key window to run this frame and kept on this scene's manager,
    // so windows closed by the press are not asked again and another scene's frames never mix in.
    const uint64_t frame = scene().time().frameCount;
    // backFrame_ starts at the largest uint64_t, which no real frame count reaches, so the first
    // press makes a choice. Later calls in the same frame reuse it.
    if (backFrame_ != frame) {
        backFrame_ = frame;
        backChosen_.reset();
        for (AndroidButton* b : scene().findObjectsOfType<AndroidButton>(false)) {
            if (b->isActiveAndEnabled() && engine::isLive(b)) {
                backChosen_ = b;  // later in drawing order is drawn on top
            }
        }
    }
    // With nothing chosen, get() is null and would equal a null `window`, so null is turned away
    // first.
    if (window == nullptr || backChosen_.get() != window) {
        return false;
    }
    // backFrame_ keeps its value, so windows asking later in this frame skip the search and find
    // no choice left.
    backChosen_.reset();  // one press, one handler
    return true;
}

}  // namespace orvane::tessalyframe::UI

void AndroidButton::Update() {
    if (!scene().input().backPressed()) {
        return;
    }
    // Without a manager there is no stack of windows to choose from.
    auto* manager = orvane::tessalyframe::UI::UIManager::I();
    if (manager == nullptr || manager->takesBackPress(this)) {
        OnAndroidBack();
    }
}
