/*
 * Keeps one route piece as a list of points and checks the visitor's marker against it after each
 * frame. A caller stores the piece with setRoads, then ShowRoad has the marker's floor draw the
 * line, sets the pins and starts a routine that copies the piece into mRealRoads one frame later.
 * While bStart is set, LateUpdate drops passed points from that copy and raises the arrival or
 * floor-link event by the distance to the last point of _roads. Arrival, Hide and End clear
 * bStart.
 */
#include "route/DrawLineManager.h"

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/SceneInstance.h"
#include "map/MapUtil.h"
#include "positioning/PlayerControll.h"
#include "route/PostionCompare.h"

namespace {
constexpr float kArrivalReach = 0.5f;
constexpr float kPassedReach = 0.2f;
}  // namespace

DrawLineManager* DrawLineManager::I() {
    return engine::sceneInstance(cached_);
}

void DrawLineManager::Awake() {
    cached_ = this;
    // The remaining route length is read through the manager the scene holds now.
    MapUtil::remainingRouteSource = [] {
        DrawLineManager* manager = I();
        return manager ? manager->remainingPoints() : std::vector<engine::Vector3>{};
    };
}

// Only the manager still held in cached_ unregisters itself, so destroying an old one leaves a
// newer manager's registration and route source in place.
void DrawLineManager::OnDestroy() {
    if (cached_.get() == this) {
        cached_.reset();
        MapUtil::remainingRouteSource = nullptr;
    }
}

std::vector<engine::Transform*> DrawLineManager::roadTransforms() const {
    std::vector<engine::Transform*> out;
    out.reserve(_roads.size());
    for (const auto& h : _roads) {
        if (engine::Transform* t = h.get())
            out.push_back(t);
    }
    return out;
}

// Walks backwards, so destroyed points at the end are skipped and the nearest surviving one before
// them becomes the target.
engine::Transform* DrawLineManager::lastRoad() const {
    for (auto it = _roads.rbegin(); it != _roads.rend(); ++it) {
        if (engine::Transform* t = it->get())
            return t;
    }
    return nullptr;
}

void DrawLineManager::setRoads(const std::vector<engine::Transform*>& tfs) {
    _roads.assign(tfs.begin(), tfs.end());
}

std::vector<engine::Vector3> DrawLineManager::remainingPoints() const {
    std::vector<engine::Vector3> out;
    for (const auto& h : mRealRoads) {
        if (engine::Transform* t = h.get())
            out.push_back(t->localPosition());
    }
    return out;
}

void DrawLineManager::ShowRoad(LocalState localState, const std::vector<engine::Transform*>& tfs) {
    _localState = localState;
    _bClear = false;
    arrived_ = false;
    PlayerControll* marker = PlayerControll::I();
    if (marker)
        marker->lastJson.reset();
    if (marker && marker->postionCom)
        marker->postionCom->DrawLine(tfs, localState);
    // The pins take their ends from _roads, not from tfs, so setRoads has to run before ShowRoad.
    std::vector<engine::Transform*> roads = roadTransforms();
    if (marker && !roads.empty()) {
        marker->SetStartAndEnd(roads.front()->localPosition(), roads.back()->localPosition(), false);
    }
    startRoutine(startFollowing());
}

engine::Routine DrawLineManager::startFollowing() {
    co_await engine::NextFrame{};
    bStart = true;
    mRealRoads = _roads;
}

void DrawLineManager::Hide() {
    bStart = false;
    PlayerControll* marker = PlayerControll::I();
    if (marker && marker->postionCom)
        marker->postionCom->Hide();
    if (marker)
        marker->HideStartAndEnd();
}

void DrawLineManager::End() {
    bStart = false;
    if (PlayerControll* marker = PlayerControll::I())
        marker->HideStartAndEnd();
    for (PlayerControll* marker : PlayerControll::All()) {
        if (marker->postionCom)
            marker->postionCom->End();
    }
    _bClear = true;
}

void DrawLineManager::LateUpdate() {
    if (!bStart)
        return;
    // Arrival is measured to the last point of the full piece, since mRealRoads shrinks as points
    // are passed.
    engine::Transform* last = lastRoad();
    if (!last) {
        bStart = false;
        mRealRoads.clear();
        return;
    }
    PlayerControll* marker = PlayerControll::I();
    if (!marker)
        return;
    float d = engine::Vector3::distance(marker->transform().position(), last->position());
    if (MapUtil::nowFloor == MapUtil::targetFloor && d <= kArrivalReach) {
        // The navigation screen's arrival panel listens here once the map screen exists.
        bStart = false;
        // Both flags are settled before the event, so what a listener changes by calling ShowRoad
        // is not overwritten when Invoke returns.
        arrived_ = true;
        arrivedAtTarget.Invoke();
    } else if (MapUtil::nowFloor != MapUtil::targetFloor && d <= kArrivalReach) {
        atFloorLink.Invoke();
    }
    // A removed point's successor moves into its index and waits for the next frame.
    const engine::Vector3 at = marker->transform().localPosition();
    // The whole list is tested, not just its front, so a later point within 0.2 is dropped even
    // while earlier ones remain.
    for (size_t i = 0; i < mRealRoads.size(); ++i) {
        engine::Transform* t = mRealRoads[i].get();
        if (!t || engine::Vector3::distance(at, t->localPosition()) <= kPassedReach) {
            mRealRoads.erase(mRealRoads.begin() + static_cast<long>(i));
        }
    }
}
