/*
 * Populates one floor from its map records and manages the route line objects drawn on it. Start
 * calibrates first because placing the records converts map coordinates through the shared
 * calibration; nodes, buttons and label anchors follow only if that succeeds. DrawLine has the
 * route points merged into straight runs, and CreateItem hands those to a new line object. Line
 * objects, their LineCreate components and the points they were drawn for are stored per
 * LocalState, so a kind's line can be hidden, shown again or rebuilt while the others are kept.
 */
#include "route/PostionCompare.h"


#include "engine/Collider2D.h"
#include "map/MapUtil.h"
#include "platform/Log.h"
#include "route/RoadNode.h"
#include "route/RouteGeometry.h"

namespace {

engine::Vector3 localOf(const engine::Handle<engine::Transform>& t) {
    return t ? t->localPosition() : engine::Vector3{};
}

// Instantiates a template under `parent` keeping its local placement, rotation none, scale 1.
engine::GameObject* place(const engine::Template& tmpl, engine::Transform* parent) {
    engine::GameObject* object = tmpl.instantiate(parent);
    object->transform().setParent(parent, false);
    object->transform().setLocalRotation(engine::Quaternion::identity());
    object->transform().setLocalScale(engine::Vector3::one());
    return object;
}

}  // namespace

void PostionCompare::Start() {
    InitMKT();
    if (!calibrated)
        return;
    CreateNodes(floor);
    CreateBtns(floor);
    CreateWenZi(floor);
}

void PostionCompare::InitMKT() {
    try {
        // The calibration is computed before setShared is entered, so a failed computation leaves
        // the previous shared one in place.
        Calibration::setShared(Calibration::InitMKT(localstr_1, localOf(transform_1), localstr_2,
                                                    localOf(transform_2), map_1, localOf(tf_1), map_2,
                                                    localOf(tf_2)));
        calibrated = true;
    } catch (const CalibrationError& e) {
        populationFaults.push_back("floor " + std::to_string(floor) + ": calibration: " + e.what() +
                                   "; the floor is not populated");
        platform::Log::error(populationFaults.back());
        calibrated = false;
    }
}

engine::Vector3 PostionCompare::getWorldPointDec(const platform::Decimal& _x,
                                                 const platform::Decimal& _y) const {
    // Conversions read the shared calibration, not a copy kept by this floor, so it has to be set
    // before they are used.
    return Calibration::shared().getWorldPointDec(_x, _y);
}

engine::Vector3 PostionCompare::getMapWorldPoint(const ObstacleItem& mkt) const {
    return Calibration::shared().getMapWorldPoint(mkt);
}

std::string PostionCompare::getDecimalPos(engine::Vector3 vector) const {
    return Calibration::shared().getDecimalPos(vector);
}

engine::Vector3 PostionCompare::getMousePos(const std::string& name) const {
    auto it = dicPos.find(name);
    // The fallback is also a valid position, so a caller cannot tell an unknown name from a button
    // at the origin.
    return it == dicPos.end() ? engine::Vector3{} : it->second;
}

void PostionCompare::CreateNodes(int floorNumber) {
    if (bCreate)
        return;
    // Set before the template check, so creation is attempted once per component even when the
    // template or parent is missing.
    bCreate = true;
    if (!mObjItem || !mTfGrid)
        return;
    // The second record of a name becomes name + "*" in the data itself, each just before its node is
    // made (earlier nodes weigh their links with the names as they were); both answer to the name.
    MapUtil::markDuplicateNames(floorNumber, [&](std::size_t i, const PointJson& r) {
        engine::GameObject* object = place(mObjItem, mTfGrid.get());
        object->setActive(true);
        object->setName(r.name);
        RoadNode* node = object->addComponent<RoadNode>();
        node->Init(r, static_cast<int>(i));
        if (!node->keyFault().empty())
            populationFaults.push_back(node->keyFault());
        object->transform().setLocalPosition(getMapWorldPoint({r.x, r.y}));
    });
}

void PostionCompare::CreateBtns(int floorNumber) {
    dicPos.clear();
    if (!mObjItemBtn || !mTfGridBtn)
        return;
    for (const ObstacleBtnJson& b : MapUtil::getBtnObstacles(floorNumber)) {
        engine::GameObject* object = place(mObjItemBtn, mTfGridBtn.get());
        object->setActive(true);
        engine::Vector3 p = getMapWorldPoint({b.x, b.y});
        // A repeated regenuid gets "^" appended, so getMousePos keeps finding the first button
        // under the plain id.
        std::string key = dicPos.count(b.regenuid) ? b.regenuid + "^" : b.regenuid;
        dicPos[key] = p;
        object->transform().setLocalPosition(p);
        object->setName(key);
        std::vector<engine::Vector2> outline;
        outline.reserve(b.obstacles.size());
        for (const ObstacleItem& corner : b.obstacles) {
            // Corners become offsets from the button: with p at (2, 1), a corner at (3, 1.5) gives
            // (1, 0.5). place left the rotation at identity and the scale at 1, so the offsets
            // need no further conversion.
            engine::Vector3 c = getMapWorldPoint(corner) - p;
            outline.push_back({c.x, c.y});
        }
        if (auto* collider = object->getComponent<engine::PolygonCollider2D>())
            collider->setPath(std::move(outline));
    }
}

void PostionCompare::CreateWenZi(int floorNumber) {
    labelAnchors.clear();
    if (!mObjItemWen || !mTfGridWen)
        return;
    for (const TextShowJson& w : MapUtil::getWenObstacles(floorNumber)) {
        // Records without a name get neither an object nor an anchor.
        if (w.name.empty())
            continue;
        engine::GameObject* object = mObjItemWen.instantiate(mTfGridWen.get());
        object->transform().setParent(mTfGridWen.get(), false);
        object->transform().setLocalRotation(engine::Quaternion::identity());
        object->transform().setLocalScale({0.019f, 0.019f, 0.019f});
        object->transform().setLocalPosition(getMapWorldPoint({w.x, w.y}));
        object->setName(w.regenuid);
        labelAnchors.push_back({w.regenuid, w.name, &object->transform()});
    }
}

LineCreate* PostionCompare::lineOf(LocalState kind) const {
    auto it = mObjLineDic.find(kind);
    return it == mObjLineDic.end() ? nullptr : it->second.get();
}

void PostionCompare::DrawLine(const std::vector<engine::Transform*>& transforms, LocalState localState) {
    lastLocalState = localState;
    std::vector<engine::Vector3> points;
    points.reserve(transforms.size());
    for (engine::Transform* t : transforms)
        points.push_back(t->localPosition());

    auto existing = mObjLineClone.find(localState);
    // Points are compared only when this kind's object still exists, so a destroyed line is
    // rebuilt even for an unchanged route.
    if (existing != mObjLineClone.end() && existing->second) {
        if (linePoints_[localState] == points) {
            for (auto& [kind, object] : mObjLineClone) {
                if (object)
                    object->setActive(kind == localState);
            }
            return;
        }
        // A different piece of the same kind: the old line goes, the new one is built.
        existing->second->setActive(false);
        existing->second->destroy();
    }
    for (auto& [kind, object] : mObjLineClone) {
        if (object)
            object->setActive(false);
    }
    // CreateItem returns early without a template or parent; clearing the entries first keeps them
    // from referring to the old line in that case.
    mObjLineClone[localState] = nullptr;
    mObjLineDic[localState] = nullptr;
    linePoints_[localState] = points;
    CreateItem(routegeo::mergeRuns(points), localState);
}

void PostionCompare::CreateItem(const std::vector<LineJson>& _line, LocalState localState) {
    if (!mObjLine || !mTfLine)
        return;
    engine::GameObject* object = mObjLine.instantiate(mTfLine.get());
    object->transform().setParent(mTfLine.get(), false);
    mObjLineClone[localState] = object;
    object->setActive(true);
    LineCreate* line = object->getComponent<LineCreate>();
    if (line)
        line->Create(_line);
    object->setName(localStateName(localState));
    // line is null when the template has no LineCreate, and lineOf then returns none.
    mObjLineDic[localState] = line;
}

void PostionCompare::Show() {
    auto it = mObjLineClone.find(lastLocalState);
    if (it != mObjLineClone.end() && it->second)
        it->second->setActive(true);
}

// Only deactivates: the object and its recorded points stay, so the next DrawLine of the same kind
// and points just reactivates it.
void PostionCompare::Hide() {
    auto it = mObjLineClone.find(lastLocalState);
    if (it != mObjLineClone.end() && it->second)
        it->second->setActive(false);
}

void PostionCompare::End() {
    for (auto& [kind, object] : mObjLineClone) {
        if (object)
            object->destroy();
    }
    // The three maps are emptied together, so the next DrawLine finds no stored line and builds a
    // new one.
    mObjLineClone.clear();
    mObjLineDic.clear();
    linePoints_.clear();
}
