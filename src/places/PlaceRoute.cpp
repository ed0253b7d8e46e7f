/*
 * Starts a route by writing the shared target state in RoadNodeUtil, MapUtil and MapManager and
 * then calling DrawLine. When nothing is drawn, clearRouteTarget takes the route state back, so no
 * half-started route stays behind.
 */
#include "places/PlaceRoute.h"

#include "map/MapUtil.h"
#include "mapview/MapManager.h"
#include "places/LocaltionScreen.h"
#include "platform/Log.h"
#include "route/RoadNodeUtil.h"
#include "route/RouteFloorSwitch.h"
#include "route/RouteLinks.h"

void clearRouteTarget() {
    RoadNodeUtil::Clear();
    MapUtil::bLineIng = false;
    if (MapManager* map = MapManager::I())
        map->action_switch = nullptr;
}

RouteOutcome startPlaceRoute(const PlaceTarget& target) {
    RouteOutcome outcome;
    // A floor of zero or less means no position yet. Returning here, before any write, leaves the
    // state of an earlier route as it was.
    if (MapUtil::nowFloor <= 0) {
        outcome.failure = RouteFailure::NoPosition;
        outcome.toast = kNoPositionToast;
        routelinks::showToast(outcome.toast);
        return outcome;
    }
    MapManager* map = MapManager::I();
    // The visitor's floor is shown first, before the handler is installed, so it draws once.
    if (map && map->floor() != MapUtil::nowFloor)
        map->setFloor(MapUtil::nowFloor);
    MapUtil::bLineIng = true;
    RoadNodeUtil::navJson = NavJson{target.floor, target.uid};
    MapUtil::imgUrl = target.img;
    MapUtil::navigaEnum = NavigaEnum::Localtion;
    NavigationJson shown;
    shown.uid = target.uid;
    shown.name = target.name;
    // The name "Hall" on floor 3 gives "Hall  3F".
    shown.shelf = target.name + "  " + std::to_string(target.floor) + "F";
    MapUtil::navigationJson = shown;
    if (map)
        map->action_switch = routeFloorSwitch(false);
    outcome = RoadNodeUtil::DrawLine(RouteRequest{target.uid, LocalState::Place, "", false, true, true});
    if (outcome.drawn()) {
        if (LocaltionScreen* screen = LocaltionScreen::I())
            screen->SearchClick(target.uid, false);
    } else {
        platform::Log::info(std::string("route to ") + target.uid + ": " + routeFailureName(outcome.failure));
        clearRouteTarget();
        // Only a failure without a toast of its own gets the general one; a toast that DrawLine
        // filled in is returned and not shown again here.
        if (outcome.toast.empty()) {
            outcome.toast = RoadNodeUtil::kPlanFailed;
            routelinks::showToast(outcome.toast);
        }
    }
    return outcome;
}
