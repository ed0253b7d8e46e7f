#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "map/MapJson.h"
#include "positioning/LastJson.h"

class PostionCompare;

// The visitor's marker on one floor model, with that floor's route start and end pins.
//
// Each floor model carries one marker (model / pan root / map root / marker); the map root carries the
// floor's PostionCompare, and the floor builder gives the marker its model.
class PlayerControll : public engine::Component {
public:
    PlayerControll();

    // The marker of the floor model now shown: the first whose floor model is active. When none
    // qualifies the last one found is returned, or none when it is gone.
    static PlayerControll* I();
    // Every marker in the scene, shown or not.
    static std::vector<PlayerControll*> All();
    // The marker of `floor`, or none.
    static PlayerControll* IF(int floor);
    // Forgets the cached marker (tests start from a fresh scene).
    static void resetForTests();

    int userFloor() const { return floor; }
    // Scene position of an obstacle corner, in this floor's local scene coordinates.
    engine::Vector3 GetVector(const ObstacleItem& item) const;

    // Shows the pins just above the first and last node of the shown route, in the floor plane.
    void SetStartAndEnd(engine::Vector3 vstart, engine::Vector3 vend, bool is3d);
    void HideStartAndEnd();

    // Places the marker for a received position (survey texts): records them as the controller's
    // last position, then, when this floor is shown and is the visitor's, shows the marker there
    // (or on the drawn route), centres the view when needMove, and uploads the position. The
    // positioning bridge is released on every path. Defined with the map tab (mapview/).
    void updateLocal(const std::string& x, const std::string& y, bool needMove);
    // Hides the marker (scale 0).
    void HideArrow();
    // Stops the map's turning and resets the marker's and the floor map's rotation.
    void End();
    // Stands the pins up against the 3D view's tilt (or lays them flat in 2D), over the tilt's time.
    void updateArrow();
    // Whether the marker is shown (scale above 0).
    bool arrowShown() const;

    // Whether the floor model that carries this marker is active.
    bool floorModelActive() const;

    // Scene settings.
    int floor = 0;
    engine::Handle<engine::GameObject> floorModel;  // the floor model's root, activated to show the floor
    engine::Handle<PostionCompare> postionCom;
    engine::Handle<engine::Transform> mTfStart;
    engine::Handle<engine::Transform> mTfEnd;

    // The last accepted position on the drawn route; none until the first one, and again whenever a
    // new route is drawn (so a new route is not compared with the end of the previous one).
    std::optional<LastJson> lastJson;
    // The last position followed along the drawn route lay more than 3.0 from it.
    bool offRoute = false;
    // The floor map's running rotation during navigation, if any.
    engine::TweenHandle tRot;

    static constexpr float kShownScale = 0.5f;

private:
    void CalculateRoads(engine::Vector3 p, bool bShowIng);

    static inline engine::Handle<PlayerControll> cached_;
    // Every marker ever made, so lookups need not walk the whole scene; dead ones are dropped.
    static inline std::vector<engine::Handle<PlayerControll>> made_;
};
