/*
 * Assembles the object tree of one floor and wires its components, without placing any road nodes
 * itself. The calibration supplies two pairs of reference points, and the templates supply the
 * builders for nodes, buttons, labels and lines. PostionCompare uses these when the floor is first
 * shown, so its fields must be complete before the model is activated. The two finders at the end
 * fetch the components back from a built model.
 */
#include "scene/floor/FloorModel.h"

#include <stdexcept>
#include <string>

#include "engine/Collider2D.h"
#include "engine/Template.h"
#include "positioning/PlayerControll.h"
#include "route/LineCreate.h"
#include "route/PostionCompare.h"

namespace {

// Values after the second are ignored and z is 0. The label names the faulty entry in the message,
// as in "calibration: map 1 needs a scene point [x, y]".
engine::Vector3 scenePoint(const std::vector<double>& scene, const char* what) {
    if (scene.size() < 2) {
        throw std::invalid_argument(std::string("calibration: ") + what + " needs a scene point [x, y]");
    }
    return {static_cast<float>(scene[0]), static_cast<float>(scene[1]), 0};
}

engine::Transform* child(const char* name, engine::Transform& parent, engine::Vector3 at = {}) {
    engine::GameObject* g = engine::GameObject::create(name, &parent);
    g->transform().setLocalPosition(at);
    return &g->transform();
}

}  // namespace

engine::GameObject* buildFloorModel(int floor, const CalibrationJson& calibration,
                                    engine::Transform* parent) {
    // Entries 0 and 1 of both lists are read by index below, so the counts are checked before any
    // object is created.
    if (calibration.positioning.size() != 2 || calibration.map.size() != 2) {
        throw std::invalid_argument("calibration: two positioning and two map reference points are needed");
    }
    engine::GameObject* model = engine::GameObject::create("Floor" + std::to_string(floor), parent);
    // Switched off before the first component is added, so PostionCompare cannot populate the
    // floor while its fields are still unset.
    model->setActive(false);
    engine::Transform* pan = child("Pan", model->transform());
    engine::Transform* map = child("Map", *pan);

    PostionCompare* com = map->gameObject().addComponent<PostionCompare>();
    com->floor = floor;
    // Each reference point is kept twice: its coordinates in the source system here, and its place
    // in the scene as a child transform of Map. The index must stay the same in both, or the two
    // systems are matched wrongly.
    com->localstr_1 = {calibration.positioning[0].x, calibration.positioning[0].y};
    com->localstr_2 = {calibration.positioning[1].x, calibration.positioning[1].y};
    com->transform_1 =
        child("PositionRef1", *map, scenePoint(calibration.positioning[0].scene, "positioning 1"));
    com->transform_2 =
        child("PositionRef2", *map, scenePoint(calibration.positioning[1].scene, "positioning 2"));
    com->map_1 = {calibration.map[0].x, calibration.map[0].y};
    com->map_2 = {calibration.map[1].x, calibration.map[1].y};
    com->tf_1 = child("MapRef1", *map, scenePoint(calibration.map[0].scene, "map 1"));
    com->tf_2 = child("MapRef2", *map, scenePoint(calibration.map[1].scene, "map 2"));

    com->mTfGrid = child("Nodes", *map);
    com->mObjItem =
        engine::Template([](engine::Transform* p) { return engine::GameObject::create("Node", p); });
    com->mTfGridBtn = child("Buttons", *map);
    com->mObjItemBtn = engine::Template([](engine::Transform* p) {
        engine::GameObject* g = engine::GameObject::create("Button", p);
        // The tap handler of the map (camera gestures) joins this template when it exists.
        g->addComponent<engine::PolygonCollider2D>();
        return g;
    });
    com->mTfGridWen = child("Labels", *map);
    com->mObjItemWen =
        engine::Template([](engine::Transform* p) { return engine::GameObject::create("Label", p); });
    com->mTfLine = child("Lines", *map);
    com->mObjLine = engine::Template([](engine::Transform* p) {
        engine::GameObject* g = engine::GameObject::create("Line", p);
        LineCreate* line = g->addComponent<LineCreate>();
        // A template within a template: each line gets its own strip builder, from which
        // LineCreate can make LineStrip children.
        line->mObjModel = engine::Template([](engine::Transform* q) {
            engine::GameObject* strip = engine::GameObject::create("Strip", q);
            strip->addComponent<LineStrip>();
            return strip;
        });
        return g;
    });

    engine::Transform* startPin = child("StartPin", *map);
    engine::Transform* endPin = child("EndPin", *map);
    startPin->gameObject().setActive(false);
    endPin->gameObject().setActive(false);

    engine::GameObject* player = engine::GameObject::create("Player", map);
    PlayerControll* marker = player->addComponent<PlayerControll>();
    marker->floor = floor;
    marker->floorModel = model;
    marker->postionCom = com;
    marker->mTfStart = startPin;
    marker->mTfEnd = endPin;
    return model;
}

// The argument true includes inactive objects. Without it the search would fail on a model that is
// not on show, which is the state of a new model and of all but one floor afterwards.
PostionCompare* floorCompare(engine::GameObject& model) {
    return model.getComponentInChildren<PostionCompare>(true);
}

PlayerControll* floorMarker(engine::GameObject& model) {
    return model.getComponentInChildren<PlayerControll>(true);
}
