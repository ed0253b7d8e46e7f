// Route building across floors: one floor's piece by the planner, the choice of stairs or elevator,
// and the drawing of the piece with the route state the screens share.
#include <cfloat>

#include "engine/GameObject.h"
#include "map/MapUtil.h"
#include "platform/Log.h"
#include "positioning/PlayerControll.h"
#include "route/DrawLineManager.h"
#include "route/RoadNodeUtil.h"
#include "route/RouteLinks.h"

namespace {
constexpr float kElevatorDetour = 5.0f;
}  // namespace

std::optional<RoutePiece> RoadNodeUtil::getPath(std::string_view startName, std::string_view endName,
                                                int floor) {
    NavigationUtil::RoutePlanResult r = NavigationUtil::Paln(graph(floor), startName, endName);
    if (!r.reached()) {
        // The planner gives no ids both for the start itself and for a target it cannot reach; only the
        // first is a route (the target alone).
        if (startName == endName)
            return RoutePiece{};
        return std::nullopt;
    }
    RoutePiece piece;
    piece.reserve(r.getPassedNodeIDs().size());
    for (const std::string& id : r.getPassedNodeIDs()) {
        engine::Transform* tf = getTfByName(id, floor);
        if (!tf)
            return std::nullopt;
        piece.push_back(tf);
    }
    return piece;
}

namespace {

// The piece towards `target`, or no route (with the failure toast) when the planner cannot reach it.
std::optional<RoutePiece> planTo(std::string_view startName, RoadNode* target, int floor, RoadNode*& tsEnd) {
    std::optional<RoutePiece> piece = RoadNodeUtil::getPath(startName, target->strNodeName(), floor);
    if (!piece) {
        routelinks::showToast(RoadNodeUtil::kPlanFailed);
        tsEnd = nullptr;
        return std::nullopt;
    }
    tsEnd = target;
    return piece;
}

}  // namespace

std::optional<RoutePiece> RoadNodeUtil::getPathNomal(std::string_view startName, std::string_view endName,
                                                     int floor, LocalState localState, RoadNode*& tsEnd,
                                                     bool bThis) {
    tsEnd = nullptr;
    const int now = MapUtil::nowFloor;
    MapUtil::targetFloor = floor;
    if (bThis) {
        RoadNode* target = findTarget(endName, floor);
        if (!target)
            return std::nullopt;
        return planTo(startName, target, floor, tsEnd);
    }
    if (now == floor) {
        endLocalName.clear();
        RoadNode* target = findTarget(endName, now);
        if (!target)
            return std::nullopt;
        std::optional<RoutePiece> piece = planTo(startName, target, floor, tsEnd);
        if (piece)
            isShowIng = true;
        return piece;
    }
    if (floor == 1) {
        routelinks::showToast(kPlanFailed);
        return std::nullopt;
    }
    if (nodes(now).empty())
        return std::nullopt;
    endLocalName = std::string(endName);
    RoadNode* link = nullptr;
    std::string linkId = getTragetName(now, floor, localState, link);
    startLocalName = link ? link->linkName(floor) : "";
    if (linkId.empty())
        return std::nullopt;
    std::optional<RoutePiece> piece = planTo(startName, link, now, tsEnd);
    if (piece)
        isShowIng = true;
    return piece;
}

std::string RoadNodeUtil::getTragetName(int floor, int targetFloor, LocalState localState, RoadNode*& tf) {
    tf = nullptr;
    PlayerControll* marker = PlayerControll::I();
    if (!marker)
        return "";
    const engine::Vector3 at = marker->transform().position();
    const bool onlyKind = localState == LocalState::Stairs || localState == LocalState::Elevator;
    RoadNode* stairs = nullptr;
    RoadNode* elevator = nullptr;
    float ds = FLT_MAX;
    float de = FLT_MAX;
    for (RoadNode* n : nodes(floor)) {
        const LocalState kind = n->localState();
        bool candidate =
            onlyKind ? kind == localState : (kind == LocalState::Stairs || kind == LocalState::Elevator);
        if (!candidate || !n->isLink(targetFloor))
            continue;
        float d = engine::Vector3::distance(at, n->transform().position());
        if (kind == LocalState::Stairs && d <= ds) {
            ds = d;
            stairs = n;
        } else if (kind == LocalState::Elevator && d <= de) {
            de = d;
            elevator = n;
        }
    }
    if (!stairs && !elevator)
        return "";
    if (de - ds >= kElevatorDetour) {
        tf = stairs;
        stateIdx = 0;
    } else {
        tf = elevator;
        stateIdx = 1;
    }
    return tf->strNodeName();
}

void RoadNodeUtil::DrawLine(std::string_view _endName, LocalState localState, std::string_view _startName,
                            bool _isBook, bool bUpdate, bool showUI) {
    isBook = _isBook;
    endName = std::string(_endName);
    if (!navJson) {
        platform::Log::error("route: no target to plan to");
        return;
    }
    const NavJson target = *navJson;
    DrawLineManager* manager = DrawLineManager::I();
    if (!manager)
        platform::Log::error("route: the scene has no route manager; the piece is planned, not drawn");
    try {
        RoadNode* end = nullptr;
        if (!_startName.empty()) {
            std::optional<RoutePiece> list =
                getPathNomal(_startName, target.uid, target.floor, localState, end, true);
            if (!end || !list)
                return;
            list->push_back(&end->transform());
            mTfRoads[RoadJson{routelinks::displayedFloor(), localState}].assign(list->begin(), list->end());
            if (manager) {
                manager->setRoads(*list);
                manager->ShowRoad(localState, *list);
            }
            // bUpdate centres the view on the piece's first point once the pan root (ModelDragEvent) exists.
            (void)bUpdate;
            return;
        }
        if (routelinks::displayedFloor() != MapUtil::nowFloor)
            routelinks::displayFloor(MapUtil::nowFloor);
        RoadNode* start = GetRoadNode();
        if (!start)
            return;
        std::optional<RoutePiece> list =
            getPathNomal(start->strNodeName(), target.uid, target.floor, localState, end, false);
        if (!end || !list)
            return;
        list->push_back(&end->transform());
        if (manager) {
            manager->setRoads(*list);
            manager->ShowRoad(localState, *list);
        }
        mTfRoads[RoadJson{MapUtil::nowFloor, localState}].assign(list->begin(), list->end());
        // showUI opens the route preview (LocaltionScreen::SearchClick) and bUpdate re-places the marker
        // (PlayerControll::updateLocal) once the map screen and the marker's positioning exist.
        (void)showUI;
    } catch (const NavigationUtil::PlanError& e) {
        platform::Log::error("route to \"" + target.uid + "\": " + e.what());
    }
}

void RoadNodeUtil::ShowLine(int /*floor*/, std::string_view _endName, LocalState localState,
                            std::string_view _startName, bool _isBook, bool bUpdate, bool withCollider) {
    // Each piece is planned afresh: a stored piece from the visitor's position would be stale.
    DrawLine(_endName, localState, _startName, _isBook, bUpdate, withCollider);
}

void RoadNodeUtil::Clear() {
    mTfRoads.clear();
    endName.clear();
    startLocalName.clear();
    endLocalName.clear();
    isBook = false;
    isShowIng = false;
}
