/*
 * Shows one report section at a time and fills it from the summaries held by UseReportUtil. The
 * selector's static hook and Start both lead to RefreshUI, which switches the panels and then
 * writes the figures. Only the daily section fetches its own data when none is held; the other two
 * show whatever is stored.
 */
#include "user/UseReportWindow.h"

#include "engine/SceneInstance.h"
#include "ui/ButtonStates.h"
#include "user/UseReportUtil.h"
#include "user/UserWindows.h"

UseReportWindow* UseReportWindow::I() {
    return engine::sceneInstance(cached_);
}

void UseReportWindow::Awake() {
    mBtnReturn->onClick.AddListener([] { userwindows::close("UseReportWindow"); });
    // The hook is static, so it looks the window up on each call instead of capturing `this`;
    // OnDestroy clears it.
    ButtonList_Report::showPeriod = [](int section) {
        if (UseReportWindow* window = I())
            window->InitData(section);
    };
}

void UseReportWindow::Start() {
    RefreshUI(1);
}

void UseReportWindow::OnDestroy() {
    ButtonList_Report::showPeriod = nullptr;
}

void UseReportWindow::InitData(int section) {
    RefreshUI(section);
}

void UseReportWindow::RefreshUI(int section) {
    // Sections count from 1 and panels from 0: section 2 activates index 1. A section without a
    // panel hides them all.
    for (size_t i = 0; i < mObjTempalte.size(); ++i)
        mObjTempalte[i]->setActive(static_cast<int>(i) == section - 1);
    switch (section) {
        case 3: {
            const SearchHistoryJson& s = UseReportUtil::searchHisJson;
            reportItem_3->Init({std::to_string(s.featuresCount), std::to_string(s.serviceCount),
                                std::to_string(s.navigationCount)},
                               false);
            break;
        }
        case 2: {
            const RetrieveJson& r = UseReportUtil::retrieveJson;
            reportItem_2->Init({std::to_string(r.successCount), std::to_string(r.failureCount),
                                std::to_string(r.navigationCount)},
                               false);
            break;
        }
        case 1:
            ShowDays();
            break;
        default:
            break;
    }
}

void UseReportWindow::ShowDays() {
    // Runs backwards so that the indexes still to visit stay valid if a destroyed row leaves the
    // list at once.
    for (int i = layoutGroup->childCount() - 1; i >= 0; --i) {
        engine::GameObject& row = layoutGroup->child(i)->gameObject();
        row.setActive(false);
        row.destroy();
    }
    if (!UseReportUtil::useReportJson) {
        engine::Handle<UseReportWindow> self = this;
        UseReportUtil::GetUseReport(this, [self] {
            // The user may have changed section while waiting, and RefreshUI(1) would pull them
            // back, so the first panel must still be active.
            if (self && !self->mObjTempalte.empty() && self->mObjTempalte[0]->activeSelf())
                self->RefreshUI(1);
        });
        if (mChart != nullptr)
            mChart->Show({});
        return;
    }
    const std::vector<UseReportJson>& days = UseReportUtil::useReportJson->content;
    if (mChart != nullptr)
        mChart->Show(days);
    mObjTitle_1.instantiate(layoutGroup)->setActive(true);
    for (size_t i = 0; i < days.size(); ++i) {
        engine::GameObject* row = mObjItem_1.instantiate(layoutGroup);
        row->setActive(true);
        // The flag marks the last row: with three days, only i = 2 gives 3 == 3.
        if (auto* item = row->getComponent<ReportItem>())
            item->Init({days[i].operate_day, days[i].stay_time + kHours}, i + 1 == days.size());
    }
    if (days.empty()) {
        engine::GameObject* row = mObjItem_1.instantiate(layoutGroup);
        row->setActive(true);
        if (auto* item = row->getComponent<ReportItem>())
            item->Init({kNoInfo, std::string("0") + kHours}, true);
    }
}
