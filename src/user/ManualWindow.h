#pragma once

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Template.h"
#include "toolkit/Button.h"
#include "toolkit/Text.h"
#include "ui/UIManager.h"
#include "user/UserCentreJson.h"

// The user manual: the list of questions and, for the one chosen, its question and answer (the
// list and the entry panel are never shown together).
class ManualWindow : public orvane::tessalyframe::UI::UIView_Window {
public:
    static ManualWindow* I();

    toolkit::Button* mBtnReturn = nullptr;
    toolkit::Button* mBtnClose = nullptr;
    engine::Transform* layoutGroup = nullptr;
    engine::GameObject* mObjList = nullptr;  // the list view that holds layoutGroup
    engine::Template manualItem;
    engine::GameObject* mObjInfo = nullptr;
    toolkit::Text* mTextTitle = nullptr;
    toolkit::Text* mTextContent = nullptr;

    void Awake() override;
    void Start() override;

    void RefreshUI(const std::vector<ManualItemJs>& entries);
    void RefreshInfo(const ManualItemJs& entry);

private:
    void ShowInfo(bool shown);

    static inline engine::Handle<ManualWindow> cached_;
};

// One question of the manual's list; a tap opens its entry.
class ManualItem : public engine::Component {
public:
    toolkit::Text* mTextContent = nullptr;
    toolkit::Button* mButton = nullptr;

    void Init(const ManualItemJs& entry);
};
