#pragma once

#include <string>
#include <vector>

#include "platform/JsonFields.h"

// Records of the map data texts (one JSON object {"datas": [...]} per floor and kind) and of the
// building's calibration text. Coordinates x and y are map data coordinates.

/// Where a stair or elevator node arrives on another floor.
struct LinkFloor {
    int floor = 0;
    std::string name;
    SG_JSON_FIELDS(LinkFloor, floor, name)
};

/// One road point: a node of its floor's road network with its directed links by name.
struct PointJson {
    std::string name;
    double x = 0;
    double y = 0;
    std::vector<std::string> links;
    int floor = 0;
    int localState = 0;  // a LocalState value
    std::vector<LinkFloor> linkFloors;
    SG_JSON_FIELDS(PointJson, name, x, y, links, floor, localState, linkFloors)
};

struct PointGroup {
    std::vector<PointJson> datas;
    SG_JSON_FIELDS(PointGroup, datas)
};

/// A corner of an outline.
struct ObstacleItem {
    double x = 0;
    double y = 0;
    SG_JSON_FIELDS(ObstacleItem, x, y)
};

/// One closed obstacle outline (the last corner joins the first).
struct ObstacleJson {
    std::vector<ObstacleItem> obstacles;
    SG_JSON_FIELDS(ObstacleJson, obstacles)
};

struct ObstacleGroup {
    std::vector<ObstacleJson> datas;
    SG_JSON_FIELDS(ObstacleGroup, datas)
};

/// The tappable outline of a place, anchored at x, y.
struct ObstacleBtnJson {
    std::string regenuid;
    double x = 0;
    double y = 0;
    std::vector<ObstacleItem> obstacles;
    SG_JSON_FIELDS(ObstacleBtnJson, regenuid, x, y, obstacles)
};

struct ObstacleBtnGroup {
    std::vector<ObstacleBtnJson> datas;
    SG_JSON_FIELDS(ObstacleBtnGroup, datas)
};

/// A text label of a place; an empty name makes no label.
struct TextShowJson {
    std::string regenuid;
    double x = 0;
    double y = 0;
    std::string name;
    SG_JSON_FIELDS(TextShowJson, regenuid, x, y, name)
};

struct ObstacleWenGroup {
    std::vector<TextShowJson> datas;
    SG_JSON_FIELDS(ObstacleWenGroup, datas)
};

/// Display record of the current navigation target.
struct NavigationJson {
    std::string uid;
    std::string name;
    std::string desc;
    std::string ssh;
    std::string shelf;
    SG_JSON_FIELDS(NavigationJson, uid, name, desc, ssh, shelf)
};

/// A positioning reference point (decimal texts) with its scene point (reference transform's local x, y).
struct CalibrationPointStr {
    std::string x;
    std::string y;
    std::vector<double> scene;
    SG_JSON_FIELDS(CalibrationPointStr, x, y, scene)
};

/// A map data reference point with its scene point.
struct CalibrationPoint {
    double x = 0;
    double y = 0;
    std::vector<double> scene;
    SG_JSON_FIELDS(CalibrationPoint, x, y, scene)
};

/// The building's calibration.json: two reference pairs of each kind, one set for all floors.
struct CalibrationJson {
    std::vector<CalibrationPointStr> positioning;
    std::vector<CalibrationPoint> map;
    SG_JSON_FIELDS(CalibrationJson, positioning, map)
};
