/*
 * Turns presses on the tab bar into screen switches. OnItem does the switching: it picks the
 * screen by index and sets the map light and road state that go with it, while the look of the
 * tabs is handled apart in InitLooks and UpdateListState. The member bCloseAll carries a caller's
 * choice from BtnClick to OnItem, whose own parameters have no place for it.
 */
#include "app/ButtonList_Bottom.h"

#include "mapview/MapManager.h"
#include "mapview/WebToApp.h"
#include "route/RoadNodeUtil.h"
#include "engine/SceneInstance.h"
#include "ui/UIJumpUtil.h"
#include "ui/UIManager.h"
#include "user/UseReportUtil.h"

namespace UI = orvane::tessalyframe::UI;

namespace {

constexpr std::array<int, 4> kTabLook{0, 1, 1, 0};

// With no map manager the bar counts as free, so tabs still work before a map exists.
bool navigating() {
    MapManager* map = MapManager::I();
    return map != nullptr && map->bLockMove;
}

}  // namespace

ButtonList_Bottom* ButtonList_Bottom::I() {
    return engine::sceneInstance(cached_);
}

void ButtonList_Bottom::InitLooks() {
    if (!items.empty())
        items.front()->UpdateState(true, ButtonStatusEnum::Image, kTabLook);
}

void ButtonList_Bottom::UpdateListState(ButtonStateItem* item) {
    if (navigating())
        return;
    applyAll(item, ButtonStatusEnum::Image, kTabLook);
}

void ButtonList_Bottom::BtnClick(int idx, bool closeAll) {
    if (idx < 0 || idx >= static_cast<int>(items.size()))
        return;
    // Must be set before the press, because OnItem reads the member while it runs; setting it back
    // to true afterwards keeps one caller's choice from leaking into the next tap.
    bCloseAll = closeAll;
    items[static_cast<size_t>(idx)]->MNCilck();
    bCloseAll = true;
}

void ButtonList_Bottom::SetLight(bool active) {
    if (mObjlight)
        mObjlight->setActive(active);
}

void ButtonList_Bottom::OnItem(int index, bool user) {
    if (navigating())
        return;
    UI::UIManager* manager = UI::UIManager::I();
    if (manager == nullptr)
        return;
    // A call with user false leaves open windows and the jump record as they are.
    if (user) {
        manager->CloseAllWindow();
        UIJumpUtil::Clear();
    }
    switch (index) {
        case kHome:
            SetLight(false);
            RoadNodeUtil::Clear();
            manager->CreateScreen("MainScreen", bCloseAll);
            break;
        case kMap:
            SetLight(true);
            if (WebToApp* bridge = WebToApp::I())
                bridge->JumpThis(false);
            manager->CreateScreen("LocaltionScreen", bCloseAll);
            break;
        case kScan:
            manager->CreateScreen("ScanView", bCloseAll);
            break;
        case kPersonal:
            RoadNodeUtil::Clear();
            SetLight(false);
            manager->CreateScreen("MineInfoScreen", bCloseAll);
            UseReportUtil::GetSearchReport(this, {});
            break;
        default:
            break;
    }
}
