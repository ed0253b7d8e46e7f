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

// Planner ids to node transforms; why not when the planner reaches no path or an id has no object.
std::optional<RoutePiece> pathBetween(std::string_view startName, std::string_view endName, int floor,
                                      RouteFailure& why) {
    NavigationUtil::RoutePlanResult r = NavigationUtil::Paln(RoadNodeUtil::graph(floor), startName, endName);
    if (!r.reached()) {
        // The planner gives no ids both for the start itself and for a target it cannot reach; only the
        // first is a route (the target alone).
        if (startName == endName)
            return RoutePiece{};
        why = RouteFailure::Unreachable;
        return std::nullopt;
    }
    RoutePiece piece;
    piece.reserve(r.getPassedNodeIDs().size());
    for (const std::string& id : r.getPassedNodeIDs()) {
        engine::Transform* tf = RoadNodeUtil::getTfByName(id, floor);
        if (!tf) {
            why = RouteFailure::MissingTransform;
            return std::nullopt;
        }
        piece.push_back(tf);
    }
    return piece;
}

// One floor's planned piece (without its last node, `end`), or why there is none and the toast shown.
struct PlannedPiece {
    std::optional<RoutePiece> piece;
    RoadNode* end = nullptr;
    RouteFailure failure = RouteFailure::None;
    std::string toast;
};

PlannedPiece refused(RouteFailure failure, std::string toast = "") {
    if (!toast.empty())
        routelinks::showToast(toast);
    return PlannedPiece{std::nullopt, nullptr, failure, std::move(toast)};
}

// The piece towards `target`, or no route (with the failure toast) when the planner cannot reach it.
PlannedPiece planTo(std::string_view startName, RoadNode* target, int floor) {
    RouteFailure why = RouteFailure::None;
    std::optional<RoutePiece> piece = pathBetween(startName, target->strNodeName(), floor, why);
    if (!piece)
        return refused(why, RoadNodeUtil::kPlanFailed);
    return PlannedPiece{std::move(piece), target, RouteFailure::None, ""};
}

// Route building's rules for one piece (see getPathNomal), with the route state they write.
PlannedPiece planPiece(std::string_view startName, std::string_view endName, int floor, LocalState localState,
                       bool bThis) {
    const int now = MapUtil::nowFloor;
    MapUtil::targetFloor = floor;
    if (bThis) {
        RoadNode* target = RoadNodeUtil::findTarget(endName, floor);
        if (!target)
            return refused(RouteFailure::UnknownTarget);
        return planTo(startName, target, floor);
    }
    if (now == floor) {
        RoadNodeUtil::endLocalName.clear();
        RoadNode* target = RoadNodeUtil::findTarget(endName, now);
        if (!target)
            return refused(RouteFailure::UnknownTarget);
        PlannedPiece planned = planTo(startName, target, floor);
        if (planned.piece)
            RoadNodeUtil::isShowIng = true;
        return planned;
    }
    if (floor == 1)
        return refused(RouteFailure::Unreachable, RoadNodeUtil::kPlanFailed);
    if (RoadNodeUtil::nodes(now).empty())
        return refused(RouteFailure::NoStartNode);
    RoadNodeUtil::endLocalName = std::string(endName);
    RoadNode* link = nullptr;
    std::string linkId = RoadNodeUtil::getTragetName(now, floor, localState, link);
    RoadNodeUtil::startLocalName = link ? link->linkName(floor) : "";
    if (linkId.empty())
        return refused(RouteFailure::Unreachable);  // no stairs or elevator leads to the target floor
    PlannedPiece planned = planTo(startName, link, now);
    if (planned.piece)
        RoadNodeUtil::isShowIng = true;
    return planned;
}

}  // namespace

std::optional<RoutePiece> RoadNodeUtil::getPath(std::string_view startName, std::string_view endName,
                                                int floor) {
    RouteFailure why = RouteFailure::None;
    return pathBetween(startName, endName, floor, why);
}

std::optional<RoutePiece> RoadNodeUtil::getPathNomal(std::string_view startName, std::string_view endName,
                                                     int floor, LocalState localState, RoadNode*& tsEnd,
                                                     bool bThis) {
    PlannedPiece planned = planPiece(startName, endName, floor, localState, bThis);
    tsEnd = planned.end;
    return std::move(planned.piece);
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

const char* routeFailureName(RouteFailure failure) {
    switch (failure) {
        case RouteFailure::None:
            return "drawn";
        case RouteFailure::Unreachable:
            return "unreachable";
        case RouteFailure::NoStartNode:
            return "no start node";
        case RouteFailure::NoPosition:
            return "no position";
        case RouteFailure::UnknownTarget:
            return "unknown target";
        case RouteFailure::MissingTransform:
            return "missing transform";
    }
    return "unreachable";
}

namespace {

RouteOutcome failedWith(RouteOutcome outcome, const PlannedPiece& planned) {
    outcome.failure = planned.failure;
    outcome.toast = planned.toast;
    return outcome;
}

// The piece ends at its last node; it is drawn (when the scene has a route manager) and stored.
RouteOutcome drawn(RouteOutcome outcome, PlannedPiece& planned, int storeFloor) {
    planned.piece->push_back(&planned.end->transform());
    if (DrawLineManager* manager = DrawLineManager::I()) {
        manager->setRoads(*planned.piece);
        manager->ShowRoad(outcome.kind, *planned.piece);
    }
    RoadNodeUtil::mTfRoads[RoadJson{storeFloor, outcome.kind}].assign(planned.piece->begin(),
                                                                       planned.piece->end());
    outcome.floor = storeFloor;
    outcome.piece = std::move(*planned.piece);
    return outcome;
}

RouteOutcome drawRequest(const RouteRequest& request) {
    RoadNodeUtil::isBook = request.isBook;
    RoadNodeUtil::endName = request.endName;
    RouteOutcome outcome;
    outcome.kind = request.kind;
    if (!RoadNodeUtil::navJson) {
        platform::Log::error("route: no target to plan to");
        outcome.failure = RouteFailure::UnknownTarget;
        outcome.detail = "no target to plan to";
        return outcome;
    }
    const NavJson target = *RoadNodeUtil::navJson;
    if (!DrawLineManager::I())
        platform::Log::error("route: the scene has no route manager; the piece is planned, not drawn");
    try {
        if (!request.startName.empty()) {
            PlannedPiece planned = planPiece(request.startName, target.uid, target.floor, request.kind, true);
            if (!planned.end || !planned.piece)
                return failedWith(std::move(outcome), planned);
            // bUpdate centres the view on the piece's first point once the pan root (ModelDragEvent) exists.
            return drawn(std::move(outcome), planned, routelinks::displayedFloor());
        }
        if (routelinks::displayedFloor() != MapUtil::nowFloor)
            routelinks::displayFloor(MapUtil::nowFloor);
        if (!PlayerControll::I()) {
            outcome.failure = RouteFailure::NoPosition;
            return outcome;
        }
        RoadNode* start = RoadNodeUtil::GetRoadNode();
        if (!start) {
            outcome.failure = RouteFailure::NoStartNode;
            return outcome;
        }
        PlannedPiece planned = planPiece(start->strNodeName(), target.uid, target.floor, request.kind, false);
        if (!planned.end || !planned.piece)
            return failedWith(std::move(outcome), planned);
        // showUI opens the route preview (LocaltionScreen::SearchClick) and bUpdate re-places the marker
        // (PlayerControll::updateLocal) once the map screen and the marker's positioning exist.
        return drawn(std::move(outcome), planned, MapUtil::nowFloor);
    } catch (const NavigationUtil::PlanError& e) {
        outcome.detail = "route to \"" + target.uid + "\": " + e.what();
        platform::Log::error(outcome.detail);
        outcome.failure = std::string_view(e.what()) == NavigationUtil::kOriginMissing ? RouteFailure::NoStartNode
                                                                                       : RouteFailure::Unreachable;
        outcome.piece.clear();
        return outcome;
    }
}

}  // namespace

RouteOutcome RoadNodeUtil::DrawLine(const RouteRequest& request) {
    RouteOutcome outcome = drawRequest(request);
    if (DrawLineManager* manager = DrawLineManager::I())
        manager->routePlanned.Invoke(outcome);
    return outcome;
}

RouteOutcome RoadNodeUtil::DrawLine(std::string_view _endName, LocalState localState, std::string_view _startName,
                                    bool _isBook, bool bUpdate, bool showUI) {
    return DrawLine(RouteRequest{std::string(_endName), localState, std::string(_startName), _isBook, bUpdate,
                                 showUI});
}

RouteOutcome RoadNodeUtil::ShowLine(int /*floor*/, std::string_view _endName, LocalState localState,
                                    std::string_view _startName, bool _isBook, bool bUpdate, bool withCollider) {
    // Each piece is planned afresh: a stored piece from the visitor's position would be stale.
    return DrawLine(RouteRequest{std::string(_endName), localState, std::string(_startName), _isBook, bUpdate,
                                 withCollider});
}

void RoadNodeUtil::Clear() {
    mTfRoads.clear();
    endName.clear();
    startLocalName.clear();
    endLocalName.clear();
    isBook = false;
    isShowIng = false;
}
