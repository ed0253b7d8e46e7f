#pragma once

// A small building for route tests: road points given as a table, map data coordinates equal to
// scene coordinates, one floor model per floor in a fresh scene.

#include <memory>
#include <string>
#include <vector>

#include "engine/RunState.h"
#include "engine/Scene.h"
#include "map/Calibration.h"
#include "map/MapUtil.h"
#include "platform/JsonRecord.h"
#include "positioning/PlayerControll.h"
#include "route/DrawLineManager.h"
#include "route/PostionCompare.h"
#include "route/RoadNodeUtil.h"
#include "scene/floor/FloorModel.h"
#include "scene/floor/FloorScene.h"

namespace routetest {

struct Pt {
    std::string name;
    float x = 0, y = 0;
    std::vector<std::string> links;
    LocalState kind = LocalState::Normal;
    std::vector<LinkFloor> linkFloors = {};
};

inline std::string pointsText(int floor, const std::vector<Pt>& pts) {
    PointGroup g;
    for (const Pt& p : pts) {
        g.datas.push_back(
            PointJson{p.name, p.x, p.y, p.links, floor, static_cast<int>(p.kind), p.linkFloors});
    }
    return platform::writeJson(g);
}

// Closed outlines given as corner lists.
inline std::string obstaclesText(const std::vector<std::vector<engine::Vector2>>& outlines) {
    ObstacleGroup g;
    for (const auto& outline : outlines) {
        ObstacleJson o;
        for (engine::Vector2 c : outline)
            o.obstacles.push_back({c.x, c.y});
        g.datas.push_back(o);
    }
    return platform::writeJson(g);
}

inline CalibrationJson unitCalibration() {
    CalibrationJson c;
    c.positioning = {{"13100000", "4740000", {0, 0}}, {"13100001", "4740001", {1, 1}}};
    c.map = {{0, 0, {0, 0}}, {1, 1, {1, 1}}};
    return c;
}

// Fresh scene and state; floors 1..3 with the given points and obstacles.
class Building {
public:
    Building(const std::vector<Pt>& f1, const std::vector<Pt>& f2, const std::vector<Pt>& f3,
             const std::vector<std::vector<engine::Vector2>>& obstacles2 = {},
             const std::string& buttons2 = R"({"datas": []})",
             const std::string& labels2 = R"({"datas": []})") {
        engine::resetRunState();
        scene = std::make_unique<engine::Scene>();
        engine::Scene::setCurrent(scene.get());
        const std::string empty = R"({"datas": []})";
        MapUtil::InitObstacleData(empty, obstaclesText(obstacles2), empty);
        MapUtil::InitPointData(pointsText(1, f1), pointsText(2, f2), pointsText(3, f3));
        MapUtil::InitObstacleBtnData(empty, buttons2, empty);
        MapUtil::InitObstacleWenData(empty, labels2, empty);
        floors = std::make_unique<FloorScene>(*scene, unitCalibration());
        floors->populateAll();
    }
    ~Building() {
        floors.reset();
        scene.reset();
        engine::resetRunState();
    }

    // Shows `floor` as the visitor's floor with the marker at (x, y).
    PlayerControll* standAt(int floor, float x, float y) {
        MapUtil::nowFloor = floor;
        floors->show(floor);
        PlayerControll* marker = floorMarker(*floors->model(floor));
        marker->transform().setLocalPosition({x, y, 0});
        return marker;
    }

    // Names of the drawn piece's nodes.
    std::vector<std::string> drawnNames() const {
        std::vector<std::string> names;
        for (engine::Transform* t : DrawLineManager::I()->roadTransforms())
            names.push_back(t->gameObject().name());
        return names;
    }

    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<FloorScene> floors;
};

}  // namespace routetest
