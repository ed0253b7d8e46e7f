// The registry of road nodes per floor and the queries over it: keys, start node, snapping.
#include <algorithm>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/RunState.h"
#include "map/MapUtil.h"
#include "map/MathTool.h"
#include "positioning/PlayerControll.h"
#include "route/DrawLineManager.h"
#include "route/RoadNodeUtil.h"
#include "route/RouteGeometry.h"

namespace {

// One floor's nodes with two indexes into `nodes`. Both maps store positions, so whatever removes
// an entry from the list must call reindex() afterwards.
struct FloorNodes {
    int floor = 0;
    std::vector<engine::Handle<RoadNode>> nodes;
    std::unordered_map<std::string, size_t> byName;       // first node of each id
    std::unordered_map<const RoadNode*, size_t> byNode;  // each node's index, for the once-only check
    // Set by registerNode and cleared by graph(), so a batch of registrations costs one rebuild,
    // at the next query.
    bool graphStale = true;
    NavigationUtil::Graph graph;

    // Indexes the list again after dead nodes left it.
    void reindex() {
        // Dereferences every handle, so dead ones must be erased first. With ids A, B, A and the
        // first node gone, A now maps to index 1.
        byName.clear();
        byNode.clear();
        for (size_t i = 0; i < nodes.size(); ++i) {
            byName.emplace(nodes[i]->strNodeName(), i);
            byNode.emplace(nodes[i].get(), i);
        }
    }
};

// A function-local static is built on first use, whatever the order in which files initialise. The
// vector's order is the order floors() reports.
std::vector<FloorNodes>& registry() {
    static std::vector<FloorNodes> floors;
    return floors;
}

// The pointer leads into the registry vector: adding a floor may move the entries, and reset()
// destroys them, so don't keep it across either.
FloorNodes* floorNodes(int floor) {
    for (FloorNodes& f : registry()) {
        if (f.floor == floor)
            return &f;
    }
    return nullptr;
}

// The call matters here rather than the bool: initialising the constant hands reset to the engine.
const bool kForgetsWithTheRun = engine::addRunStateReset(&RoadNodeUtil::reset);

constexpr float kStartReach = 3.0f;
constexpr float kCandidateReach = 500.0f;

}  // namespace

void RoadNodeUtil::registerNode(RoadNode* node) {
    FloorNodes* f = floorNodes(node->Floor());
    if (!f) {
        // The push may reallocate the vector, hence the fresh pointer from back() below.
        registry().push_back(FloorNodes{node->Floor(), {}, {}, {}, true, {}});
        f = &registry().back();
    }
    // A hit counts only while that entry still holds this node: a new node may reuse a dead one's address.
    auto [it, added] = f->byNode.try_emplace(node, f->nodes.size());
    if (!added) {
        if (f->nodes[it->second].get() == node)
            return;
        // Say three entries exist and the node at index 1 died. A new node at its address finds
        // index 1 with a handle that no longer matches, so the index becomes 3, where the node is
        // appended below.
        it->second = f->nodes.size();
    }
    // The current size is the index the node is about to get, so this must run before the append.
    // For a repeated id, emplace leaves the earlier index in place.
    f->byName.emplace(node->strNodeName(), f->nodes.size());
    f->nodes.emplace_back(node);
    f->graphStale = true;
}

std::vector<RoadNode*> RoadNodeUtil::nodes(int floor) {
    std::vector<RoadNode*> out;
    if (FloorNodes* f = floorNodes(floor)) {
        out.reserve(f->nodes.size());
        for (const auto& h : f->nodes) {
            if (RoadNode* n = h.get())
                out.push_back(n);
        }
    }
    return out;
}

std::vector<int> RoadNodeUtil::floors() {
    std::vector<int> out;
    for (const FloorNodes& f : registry())
        out.push_back(f.floor);
    return out;
}

// The pointers lead into the RoadNode components themselves and are valid only as long as those
// live.
std::vector<const NavigationUtil::Node*> RoadNodeUtil::nodeList(int floor) {
    std::vector<const NavigationUtil::Node*> out;
    for (RoadNode* n : nodes(floor))
        out.push_back(&n->node());
    return out;
}

// Compiles lazily. The reference points into the registry entry: a later rebuild changes the graph
// behind it, and registering a new floor or calling reset() can leave it dangling.
const NavigationUtil::Graph& RoadNodeUtil::graph(int floor) {
    static const NavigationUtil::Graph empty;
    FloorNodes* f = floorNodes(floor);
    if (!f)
        return empty;
    // A destroyed node leaves the list, so the compiled graph must follow.
    bool lost = std::any_of(f->nodes.begin(), f->nodes.end(), [](const auto& h) { return !h; });
    if (f->graphStale || lost) {
        if (lost) {
            std::erase_if(f->nodes, [](const auto& h) { return !h; });
            // Erasing shifted the later nodes down, so the stored positions must be rebuilt before
            // the next lookup by name.
            f->reindex();
        }
        f->graph = NavigationUtil::Graph(nodeList(floor));
        f->graphStale = false;
    }
    return f->graph;
}

RoadNode* RoadNodeUtil::nodeByName(std::string_view name, int floor) {
    FloorNodes* f = floorNodes(floor);
    if (!f)
        return nullptr;
    auto it = f->byName.find(std::string(name));
    // Dead nodes stay listed until graph() prunes them, so an indexed entry may hold an empty
    // handle; the checks below cover that.
    if (it == f->byName.end() || it->second >= f->nodes.size())
        return nullptr;
    RoadNode* n = f->nodes[it->second].get();
    return n && n->strNodeName() == name ? n : nullptr;
}

engine::Transform* RoadNodeUtil::getTfByName(std::string_view name, int floor) {
    // The indexed lookup goes by id, while the caller asks for an object name, so a hit counts
    // only when the two agree.
    if (RoadNode* n = nodeByName(name, floor); n && n->gameObject().name() == name)
        return &n->transform();
    // The object was renamed after registration: fall back to the object names.
    for (RoadNode* n : nodes(floor)) {
        if (n->gameObject().name() == name)
            return &n->transform();
    }
    return nullptr;
}

RoadNode* RoadNodeUtil::findTarget(std::string_view key, int floor) {
    for (RoadNode* n : nodes(floor)) {
        if (n->isThisNode(key))
            return n;
    }
    return nullptr;
}

int RoadNodeUtil::getBookFloor(std::string_view book) {
    int found = -1;
    for (int floor : floors()) {
        // There is no early exit, so a later floor overwrites an earlier one: with floors
        // registered as 2, 1, 3 and matches on 2 and 1, the result is 1.
        if (findTarget(book, floor))
            found = floor;
    }
    return found;
}

std::vector<ResultNearRoad> RoadNodeUtil::getNearRoad(const engine::Transform& transform, int floor) {
    std::vector<ResultNearRoad> out;
    const engine::Vector3 at = transform.position();
    // Nodes share their parent: its world matrix is computed once, not once per node.
    engine::Transform* parent = nullptr;
    engine::Matrix4 parentToWorld = engine::Matrix4::identity();
    for (RoadNode* n : nodes(floor)) {
        engine::Transform& t = n->transform();
        // The matrix is recomputed when the parent changes. A node without a parent gets the
        // identity, so its local position serves as its world position.
        if (t.parent() != parent || !parent) {
            parent = t.parent();
            parentToWorld = parent ? parent->localToWorldMatrix() : engine::Matrix4::identity();
        }
        float d = engine::Vector3::distance(parentToWorld.multiplyPoint3x4(t.localPosition()), at);
        if (d <= kStartReach)
            out.push_back({n, d});
    }
    return out;
}

std::vector<RoadNode*> RoadNodeUtil::getNearPosition(const engine::Transform& transform, int floor) {
    std::vector<RoadNode*> out;
    // Compares local positions, unlike getNearRoad, so the distance is meaningful when `transform`
    // and the nodes share a parent space.
    const engine::Vector3 at = transform.localPosition();
    for (RoadNode* n : nodes(floor)) {
        if (engine::Vector3::distance(n->transform().localPosition(), at) <= kCandidateReach &&
            n->offeredAsStart()) {
            out.push_back(n);
        }
    }
    return out;
}

RoadNode* RoadNodeUtil::GetRoadNode(bool /*withCollider*/) {
    PlayerControll* marker = PlayerControll::I();
    if (!marker)
        return nullptr;
    // Candidates come from the floor in MapUtil::nowFloor, whereas nearRoad takes its obstacles
    // from the marker's own floor.
    std::vector<ResultNearRoad> c = getNearRoad(marker->transform(), MapUtil::nowFloor);
    // Equal distances keep creation order.
    std::stable_sort(c.begin(), c.end(), [](const auto& a, const auto& b) { return a.dis < b.dis; });
    // nearRoad falls back to front(), which is undefined on an empty vector.
    if (c.empty())
        return nullptr;
    // Sorting makes the first clear candidate the nearest one. Distances 2.5, 0.8 and 1.4 become
    // 0.8, 1.4, 2.5; if the line to 0.8 is blocked, the node at 1.4 wins, and if all are blocked,
    // 0.8 does.
    return nearRoad(c).roadNode;
}

ResultNearRoad RoadNodeUtil::nearRoad(const std::vector<ResultNearRoad>& candidates) {
    PlayerControll* marker = PlayerControll::I();
    std::vector<std::vector<engine::Vector3>> outlines;
    // Without a marker the outlines stay empty, nothing counts as blocked and the first candidate
    // is returned.
    if (marker) {
        for (const ObstacleJson& o : MapUtil::getObstacles(marker->floor)) {
            std::vector<engine::Vector3> outline;
            outline.reserve(o.obstacles.size());
            for (const ObstacleItem& corner : o.obstacles)
                outline.push_back(marker->GetVector(corner));
            outlines.push_back(std::move(outline));
        }
    }
    const engine::Vector3 from = marker ? marker->transform().localPosition() : engine::Vector3{};
    for (const ResultNearRoad& c : candidates) {
        const engine::Vector3 at = c.roadNode->transform().localPosition();
        // IsLink for every outline, with the marker looked up once.
        bool blocked = std::any_of(outlines.begin(), outlines.end(), [&](const auto& outline) {
            return MathTool::IsIntersectionPolygon(from, at, outline);
        });
        if (!blocked)
            return c;
    }
    return candidates.front();
}

bool RoadNodeUtil::IsLink(engine::Vector3 vector, const std::vector<engine::Vector3>& vvv) {
    PlayerControll* marker = PlayerControll::I();
    if (!marker)
        return false;
    return MathTool::IsIntersectionPolygon(marker->transform().localPosition(), vector, vvv);
}

namespace {

// Local positions of the drawn road's transforms, in drawing order. The list is empty without a
// route manager, and points to be snapped must be in the same local space.
std::vector<engine::Vector3> drawnRoutePoints() {
    std::vector<engine::Vector3> points;
    if (DrawLineManager* manager = DrawLineManager::I()) {
        for (engine::Transform* t : manager->roadTransforms())
            points.push_back(t->localPosition());
    }
    return points;
}

}  // namespace

engine::Vector3 RoadNodeUtil::getNearMoveIng(engine::Vector3 vector, LastJson& lastJson, bool& needRethink) {
    routegeo::Snap snap = routegeo::snapToRoute(drawnRoutePoints(), vector);
    // Overwrites the caller's value on each call with the matched segment's two ends and the
    // snapped point.
    lastJson = LastJson{snap.vStart, snap.vEnd, snap.local};
    needRethink = snap.needRethink;
    return snap.local;
}

engine::Vector3 RoadNodeUtil::RecentlyV3(engine::Vector3 _v, bool& needRethink) {
    return routegeo::nearestRoutePoint(drawnRoutePoints(), _v, needRethink);
}

float RoadNodeUtil::GetAngle(engine::Vector3 a, engine::Vector3 b) {
    return routegeo::directionAngle(a, b);
}

void RoadNodeUtil::reset() {
    // Live nodes are dropped too, and stay unknown to the queries until registerNode is called for
    // them again.
    registry().clear();
    navJson.reset();
    endName.clear();
    isBook = false;
    endLocalName.clear();
    startLocalName.clear();
    isShowIng = false;
    stateIdx = 0;
    mTfRoads.clear();
}
