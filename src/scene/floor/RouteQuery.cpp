/*
 * Plans a route without a screen by setting up the same shared state the app uses and then reading
 * back what was drawn. planRoute clears the previous route, places the marker, draws the first
 * piece and, for another floor, draws a second one from the arrival node. RoadNodeUtil, MapUtil
 * and DrawLineManager keep this state between calls, so the order of the steps matters and calls
 * must not overlap.
 */
#include "scene/floor/RouteQuery.h"

#include <sstream>

#include "map/MapUtil.h"
#include "positioning/PlayerControll.h"
#include "route/DrawLineManager.h"
#include "route/PostionCompare.h"
#include "route/RoadNodeUtil.h"
#include "scene/floor/FloorModel.h"

namespace {

RoutePieceInfo drawnPiece(int floor, const RouteOutcome& outcome) {
    RoutePieceInfo piece;
    piece.floor = floor;
    for (engine::Transform* t : outcome.piece) {
        piece.nodes.push_back(t->gameObject().name());
        piece.points.push_back(t->localPosition());
    }
    // The runs belong to the state the floor's PostionCompare last had, so they must be read
    // before anything else is drawn on this floor. Without a marker or a line they stay empty.
    if (PlayerControll* marker = PlayerControll::IF(floor); marker && marker->postionCom) {
        if (LineCreate* line = marker->postionCom->lineOf(marker->postionCom->lastState())) {
            piece.runs = line->lineJson();
        }
    }
    piece.metres = MapUtil::getdisInfo(piece.points).dis;
    return piece;
}

RouteAnswer failed(RouteFailure failure, std::string error) {
    RouteAnswer answer;
    answer.failure = failure;
    answer.error = std::move(error);
    return answer;
}

// A request that drew nothing: its failure and toast, and the planner's refusal beside the error.
RouteAnswer failed(const RouteOutcome& outcome, std::string error) {
    RouteAnswer answer = failed(outcome.failure, std::move(error));
    answer.toast = outcome.toast;
    if (!outcome.detail.empty())
        answer.error += " (" + outcome.detail + ")";
    return answer;
}

}  // namespace

RouteAnswer planRoute(FloorScene& scene, int floor, engine::Vector3 at, const std::string& key,
                      LocalState prefer) {
    if (!scene.model(floor) || RoadNodeUtil::nodes(floor).empty()) {
        return failed(RouteFailure::NoStartNode, "floor " + std::to_string(floor) + " has no road nodes");
    }
    const int targetFloor = RoadNodeUtil::getBookFloor(key);
    if (targetFloor < 0)
        return failed(RouteFailure::UnknownTarget, "no road node answers to \"" + key + "\"");

    // Leftovers of an earlier request would otherwise feed into this one, as the state is static.
    RoadNodeUtil::Clear();
    DrawLineManager::I()->End();
    DrawLineManager::I()->setRoads({});
    MapUtil::nowFloor = floor;
    scene.show(floor);
    PlayerControll* marker = floorMarker(*scene.model(floor));
    // The marker must stand at the requested point before GetRoadNode, which looks for the start
    // node from it.
    marker->transform().setLocalPosition(at);
    if (!RoadNodeUtil::GetRoadNode()) {
        std::ostringstream where;
        where << "no road node within 3.0 scene units of " << at.x << "," << at.y << " on floor " << floor;
        return failed(RouteFailure::NoStartNode, where.str());
    }
    RoadNodeUtil::navJson = NavJson{targetFloor, key};
    const bool isBook = !MapUtil::getBookName(key).empty();
    RouteRequest request{key, prefer, "", isBook, false, false};
    RouteOutcome outcome = RoadNodeUtil::DrawLine(request);
    if (!outcome.drawn())
        return failed(outcome, "no route to \"" + key + "\"");

    RouteAnswer answer;
    answer.pieces.push_back(drawnPiece(floor, outcome));
    if (targetFloor != floor) {
        // stateIdx and the two names below are results of the first DrawLine, so they are copied
        // before the second call can replace them. From floor 1 to floor 3 there are two pieces,
        // and floor 2 gets none.
        answer.link = RoadNodeUtil::stateIdx == 0 ? "stairs" : "elevator";
        // The visitor arrives on the target floor: its piece starts at the arrival node.
        const std::string arrival = RoadNodeUtil::startLocalName;
        const std::string finalKey = RoadNodeUtil::endLocalName;
        MapUtil::nowFloor = targetFloor;
        scene.show(targetFloor);
        RoadNodeUtil::navJson = NavJson{targetFloor, finalKey};
        DrawLineManager::I()->setRoads({});
        // The start node is named here because planRoute puts no marker position on the target
        // floor.
        RouteRequest onTarget{finalKey, LocalState::Place, arrival, isBook, true, false};
        RouteOutcome second = RoadNodeUtil::DrawLine(onTarget);
        // A failure here returns a fresh answer, so the piece already drawn on the first floor and
        // the link are dropped.
        if (!second.drawn()) {
            return failed(second, "no route on floor " + std::to_string(targetFloor) + " from \"" + arrival +
                                      "\" to \"" + finalKey + "\"");
        }
        answer.pieces.push_back(drawnPiece(targetFloor, second));
    }
    answer.ok = true;
    return answer;
}
