/*
 * Builds a live scene with the app's UI layer and simple test views, so that tests can drive the
 * manager by key and read back what happened. Each template holds a factory that creates an object
 * named after its key and attaches a component that counts or records. SetUp hands the templates
 * to the UI layer before Init. Back presses reach the fixture's backLog through the pointer given
 * to each window's template, and pressBack also ticks once, so its effect can be checked right
 * away.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "scene/ui/AppUi.h"
#include "ui/UIJumpUtil.h"
#include "ui/UIManager.h"

namespace uitest {

namespace UI = orvane::tessalyframe::UI;

// A screen that counts what happened to it.
class CountingScreen : public UI::UIView_Screen {
public:
    int awakes = 0;
    int state = 0;  // something a person did on it, kept while hidden
    void Awake() override { ++awakes; }
};

// A back-key window that records its back presses in a shared list and closes itself.
class BackWindow : public AndroidButton {
public:
    std::string key;
    std::vector<std::string>* log = nullptr;
    void OnAndroidBack() override {
        // The list is optional; a window made without one still closes.
        if (log != nullptr) {
            log->push_back(key);
        }
        // Must be the key the window was created under, or the manager finds nothing to close.
        UI::UIManager::I()->CloseWindow(key);
    }
};

inline UI::Template screenTemplate(const std::string& key) {
    UI::Template t;
    t.mName = key;
    t.uIType = UI::UIType::Screen;
    t.objTemplate = engine::Template([key](engine::Transform* parent) {
        engine::GameObject* o = engine::GameObject::createUI(key, parent);
        o->addComponent<CountingScreen>();
        return o;
    });
    return t;
}

inline UI::Template windowTemplate(const std::string& key, std::vector<std::string>* log = nullptr) {
    UI::Template t;
    t.mName = key;
    t.uIType = UI::UIType::Window;
    // The factory runs later, when the window is created, so it holds its own copy of the key. The
    // list is held by pointer and must outlive the template.
    t.objTemplate = engine::Template([key, log](engine::Transform* parent) {
        engine::GameObject* o = engine::GameObject::createUI(key, parent);
        auto* w = o->addComponent<BackWindow>();
        w->key = key;
        w->log = log;
        return o;
    });
    return t;
}

// A scene with the app's UI layer and a few test views.
struct UiFixture : ::testing::Test {
    engine::Scene scene;
    scene::AppUi ui;
    std::vector<std::string> backLog;

    void SetUp() override {
        // The app's own overlays come first, so NoNetWindow can be opened by key beside the test
        // views.
        std::vector<UI::Template> templates = scene::overlayTemplates();
        for (const char* key : {"MainScreen", "LocaltionScreen"}) {
            templates.push_back(screenTemplate(key));
        }
        for (const char* key : {"SearchResultWindow", "BookDetailsWindow", "NoticeWindow"}) {
            templates.push_back(windowTemplate(key, &backLog));
        }
        ui = scene::buildAppUi(std::move(templates));
        ui.manager->Init();
        UIJumpUtil::Reset();
    }

    void frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) {
            scene.tick(dt);
        }
    }
    void pressBack() {
        scene.input().pressBack();
        scene.tick(0.02);
    }
    UI::UIManager& manager() { return *ui.manager; }
};

}  // namespace uitest
