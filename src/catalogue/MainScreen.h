#pragma once

#include <string>
#include <vector>

#include "places/ChipFlow.h"
#include "catalogue/HomeItems.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/Template.h"
#include "toolkit/Button.h"
#include "toolkit/InputField.h"
#include "ui/ButtonStates.h"
#include "ui/UIManager.h"

// The home screen "MainScreen": the search box with its search-type tabs, the popular searches and
// the visitor's recent searches as chips (at most three rows each), the history deletion, and the
// ways to the scanner, the map and out of the app.
class MainScreen : public orvane::tessalyframe::UI::UIView_Screen {
public:
    static MainScreen* I();

    // Rows of the home screen's chip areas (their first and lowest row).
    static constexpr float kChipY0 = 55;
    static constexpr float kChipYMin = -160;

    ButtonList_Search* mSearch = nullptr;
    toolkit::InputField* mInputField = nullptr;
    toolkit::Button* mBtnSearch = nullptr;
    toolkit::Button* mBtnCancel = nullptr;
    engine::Transform* mtfHotGrid = nullptr;
    engine::Transform* mtfHistoryGrid = nullptr;
    engine::Template mObjHotItem;  // a chip (carries HotItem)
    toolkit::Button* mBtnDelHistory = nullptr;
    toolkit::Button* mBtnScanView = nullptr;
    toolkit::Button* mBtnGo = nullptr;
    toolkit::Button* mBtnClose = nullptr;
    engine::GameObject* mObjHD = nullptr;
    toolkit::Button* mBtnReturn = nullptr;

    std::vector<engine::Handle<HotItem>> hotItems;
    std::vector<engine::Handle<HotItem>> historyItems;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Clears the input, hides the detail panel and refreshes both chip lists from the service.
    void RefreshUI();
    // Refreshes the history chips only.
    void RefreshHistory();
    void setSearchInfo(const std::string& text);
    // Opens the results for `text` (for the class tab: the class chosen in the class browser).
    void EndEditor(const std::string& text);
    void OnDelHistoryClick();

    // Rebuild the chips from RetrieveUtil's hot list and history.
    void RebuildHot();
    void RebuildHistory();

private:
    // A chip placed by `flow` under `grid`, or none when the list is full.
    HotItem* AdItem(engine::Transform* grid, ChipFlow& flow, const std::string& name);
    engine::Routine hotAfter(float seconds);
    engine::Routine historyNextFrame();

    ChipFlow hotFlow_{kChipY0, kChipYMin};
    ChipFlow historyFlow_{kChipY0, kChipYMin};
    static inline engine::Handle<MainScreen> cached_;
};
