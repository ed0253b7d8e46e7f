/*
 * Owns the set of floor models and decides which one is active. Both constructors end in build,
 * which reads the calibration, so the folder has to be loaded into MapUtil first. Floors populate
 * on being shown, hence show runs a frame after switching.
 */
#include "scene/floor/FloorScene.h"

#include "map/MapUtil.h"
#include "route/DrawLineManager.h"
#include "route/PostionCompare.h"
#include "scene/floor/FloorModel.h"

FloorScene::FloorScene(engine::Scene& scene, const std::filesystem::path& folder) : scene_(scene) {
    MapUtil::loadFolder(folder);
    build(MapUtil::calibrationJson);
}

FloorScene::FloorScene(engine::Scene& scene, const CalibrationJson& calibration) : scene_(scene) {
    build(calibration);
}

void FloorScene::build(const CalibrationJson& calibration) {
    root_ = scene_.createObject("MapRoot");
    for (int f = 1; f <= kFloors; ++f)
        models_[f] = buildFloorModel(f, calibration, &root_->transform());
    manager_ = scene_.createObject("DrawLineManager")->addComponent<DrawLineManager>();
}

bool FloorScene::show(int floor) {
    // An unknown floor is refused before any model is switched, so the current floor stays on
    // show.
    if (!models_.count(floor))
        return false;
    for (auto& [f, model] : models_)
        model->setActive(f == floor);
    step();
    return true;
}

// populateAll(2) shows 1, 2, 3 and then 2 again, running four frames in all.
void FloorScene::populateAll(int floor) {
    for (int f = 1; f <= kFloors; ++f)
        show(f);
    show(floor);
}

void FloorScene::step(double seconds) {
    scene_.tick(seconds);
}

std::vector<std::string> FloorScene::populationFaults() const {
    std::vector<std::string> faults;
    for (const auto& [f, model] : models_) {
        if (PostionCompare* com = floorCompare(*model))
            faults.insert(faults.end(), com->populationFaults.begin(), com->populationFaults.end());
    }
    return faults;
}

engine::GameObject* FloorScene::model(int floor) const {
    auto it = models_.find(floor);
    return it == models_.end() ? nullptr : it->second;
}
