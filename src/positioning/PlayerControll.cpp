/*
 * Keeps a list of the markers made, finds the one for the shown floor or for a floor number, and
 * places the route's pins. Each lookup goes through All(), which narrows the list to live markers
 * of the current scene.
 */
#include "positioning/PlayerControll.h"

#include "engine/GameObject.h"
#include "engine/RunState.h"
#include "engine/Scene.h"
#include "engine/SceneInstance.h"
#include "map/Calibration.h"

namespace {
// The initialiser runs for its effect, the registration; the bool only gives the call a place at
// namespace scope.
const bool kForgetsWithTheRun = engine::addRunStateReset(&PlayerControll::resetForTests);
}  // namespace

bool PlayerControll::floorModelActive() const {
    return floorModel && floorModel->activeInHierarchy();
}

PlayerControll* PlayerControll::I() {
    return engine::shownInstance(cached_, All(), [](const PlayerControll& m) { return m.floorModelActive(); });
}

PlayerControll::PlayerControll() {
    made_.emplace_back(this);
}

std::vector<PlayerControll*> PlayerControll::All() {
    // Dead handles go first, because the loop below dereferences each one that is left.
    std::erase_if(made_, [](const engine::Handle<PlayerControll>& h) { return !h; });
    engine::Scene* scene = engine::Scene::current();
    std::vector<PlayerControll*> out;
    for (const auto& h : made_) {
        if (scene && &h->scene() == scene && !h->destroyPending())
            out.push_back(h.get());
    }
    return out;
}

// If two markers have the same number, the one made first wins, as All() keeps the order of
// creation.
PlayerControll* PlayerControll::IF(int floorNumber) {
    for (PlayerControll* marker : All()) {
        if (marker->floor == floorNumber)
            return marker;
    }
    return nullptr;
}

// made_ is left as it is, since All() drops dead entries itself.
void PlayerControll::resetForTests() {
    cached_.reset();
}

engine::Vector3 PlayerControll::GetVector(const ObstacleItem& item) const {
    // The calibration is one set shared by every floor's PostionCompare.
    return Calibration::shared().getMapWorldPoint(item);
}

// The incoming z is dropped: a node at (1, 2, 5) puts its pin at (1.01, 2.24, 0). Pins are moved
// before they are activated, so neither appears at its old place.
void PlayerControll::SetStartAndEnd(engine::Vector3 vstart, engine::Vector3 vend, bool /*is3d*/) {
    if (mTfStart)
        mTfStart->setLocalPosition({vstart.x + 0.01f, vstart.y + 0.24f, 0});
    if (mTfEnd)
        mTfEnd->setLocalPosition({vend.x + 0.01f, vend.y + 0.24f, 0});
    if (mTfStart)
        mTfStart->gameObject().setActive(true);
    if (mTfEnd)
        mTfEnd->gameObject().setActive(true);
}

void PlayerControll::HideStartAndEnd() {
    if (mTfStart)
        mTfStart->gameObject().setActive(false);
    if (mTfEnd)
        mTfEnd->gameObject().setActive(false);
}
