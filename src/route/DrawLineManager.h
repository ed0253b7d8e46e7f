#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "map/MapEnums.h"
#include "route/RouteOutcome.h"

// Holds the route piece shown on the displayed floor, follows the visitor along it after every frame
// (passed points, arrival, the end of a floor's part) and removes the drawn lines.
class DrawLineManager : public engine::Component {
public:
    // The single live manager of the current scene, or none.
    static DrawLineManager* I();

    // The current piece, in walking order.
    std::vector<engine::Transform*> roadTransforms() const;
    void setRoads(const std::vector<engine::Transform*>& tfs);
    // Points of the piece not yet passed (floor-local positions).
    std::vector<engine::Vector3> remainingPoints() const;

    // Draws `tfs` on the shown floor, shows the pins and starts following one frame later.
    void ShowRoad(LocalState localState, const std::vector<engine::Transform*>& tfs);
    // Stops following and hides the shown floor's line and the pins.
    void Hide();
    // Stops following, hides the pins and removes the line objects of every floor.
    void End();

    LocalState nowLocalState() const { return _localState; }
    bool ShowIng() const { return bStart; }
    bool bClear() const { return _bClear; }
    // Whether the visitor reached the end of the piece on the target floor (since the last ShowRoad).
    bool arrived() const { return arrived_; }

    // What each route request did (the drawn piece or why there is none), for the screens.
    engine::Event<const RouteOutcome&> routePlanned;
    // The visitor reached the end of the piece on the target floor; once per drawn piece.
    engine::Event<> arrivedAtTarget;
    // The visitor is at the end of the piece on a floor other than the target floor (the stairs or
    // elevator); every frame while there.
    engine::Event<> atFloorLink;

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    engine::Routine startFollowing();
    // The piece's last point that still exists, or none: the per-frame check needs no list.
    engine::Transform* lastRoad() const;

    std::vector<engine::Handle<engine::Transform>> _roads;
    std::vector<engine::Handle<engine::Transform>> mRealRoads;
    LocalState _localState = LocalState::Normal;
    bool bStart = false;
    bool _bClear = false;
    bool arrived_ = false;

    static inline engine::Handle<DrawLineManager> cached_;
};
