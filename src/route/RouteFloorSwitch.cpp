/*
 * Builds a callback that reads the floors and place names from MapUtil and RoadNodeUtil at each
 * call, so just isBook is fixed when it is made. A call ends either in hideRoute or in one
 * ShowLine.
 */
#include "route/RouteFloorSwitch.h"

#include <string>

#include "map/MapUtil.h"
#include "positioning/PlayerControll.h"
#include "route/DrawLineManager.h"
#include "route/RoadNodeUtil.h"

namespace {

void hideRoute() {
    if (PlayerControll* marker = PlayerControll::I())
        marker->HideStartAndEnd();
    if (DrawLineManager* lines = DrawLineManager::I())
        lines->Hide();
}

}  // namespace

std::function<void(int)> routeFloorSwitch(bool isBook) {
    return [isBook](int f) {
        if (f != MapUtil::targetFloor && f != MapUtil::nowFloor) {
            hideRoute();
            return;
        }
        // The visitor's floor wins when both floors are the same, so the start name is then empty.
        const std::string start = f == MapUtil::nowFloor ? std::string() : RoadNodeUtil::startLocalName;
        std::string end;
        if (RoadNodeUtil::endLocalName.empty()) {
            // Without an end name, drawing goes on only while isShowIng is set, with end left
            // empty.
            if (!RoadNodeUtil::isShowIng) {
                hideRoute();
                return;
            }
        } else {
            if (f == MapUtil::targetFloor)
                RoadNodeUtil::navJson = NavJson{f, RoadNodeUtil::endLocalName};
            end = RoadNodeUtil::endLocalName;
        }
        const LocalState kind = DrawLineManager::I() ? DrawLineManager::I()->nowLocalState() : LocalState::Place;
        RoadNodeUtil::ShowLine(f, end, kind, start, isBook, true, false);
    };
}
