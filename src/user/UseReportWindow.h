#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Template.h"
#include "toolkit/Button.h"
#include "ui/UIManager.h"
#include "user/DailyUseChart.h"
#include "user/ReportItem.h"

// The usage report: one of three summaries at a time, chosen with the period selector - daily use
// (a chart of the days and their rows), book searches, place searches.
class UseReportWindow : public orvane::tessalyframe::UI::UIView_Window {
public:
    static UseReportWindow* I();

    static constexpr const char* kNoInfo = "无信息";
    static constexpr const char* kHours = "小时";

    toolkit::Button* mBtnReturn = nullptr;
    std::vector<engine::GameObject*> mObjTempalte;  // the three section panels
    engine::Transform* layoutGroup = nullptr;       // the daily rows
    engine::Template mObjTitle_1;
    engine::Template mObjItem_1;
    ReportItem* reportItem_2 = nullptr;
    ReportItem* reportItem_3 = nullptr;
    DailyUseChart* mChart = nullptr;  // the days as bars, over the rows

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void InitData(int section);

private:
    void RefreshUI(int section);
    void ShowDays();

    static inline engine::Handle<UseReportWindow> cached_;
};
