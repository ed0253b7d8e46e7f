// The marker's handling of positions (declared in positioning/PlayerControll.h): it needs the map
// controller, the bridge, the drawn route and the service, which sit above the positioning library.
#include <cmath>

#include "engine/GameObject.h"
#include "map/MapUtil.h"
#include "mapview/MapLabels.h"
#include "mapview/MapManager.h"
#include "mapview/ModelDragEvent.h"
#include "mapview/RouteProgress.h"
#include "mapview/WebToApp.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "platform/Decimal.h"
#include "positioning/PlayerControll.h"
#include "route/DrawLineManager.h"
#include "route/PostionCompare.h"
#include "route/RoadNodeUtil.h"

namespace {

// Each path through updateLocal gets here, directly or at the end of CalculateRoads. A new early
// return there must call it too, or dealwithover is not set for that position.
void release() {
    if (WebToApp* bridge = WebToApp::I())
        bridge->dealwithover = true;
}

// The upload's body, built by hand: the position as received and the visitor's floor.
std::string uploadBody(const platform::Decimal& x, const platform::Decimal& y) {
    // Gives a text such as {"position":"12.5,7.25","floor":2}: the coordinates form one quoted
    // string, the floor is a bare number.
    return std::string("{") + "\"position\":\"" + x.toString() + "," + y.toString() + "\"," + "\"floor\":" +
           std::to_string(MapUtil::nowFloor) + "}";
}

}  // namespace

bool PlayerControll::arrowShown() const {
    // The scale doubles as the shown flag: HideArrow sets it to zero and updateLocal sets it back,
    // and neither changes whether the object is active.
    return transform().localScale().x > 0;
}

void PlayerControll::HideArrow() {
    transform().setLocalScale({0, 0, 0});
    if (TitleNameMgr* labels = TitleNameMgr::I())
        labels->HideObj(HeaderEnum::Arrow);
}

void PlayerControll::End() {
    // The turn must end before the angles are reset, or it would go on rotating postionCom away
    // from zero.
    tRot.kill();
    transform().setLocalEulerAngles({0, 0, 0});
    if (postionCom)
        postionCom->transform().setLocalEulerAngles({0, 0, 0});
}

void PlayerControll::updateArrow() {
    MapManager* map = MapManager::I();
    // Opposite to the floor's tilt: while setMapEnum turns the floor to 40 degrees, the pins turn
    // to -40 with the same duration and easing, so the two angles stay opposite on the way.
    const float angle = map != nullptr && map->mapEnum() == MapEnum::THD ? -MapManager::kTilt : 0;
    for (engine::Transform* pin : {mTfStart.get(), mTfEnd.get()}) {
        if (pin == nullptr)
            continue;
        // A second switch takes over from the angle reached.
        engine::killTweensOf(*pin);
        engine::localRotate(*pin, {angle, 0, 0}, MapManager::kTiltSeconds).setEase(engine::Ease::Linear);
    }
}

void PlayerControll::updateLocal(const std::string& x, const std::string& y, bool needMove) {
    MapManager* map = MapManager::I();
    // Stored before the checks, so a position that cannot be shown now is still there for
    // showFloor to use when the visitor's floor is displayed.
    if (map) {
        map->pos_x = x;
        map->pos_y = y;
    }
    // A position stopped here or by the parsing below is neither drawn nor uploaded.
    if (x.empty() || y.empty() || !floorModelActive() || floor != MapUtil::nowFloor || !postionCom) {
        release();
        return;
    }
    const std::optional<platform::Decimal> dx = platform::Decimal::tryParse(x);
    const std::optional<platform::Decimal> dy = platform::Decimal::tryParse(y);
    if (!dx || !dy) {
        release();
        return;
    }
    transform().setLocalScale({kShownScale, kShownScale, kShownScale});
    const engine::Vector3 p = postionCom->getWorldPointDec(*dx, *dy);
    const bool navigating = map && map->bLockMove;
    DrawLineManager* lines = DrawLineManager::I();
    // Three cases follow. With no navigation, no route and no needMove only the marker is placed;
    // needMove also centres the map and wins even during navigation; otherwise the point is
    // snapped to the route.
    const bool routeShown = lines && lines->ShowIng();
    // A direct placement ends a move still running along the route, which would pull the marker away.
    if (!navigating && !needMove && !routeShown) {
        engine::killTweensOf(transform());
        transform().setLocalPosition(p);
        release();
    } else if (needMove) {
        engine::killTweensOf(transform());
        transform().setLocalPosition(p);
        if (ModelDragEvent* pan = ModelDragEvent::I())
            pan->MoveTo(-p);
        release();
    } else {
        CalculateRoads(p, navigating);
    }
    if (TitleNameMgr* labels = TitleNameMgr::I())
        labels->CreateHeader(HeaderEnum::Arrow, {&transform()}, -1);
    HttpRequest::PostJson(this, HttpRequest::header(), UrlUtil::urlSendUserPosition(), uploadBody(*dx, *dy));
}

void PlayerControll::CalculateRoads(engine::Vector3 p, bool bShowIng) {
    LastJson json;
    bool needRethink = false;
    // s is the point moved onto the route, and json receives the segment it lies on.
    const engine::Vector3 s = RoadNodeUtil::getNearMoveIng(p, json, needRethink);
    offRoute = needRethink;
    engine::Vector3 target = s;
    const std::vector<engine::Transform*> roads = DrawLineManager::I() ? DrawLineManager::I()->roadTransforms()
                                                                       : std::vector<engine::Transform*>{};
    // vStart is used as an index into the current road nodes. A value kept from a longer route may
    // be out of range, and then the new point is accepted without comparison.
    const bool known = lastJson && lastJson->vStart >= 0 && static_cast<size_t>(lastJson->vStart) < roads.size();
    // With the last point on segment 3, 5 units from its start node, a new point on segment 2, or
    // on segment 3 at 4 units, is refused and the marker keeps its old target. One at 6 units or
    // on segment 4 is accepted and remembered.
    if (known && behindLast(*lastJson, json.vStart, s, roads[static_cast<size_t>(lastJson->vStart)]->localPosition()))
        target = lastJson->local;
    else
        lastJson = json;
    if (bShowIng && postionCom) {
        if (LineCreate* line = postionCom->lineOf(postionCom->lastState())) {
            for (const LineJson& run : line->lineJson()) {
                // Only a run that contains the whole segment counts: a run from 2 to 6 covers
                // segment 3 to 4 but not 6 to 7.
                if (run.iSTA > lastJson->vStart || run.iEND < lastJson->vEnd)
                    continue;
                // A run angle of 90 gives -90. postionCom turns there over one second, while the
                // marker takes the angle at once.
                const float a = -run.angle.z;
                tRot.pause();
                // The turn can outlast the marker, so the callback holds a handle and checks it
                // before clearing tRot.
                engine::Handle<PlayerControll> self = this;
                tRot = engine::localRotate(postionCom->transform(), {0, 0, a}, 1.0f)
                           .setEase(engine::Ease::Linear)
                           .onComplete([self] {
                               if (self)
                                   self->tRot = {};
                           });
                transform().setLocalEulerAngles({0, 0, a});
            }
        }
    }
    engine::localMove(transform(), target, 0.3f).setEase(engine::Ease::Linear);
    // While navigating, the map moves to the negated target with the marker's own duration and
    // easing, which keeps the view on the marker. With a route merely shown, only the marker
    // moves.
    if (bShowIng) {
        if (ModelDragEvent* pan = ModelDragEvent::I())
            pan->MoveToSmooth(-target, 0.3f, engine::Ease::Linear);
    }
    // Called once the moves have started; it does not wait for them to finish.
    release();
}
