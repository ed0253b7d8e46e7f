#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "map/MapEnums.h"
#include "positioning/LastJson.h"
#include "route/RoadNode.h"
#include "route/RouteOutcome.h"
#include "route/planner/NavigationUtil.h"

// A start-node candidate and its distance from the visitor.
struct ResultNearRoad {
    RoadNode* roadNode = nullptr;
    float dis = 0;
};

// The planning target: the target's floor (-1 when a shelf code is on no floor) and key.
struct NavJson {
    int floor = 0;
    std::string uid;
};

// Key of the store of drawn pieces: floor and kind, compared by value.
struct RoadJson {
    int floor = 0;
    LocalState local = LocalState::Normal;
    auto operator<=>(const RoadJson&) const = default;
};

using RoutePiece = std::vector<engine::Transform*>;

// Registry of every floor's road nodes, the queries over them (key lookup, start node, snapping) and
// route building across floors with the route state the screens share. No instances; reset() for tests.
class RoadNodeUtil {
public:
    RoadNodeUtil() = delete;

    // ---- Registry -----------------------------------------------------------------------------------
    // Adds a node to its floor (once); a floor seen for the first time goes to the end of floors().
    static void registerNode(RoadNode* node);
    // The floor's live nodes in creation order (empty for an unknown floor).
    static std::vector<RoadNode*> nodes(int floor);
    // Floors in the order their first node registered.
    static std::vector<int> floors();
    // The floor's planner nodes in creation order.
    static std::vector<const NavigationUtil::Node*> nodeList(int floor);
    // The floor's planner graph, compiled once and rebuilt when a node joins the floor.
    static const NavigationUtil::Graph& graph(int floor);
    // The node of `floor` whose id is `name`, or none.
    static RoadNode* nodeByName(std::string_view name, int floor);
    // The transform of the node of `floor` whose scene object is named `name`, or none.
    static engine::Transform* getTfByName(std::string_view name, int floor);
    // The first node of `floor`, in creation order, that answers to `key`, or none.
    static RoadNode* findTarget(std::string_view key, int floor);

    // The floor holding a node that answers to the shelf code (the last such floor in registration
    // order), or -1.
    static int getBookFloor(std::string_view book);

    // ---- Start node ---------------------------------------------------------------------------------
    // The floor's nodes within 3.0 (world distance) of `transform`, in creation order.
    static std::vector<ResultNearRoad> getNearRoad(const engine::Transform& transform, int floor);
    // The floor's non-walkway nodes within 500.0 (local distance) of `transform`.
    static std::vector<RoadNode*> getNearPosition(const engine::Transform& transform, int floor);
    // The route start next to the visitor's marker: the nearest node within reach whose straight line
    // from the marker crosses no obstacle (the nearest when all are blocked); none when none is in
    // reach or no marker is shown. `withCollider` is not used.
    static RoadNode* GetRoadNode(bool withCollider = false);
    // The first candidate whose line from the marker is clear of every obstacle of the marker's floor,
    // else the first. `nodes` must not be empty.
    static ResultNearRoad nearRoad(const std::vector<ResultNearRoad>& nodes);
    // Whether the straight line from the marker's local position to `vector` crosses the outline.
    static bool IsLink(engine::Vector3 vector, const std::vector<engine::Vector3>& vvv);

    // ---- Snapping onto the drawn route --------------------------------------------------------------
    // The point of the drawn route (DrawLineManager's roads) nearest to `vector`, with a fresh
    // LastJson for it; needRethink tells that it lies more than 3.0 from the route.
    static engine::Vector3 getNearMoveIng(engine::Vector3 vector, LastJson& lastJson, bool& needRethink);
    // The drawn route's point nearest to `_v`, the last point excepted.
    static engine::Vector3 RecentlyV3(engine::Vector3 _v, bool& needRethink);
    // Direction angle in degrees from a to b (0 = +y, 270 = +x).
    static float GetAngle(engine::Vector3 a, engine::Vector3 b);

    // ---- Route building -----------------------------------------------------------------------------
    // Plans between two node ids of one floor: the transforms of the ids before `endName`; an empty
    // list when start and end are the same node; none when the planner reaches no path or an id has
    // no transform. Throws NavigationUtil::PlanError for a start that is not on the floor.
    static std::optional<RoutePiece> getPath(std::string_view startName, std::string_view endName, int floor);
    // Plans one piece towards `endName` on `floor` (see the route building rules); tsEnd receives the
    // piece's last node, which the returned list does not hold. None: no route.
    static std::optional<RoutePiece> getPathNomal(std::string_view startName, std::string_view endName,
                                                  int floor, LocalState localState, RoadNode*& tsEnd,
                                                  bool bThis);
    // The stair or elevator node of `floor` that leads to `targetFloor`, nearest to the visitor (the
    // elevator unless it is at least 5.0 farther than the stairs); "" and none when there is none.
    static std::string getTragetName(int floor, int targetFloor, LocalState localState, RoadNode*& tf);
    // Plans and draws the piece for navJson: from the visitor's position (empty startName) or from
    // the node startName on the target floor. The outcome also goes to the route manager's listeners.
    static RouteOutcome DrawLine(const RouteRequest& request);
    // The same with the request's values by position.
    static RouteOutcome DrawLine(std::string_view _endName, LocalState localState, std::string_view _startName,
                                 bool _isBook, bool bUpdate, bool showUI);
    // Draws the piece of a floor that has just been displayed; `floor` only names the store key and
    // withCollider is passed on as showUI.
    static RouteOutcome ShowLine(int floor, std::string_view _endName, LocalState localState,
                                 std::string_view _startName, bool _isBook, bool bUpdate, bool withCollider);
    // Forgets the route state (navJson, stateIdx and the target floor stay).
    static void Clear();

    // ---- Route state --------------------------------------------------------------------------------
    static inline std::optional<NavJson> navJson;
    static inline std::string endName;
    static inline bool isBook = false;
    static inline std::string endLocalName;
    static inline std::string startLocalName;
    static inline bool isShowIng = false;
    static inline int stateIdx = 0;
    static inline std::map<RoadJson, std::vector<engine::Handle<engine::Transform>>> mTfRoads;

    // Text of the toast shown when a route cannot be planned.
    static constexpr const char* kPlanFailed = "路径规划失败";

    // Forgets every node and the route state (tests start from a fresh scene).
    static void reset();
};
