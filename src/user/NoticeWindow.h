#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Template.h"
#include "toolkit/Button.h"
#include "toolkit/Text.h"
#include "ui/UIManager.h"
#include "user/UserCentreJson.h"

// The notice list, newest on top, with a closing line after the last notice, and one notice's
// full text in a detail panel (the list and the panel are never shown together).
class NoticeWindow : public orvane::tessalyframe::UI::UIView_Window {
public:
    static NoticeWindow* I();

    static constexpr int kPageSize = 10000;

    toolkit::Button* mBtnReturn = nullptr;
    toolkit::Button* mBtnClose = nullptr;
    engine::Transform* layoutGroup = nullptr;
    engine::GameObject* mObjList = nullptr;  // the list view that holds layoutGroup
    engine::Template mObjTemplateInfo;
    engine::Template mObjTemplateNone;
    engine::GameObject* mObjInfoUI = nullptr;
    toolkit::Text* mTextContent = nullptr;

    void Awake() override;
    void Start() override;

    // Fills the list with `list`, or with the notices fetched earlier when it is empty.
    void RefreshUI(const std::vector<MessageItem>& list);
    void RefreshInfoUI(const MessageItem& notice);

private:
    void ShowInfo(bool shown);

    static inline engine::Handle<NoticeWindow> cached_;
};
