#pragma once

#include <memory>
#include <optional>
#include <string>

#include "catalogue/BookJson.h"
#include "engine/Handle.h"
#include "engine/RectTransform.h"
#include "engine/Routine.h"
#include "engine/Template.h"
#include "toolkit/Button.h"
#include "toolkit/Image.h"
#include "toolkit/Text.h"
#include "ui/TwoStateButton.h"
#include "ui/UIManager.h"

// The details window "BookDetailsWindow": cover, title, author/year/publisher, a description that
// folds open and shut, and one row per holding location (InfoTemplate). The header comes from
// RetrieveUtil::currentBookJson at creation, the rest from the details reply (RefreshList).
class BookDetailsWindow : public AndroidButton {
public:
    static BookDetailsWindow* I();

    // Top offsets of the description and holdings views (from the window's top edge).
    static constexpr float kDescTop = -453;
    static constexpr float kHoldingsTop = -540;
    static constexpr float kOutOfSight = -88888;
    // Room under the description's last line.
    static constexpr float kDescPadding = 24;

    toolkit::Button* mBtnReturn = nullptr;
    toolkit::Button* mBtnDesc = nullptr;
    toolkit::Image* mIcon = nullptr;
    engine::Transform* mImgArrow = nullptr;
    toolkit::Text* mTextName = nullptr;
    toolkit::Text* mTextInfo = nullptr;
    toolkit::Text* mTextCnt = nullptr;
    TwoStateButton* mBtnOnOff = nullptr;
    engine::Transform* mTfGrid = nullptr;
    engine::Template mObjTemplate;
    toolkit::Text* mTextContent = nullptr;
    engine::RectTransform* rect_scrollview = nullptr;
    engine::RectTransform* rect_scrollview_desc = nullptr;
    engine::RectTransform* content_scrollview_desc = nullptr;
    engine::Transform* mtfTop = nullptr;
    engine::Transform* mtfBot = nullptr;
    engine::GameObject* mObjNullUI = nullptr;
    toolkit::Button* mBtnSure = nullptr;
    std::shared_ptr<toolkit::Sprite> spriteDefault;

    bool isOn = true;
    bool bOpenDesc = true;
    float height = 0;
    float txtHeight = 0;
    std::string url;

    // "共{0}个馆藏地点 (共{1}本)": locations, then the total copies once the details are known.
    static std::string countText(int locations, int copies);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnAndroidBack() override;

    void RefreshList(const std::optional<BookItemJson>& book);
    void ShowNullUI();
    void XQClick(bool open);

private:
    void Leave();
    engine::RoutineHandle coverLoad_;
    static inline engine::Handle<BookDetailsWindow> cached_;
};
