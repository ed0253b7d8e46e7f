#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Template.h"
#include "engine/Transform.h"

class AndroidButton;

namespace orvane::tessalyframe::UI {

enum class UIType { Screen = 0, Window = 1 };

// One view the app can open: its key, its view (the template to clone in the configured list,
// the live view in the table of live screens) and its kind.
struct Template {
    std::string mName;
    engine::Template objTemplate;                // configured entries: the builder to clone
    engine::Handle<engine::GameObject> objLive;  // live screens: the instance
    UIType uIType = UIType::Screen;
};

// Base of every screen and window component.
class UIFrame : public engine::Component {};

// Base of the full-page views (one shown at a time).
class UIView_Screen : public UIFrame {};

// Base of the views opened over the current screen.
class UIView_Window : public UIFrame {};

// Creates screens and windows by key from the configured templates, keeps the live ones, and
// shows, hides and closes them. Screens live for the run once created; windows until closed.
class UIManager : public engine::Component {
public:
    static UIManager* I();

    std::vector<Template> templates;
    engine::Transform* mTfScreen = nullptr;
    engine::Transform* mTfWindow = nullptr;
    std::map<std::string, Template> dicScreen;                            // key + "_screen"
    std::map<std::string, engine::Handle<engine::GameObject>> dicWindow;  // key + "_window"
    std::optional<Template> currentScreen;

    void Init();
    void CreateScreen(const std::string& key, bool bCloseAll);
    void CreateWindow(const std::string& key);
    void HideWindow(const std::string& key);
    void HideAllWindow();
    void ExposedWindow(const std::string& key);
    void CloseWindow(const std::string& key);
    void CloseAllWindow();
    void DisplayScreen();
    void HideScreen();

    // The live view of a screen or window key, or none (automation, tests).
    engine::GameObject* liveScreen(const std::string& key) const;
    engine::GameObject* liveWindow(const std::string& key) const;
    // The configured kind of `key`, or none when no template has it.
    std::optional<UIType> kindOf(const std::string& key) const;

    // True for the one back-key window that handles this frame's back press: the topmost active
    // one, picked once per frame, so that one press closes one window only.
    bool takesBackPress(const AndroidButton* window);

private:
    const Template* findTemplate(const std::string& key, UIType type) const;
    engine::GameObject* currentView() const;

    uint64_t backFrame_ = ~uint64_t{0};
    engine::Handle<AndroidButton> backChosen_;
};

}  // namespace orvane::tessalyframe::UI

// Base of the windows that react to the device back key. Each frame the topmost active one of
// them (the one drawn over the others) handles a back press; one press closes one window.
class AndroidButton : public orvane::tessalyframe::UI::UIView_Window {
public:
    virtual void OnAndroidBack() {}
    void Update() override;
};
