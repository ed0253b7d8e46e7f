/*
 * Keeps flat labels on the UI canvas over points of the 3D map and decides which of them show.
 * LabelFollow projects a target through the 3D camera, and the place labels add a text and a
 * collision box, so that overlapping labels of one floor hide one another by creation order.
 * TitleNameMgr creates those labels once a floor model has its anchors, switches them by floor,
 * and points the single position, start, end and arrow labels at their targets. Its LateUpdate
 * polls for new floors and for changes of the route pins.
 */
#include "mapview/MapLabels.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Physics2D.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/SceneInstance.h"
#include "map/MapUtil.h"
#include "mapview/MapManager.h"
#include "positioning/PlayerControll.h"
#include "toolkit/Font.h"

// ---- following ----------------------------------------------------------------------------------

bool LabelFollow::screenPoint(engine::Vector3& out) const {
    if (!mtfTarget || !camera3d)
        return false;
    out = camera3d->worldToScreenPoint(mtfTarget->position());
    // Requires the target to be in front of the near plane; a point behind the camera would
    // otherwise give a misleading screen place. out is written even when the result is false, and
    // LateUpdate then leaves the label where it was.
    return out.z > camera3d->nearClip;
}

void LabelFollow::LateUpdate() {
    engine::Vector3 s;
    if (!screenPoint(s))
        return;
    // The UI canvas maps screen pixels one to one, so the screen point is the label's place.
    transform().setPosition({s.x, s.y, 0});
}

// ---- place labels -------------------------------------------------------------------------------

void NodeNameTemplate::InitData(const ToShowJson& json, int idx, int floor, engine::Camera* camera) {
    _json = json;
    Idx = idx;
    Floor = floor;
    camera3d = camera;
    mtfTarget = json.tf;
    ShowName();
    // InitData can run again on the same label with new data; the flag keeps it from adding a
    // second refresh entry.
    if (!registered_) {
        // Refreshed when the place names come; a destroyed label's entry does nothing.
        registered_ = true;
        engine::Handle<NodeNameTemplate> self = this;
        MapUtil::allNodes.push_back([self] {
            if (self)
                self->ShowName();
        });
    }
}

// The record's own name is the fallback while the region has no id or its service name is still
// missing. Because allNodes runs this again later, the label can start with one text and change to
// the other.
void NodeNameTemplate::ShowName() {
    std::string text = _json.name;
    if (!_json.regenuid.empty()) {
        // The service's name of the region when it has come (looked up by the region id).
        const std::string named = MapUtil::strNodeName(_json.regenuid);
        if (!named.empty())
            text = named;
    }
    _content = text;
    showText();
}

void NodeNameTemplate::showText() {
    // _content keeps the text while the label is covered, so uncovering needs no new lookup. An
    // empty text hides the background too.
    const bool shown = covering_.empty() && !_content.empty();
    if (mtxtName != nullptr)
        mtxtName->setText(shown ? _content : std::string());
    if (mImgBack != nullptr)
        mImgBack->setEnabled(shown);
}

void NodeNameTemplate::RefreshCollider() {
    if (mtxtName == nullptr || boxCollider == nullptr)
        return;
    toolkit::Font& font = toolkit::FontLibrary::shared().get(mtxtName->font, mtxtName->fontSize);
    // Measures _content rather than the displayed text, which is blank while the label is covered.
    // The box thus keeps its full size and the overlap does not end just because the label was
    // hidden. A text measuring 60 gives a box 68 wide.
    const float width = static_cast<float>(font.measureUtf8(_content)) + 8;
    const float height = static_cast<float>(font.lineHeight());
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&transform()))
        rect->setSizeDelta({width, height});
    boxCollider->setSize({width, height});
}

NodeNameTemplate* NodeNameTemplate::laterLabel(engine::Collider2D& other) const {
    if (!other.gameObject().compareTag(kTag))
        return nullptr;
    auto* label = other.gameObject().getComponent<NodeNameTemplate>();
    // Only the lower index yields: when labels 3 and 7 of a floor overlap, label 3 receives 7 here
    // and hides, while label 7 receives null and stays visible.
    if (label == nullptr || label->Floor != Floor || Idx >= label->Idx)
        return nullptr;
    return label;
}

void NodeNameTemplate::OnTriggerEnter2D(engine::Collider2D& other) {
    if (const NodeNameTemplate* later = laterLabel(other)) {
        covering_.insert(later);
        showText();
    }
}

void NodeNameTemplate::OnTriggerExit2D(engine::Collider2D& other) {
    if (const NodeNameTemplate* later = laterLabel(other)) {
        // The text comes back only when no later label covers it any more.
        covering_.erase(later);
        showText();
    }
}

// ---- single labels ------------------------------------------------------------------------------

void ItemUpdate::InitData(engine::Transform* tf, engine::Camera* camera) {
    mtfTarget = tf;
    camera3d = camera;
}

void ItemArrow::InitData(engine::Transform* tf, engine::Camera* camera) {
    mtfTarget = tf;
    camera3d = camera;
}

void ItemArrow::takeHeading(float h) {
    dushu = h;
    // Small compass changes are held back so that the arrow does not jitter. With 90 held, a
    // heading of 105 changes only dushu, while 111 is taken and turns the arrow to -111 about z.
    if (std::fabs(tempdushu - h) > 20) {
        tempdushu = h;
        local = {0, 0, -h};
    }
}

void ItemArrow::FixedUpdate() {
    takeHeading(scene().input().compassHeading());
    engine::Vector3 euler = local;
    MapManager* map = MapManager::I();
    // While the map is locked, the target's own rotation is added to the held heading; otherwise
    // the heading alone turns the arrow.
    if (map != nullptr && map->bLockMove && mtfTarget)
        euler = euler + mtfTarget->localEulerAngles();
    transform().setEulerAngles(euler);
}

// ---- manager ------------------------------------------------------------------------------------

TitleNameMgr* TitleNameMgr::I() {
    static engine::Handle<TitleNameMgr> cache;
    return engine::sceneInstance(cache);
}

void TitleNameMgr::Awake() {
    // Labels meet only labels: their boxes are in screen pixels, the map's colliders in map units.
    for (int layer = 0; layer < 32; ++layer) {
        if (layer != kLabelLayer)
            scene().physics().setLayerCollision(kLabelLayer, layer, false);
    }
    // No floor root has index -2, so this hides every floor until a real one is chosen.
    SwitchFloor(-1);
    HideObj(HeaderEnum::Arrow);
    HideObj(HeaderEnum::Pos);
    HideObj(HeaderEnum::Dw);
}

void TitleNameMgr::CreateNames(int floor, const std::vector<ToShowJson>& tfs) {
    // Floors count from 1 and their roots from 0, so floor 1 uses floors[0]. Returning here leaves
    // dicAll without an entry, and createPendingFloors tries again on the next frame.
    if (floor < 1 || static_cast<size_t>(floor) > floors.size() || !floors[static_cast<size_t>(floor) - 1])
        return;
    std::vector<engine::Handle<NodeNameTemplate>> labels;
    for (size_t i = 0; i < tfs.size(); ++i) {
        engine::GameObject* o = mObjTemplate.instantiate(floors[static_cast<size_t>(floor) - 1].get());
        auto* label = o->getComponent<NodeNameTemplate>();
        if (label == nullptr)
            continue;
        // The position in tfs becomes Idx, so the order of the anchors decides which of two
        // overlapping labels stays visible.
        label->InitData(tfs[i], static_cast<int>(i), floor, camera_3d.get());
        labels.emplace_back(label);
    }
    dicAll[floor] = std::move(labels);
    // The floor may have been switched to before its labels existed; switching again sizes their
    // collision boxes.
    if (shownFloor_ == floor)
        SwitchFloor(floor);
}

void TitleNameMgr::SwitchFloor(int floor) {
    shownFloor_ = floor;
    for (size_t i = 0; i < floors.size(); ++i) {
        if (floors[i])
            floors[i]->gameObject().setActive(static_cast<int>(i) == floor - 1);
    }
    if (auto it = dicAll.find(floor); it != dicAll.end()) {
        for (auto& label : it->second)
            if (label)
                label->RefreshCollider();
    }
    // Hides the position label when another floor than its own is chosen. Returning to that floor
    // does not show it again here; CreateHeader does that.
    if (dingweiIdx != floor)
        HideObj(HeaderEnum::Dw);
}

// Dw and Arrow take the first transform; Pos takes the first as start and the second, if given, as
// end. An empty list changes nothing, and floor matters only for Dw.
void TitleNameMgr::CreateHeader(HeaderEnum kind, const std::vector<engine::Transform*>& tfs, int floor) {
    if (tfs.empty())
        return;
    switch (kind) {
        case HeaderEnum::Dw:
            if (itemDingwei) {
                itemDingwei->InitData(tfs[0], camera_3d.get());
                dingweiIdx = floor;
            }
            break;
        case HeaderEnum::Pos:
            if (itemStart)
                itemStart->InitData(tfs[0], camera_3d.get());
            if (itemEnd && tfs.size() > 1)
                itemEnd->InitData(tfs[1], camera_3d.get());
            break;
        case HeaderEnum::Arrow:
            if (itemArrow)
                itemArrow->InitData(tfs[0], camera_3d.get());
            break;
    }
    ShowObj(kind);
}

void TitleNameMgr::setShown(HeaderEnum kind, bool shown) {
    auto set = [shown](engine::Component* c) {
        if (c)
            c->gameObject().setActive(shown);
    };
    switch (kind) {
        case HeaderEnum::Dw:
            set(itemDingwei.get());
            break;
        case HeaderEnum::Pos:
            set(itemStart.get());
            set(itemEnd.get());
            break;
        case HeaderEnum::Arrow:
            set(itemArrow.get());
            break;
    }
}

void TitleNameMgr::createPendingFloors() {
    MapManager* map = MapManager::I();
    if (map == nullptr)
        return;
    for (auto& [floor, model] : map->dicObjModel) {
        // An entry in dicAll marks a floor as done, even with an empty label list, so its labels
        // are built once. A floor whose anchors are not filled yet is skipped and looked at again
        // on the next frame.
        if (!model || dicAll.count(floor))
            continue;
        PostionCompare* compare = model->getComponentInChildren<PostionCompare>(true);
        // A floor model fills its anchors when it is first shown.
        if (compare != nullptr && compare->bCreate)
            CreateNames(floor, compare->labelAnchors);
    }
}

void TitleNameMgr::followPins() {
    // The route's start and end labels stand over the shown marker's pins while those are shown.
    PlayerControll* marker = PlayerControll::I();
    engine::Transform* start = marker ? marker->mTfStart.get() : nullptr;
    engine::Transform* end = marker ? marker->mTfEnd.get() : nullptr;
    const bool pins = start && end && marker->floorModelActive() && start->gameObject().activeInHierarchy() &&
                      end->gameObject().activeInHierarchy();
    // This runs every frame, so the labels are set up again only when the start label has no
    // target, follows another pin or is hidden. Pos ignores the floor argument, hence -1.
    if (pins && (!itemStart || itemStart->mtfTarget.get() != start || !itemStart->gameObject().activeSelf()))
        CreateHeader(HeaderEnum::Pos, {start, end}, -1);
    else if (!pins && itemStart && itemStart->gameObject().activeSelf())
        HideObj(HeaderEnum::Pos);
}

void TitleNameMgr::LateUpdate() {
    createPendingFloors();
    followPins();
    // The label root follows the visibility of the 3D world, and setActive is called only when the
    // two differ.
    if (mObjLabels && mObjWorld) {
        const bool shown = mObjWorld->activeInHierarchy();
        if (mObjLabels->activeSelf() != shown)
            mObjLabels->setActive(shown);
    }
}
