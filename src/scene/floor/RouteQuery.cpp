#include "scene/floor/RouteQuery.h"

#include <sstream>

#include "map/MapUtil.h"
#include "platform/Log.h"
#include "positioning/PlayerControll.h"
#include "route/DrawLineManager.h"
#include "route/PostionCompare.h"
#include "route/RoadNodeUtil.h"
#include "scene/floor/FloorModel.h"

namespace {

RoutePieceInfo drawnPiece(int floor) {
    RoutePieceInfo piece;
    piece.floor = floor;
    for (engine::Transform* t : DrawLineManager::I()->roadTransforms()) {
        piece.nodes.push_back(t->gameObject().name());
        piece.points.push_back(t->localPosition());
    }
    if (PlayerControll* marker = PlayerControll::IF(floor); marker && marker->postionCom) {
        if (LineCreate* line = marker->postionCom->lineOf(marker->postionCom->lastState())) {
            piece.runs = line->lineJson();
        }
    }
    piece.metres = MapUtil::getdisInfo(piece.points).dis;
    return piece;
}

std::string toastIn(const platform::LogCapture& log) {
    for (const auto& [level, line] : log.lines()) {
        if (line.rfind("toast: ", 0) == 0)
            return line.substr(7);
    }
    return "";
}

std::string lastError(const platform::LogCapture& log) {
    std::string text;
    for (const auto& [level, line] : log.lines()) {
        if (level == platform::LogLevel::Error)
            text = line;
    }
    return text;
}

RouteAnswer failed(std::string error, const platform::LogCapture& log) {
    RouteAnswer answer;
    answer.toast = toastIn(log);
    std::string logged = lastError(log);
    answer.error = logged.empty() ? std::move(error) : error + " (" + logged + ")";
    return answer;
}

}  // namespace

RouteAnswer planRoute(FloorScene& scene, int floor, engine::Vector3 at, const std::string& key,
                      LocalState prefer) {
    if (!scene.model(floor) || RoadNodeUtil::nodes(floor).empty()) {
        return failed("floor " + std::to_string(floor) + " has no road nodes", platform::LogCapture{});
    }
    const int targetFloor = RoadNodeUtil::getBookFloor(key);
    if (targetFloor < 0)
        return failed("no road node answers to \"" + key + "\"", platform::LogCapture{});

    platform::LogCapture log;
    RoadNodeUtil::Clear();
    DrawLineManager::I()->End();
    DrawLineManager::I()->setRoads({});
    MapUtil::nowFloor = floor;
    scene.show(floor);
    PlayerControll* marker = floorMarker(*scene.model(floor));
    marker->transform().setLocalPosition(at);
    if (!RoadNodeUtil::GetRoadNode()) {
        std::ostringstream where;
        where << "no road node within 3.0 scene units of " << at.x << "," << at.y << " on floor " << floor;
        return failed(where.str(), log);
    }
    RoadNodeUtil::navJson = NavJson{targetFloor, key};
    const bool isBook = !MapUtil::getBookName(key).empty();
    RoadNodeUtil::DrawLine(key, prefer, "", isBook, false, false);
    if (DrawLineManager::I()->roadTransforms().empty())
        return failed("no route to \"" + key + "\"", log);

    RouteAnswer answer;
    answer.pieces.push_back(drawnPiece(floor));
    if (targetFloor != floor) {
        answer.link = RoadNodeUtil::stateIdx == 0 ? "stairs" : "elevator";
        // The visitor arrives on the target floor: its piece starts at the arrival node.
        const std::string arrival = RoadNodeUtil::startLocalName;
        const std::string finalKey = RoadNodeUtil::endLocalName;
        MapUtil::nowFloor = targetFloor;
        scene.show(targetFloor);
        RoadNodeUtil::navJson = NavJson{targetFloor, finalKey};
        DrawLineManager::I()->setRoads({});
        RoadNodeUtil::DrawLine(finalKey, LocalState::Place, arrival, isBook, true, false);
        if (DrawLineManager::I()->roadTransforms().empty()) {
            return failed("no route on floor " + std::to_string(targetFloor) + " from \"" + arrival +
                              "\" to \"" + finalKey + "\"",
                          log);
        }
        answer.pieces.push_back(drawnPiece(targetFloor));
    }
    answer.ok = true;
    answer.toast = toastIn(log);
    return answer;
}
