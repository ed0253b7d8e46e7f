#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "map/MapJson.h"

class DrawLineManager;

// The map side of the scene without a window: the building's data loaded, one floor model per floor
// under a map root, and the route manager. The app and the command-line tools build the same one.
class FloorScene {
public:
    static constexpr int kFloors = 3;

    // Loads `folder` into MapUtil and builds the floor models in `scene` (which must be current).
    // Throws MapDataError for data that cannot be loaded.
    FloorScene(engine::Scene& scene, const std::filesystem::path& folder);
    // Builds the floor models for data already loaded into MapUtil.
    FloorScene(engine::Scene& scene, const CalibrationJson& calibration);

    // Shows the model of `floor` only and runs one frame, so a floor shown for the first time is
    // populated. Returns false for a floor without a model.
    bool show(int floor);
    // Shows every floor once (each is populated), then `floor`.
    void populateAll(int floor = 1);
    // The faults the floors met while populating (each also logged), floor by floor.
    std::vector<std::string> populationFaults() const;
    // Runs one frame of the scene.
    void step(double seconds = 1.0 / 60);

    engine::GameObject* model(int floor) const;
    DrawLineManager* routeManager() const { return manager_; }

private:
    void build(const CalibrationJson& calibration);

    engine::Scene& scene_;
    engine::GameObject* root_ = nullptr;
    std::map<int, engine::GameObject*> models_;
    DrawLineManager* manager_ = nullptr;
};
