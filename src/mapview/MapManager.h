#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "map/MapEnums.h"

class ThreePointUI;

// The map scene's controller: places the floor models under the tilt node, asks the service for
// the place names, and owns what the map side shares - the displayed floor, flat or tilted view,
// whether a navigation runs, and the last position received.
class MapManager : public engine::Component {
public:
    static MapManager* I();

    // Scene settings. The building's data texts are loaded into MapUtil by the scene's loader
    // before this controller is created (the floor models' calibration comes from the same folder).
    std::vector<engine::Template> mObjTemp_models;  // entry 0 is floor 1
    std::vector<engine::Template> mObjTemp_uis;     // alternative view of a floor without a model
    engine::Handle<engine::Transform> mtfGrid;      // parent of the floors, tilted for the 3D view

    bool bLockMove = false;
    std::map<int, engine::Handle<engine::GameObject>> dicObjModel;
    std::map<int, engine::Handle<engine::GameObject>> dicObjUI;
    std::string pos_x;
    std::string pos_y;
    std::function<void(int)> action_switch;
    // Labels that can be put over any points of the map (RefreshUIEvent).
    std::vector<engine::Handle<ThreePointUI>> threePointUIs;

    // The map screen's part of a floor change (its labels and floor buttons); set by that screen.
    std::function<void(int)> floorShown;

    // Category type of each region ("SERVICE_AREA", ...) from the place list, for the map's colours.
    static inline std::map<std::string, std::string> regionCategory;

    int floor() const { return _floor; }
    void setFloor(int value);
    MapEnum mapEnum() const { return _mapEnum; }
    void setMapEnum(MapEnum value);

    // The floor number of a floor text: every "F" removed, the rest a decimal integer ("2F" -> 2);
    // 0 for a text that is no number.
    static int getFloor(const std::string& mapFloor);
    // Switches the displayed floor without changing `floor`, in the 2D and 3D modes only.
    void SwicthFloor(int floor);

    // Puts one free pooled label over each of `mtfTargets`, in order, after freeing those in use;
    // targets beyond the pool's size get none.
    void RefreshUIEvent(const std::vector<engine::Transform*>& mtfTargets);

    // The floor model shown now, or none.
    engine::GameObject* shownModel() const;

    void Awake() override;

    static constexpr float kTilt = 40;
    static constexpr float kTiltSeconds = 0.7f;
    // The place-list request body, as built by hand.
    static std::string placeListBody();
    // Takes the place list reply: names and records of regions not yet known (the first wins).
    static void takePlaceList(const std::string& replyText);

private:
    void showFloor(int f);
    void AdNodeNames();

    MapEnum _mapEnum = MapEnum::THD;
    int _floor = 1;
    engine::TweenHandle tilt_;
    static inline engine::Handle<MapManager> cached_;
};
