/*
 * Handles a drag that reaches the map's edges and a tap on a place. Trigger events set the
 * LimitItem flags, and LimitModel::bEnd reads them to report where the pan root goes back to. A
 * tap runs through MouseDown::OnMouseUp, which looks the place up in MapUtil and hands it to the
 * listing callback, the pan root and the service.
 */
#include "mapview/MapGestures.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "engine/SceneInstance.h"
#include "map/MapUtil.h"
#include "mapview/MapManager.h"
#include "mapview/ModelDragEvent.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "platform/JsonRecord.h"
#include "ui/UIManager.h"

namespace {

// The place-view record, keys in this order.
struct LocalMoreInfo {
    std::string geoId;
    std::string regionUid;
    SG_JSON_FIELDS(LocalMoreInfo, geoId, regionUid)
};

}  // namespace

void LimitItem::OnTriggerEnter2D(engine::Collider2D& other) {
    if (other.gameObject().layer() == kPanLayer)
        bClick = true;
}

void LimitItem::OnTriggerExit2D(engine::Collider2D& other) {
    if (other.gameObject().layer() == kPanLayer)
        bClick = false;
}

LimitModel* LimitModel::I() {
    static engine::Handle<LimitModel> cache;
    return engine::sceneInstance(cache);
}

void LimitModel::Awake() {
    // The edges meet only the pan roots' markers.
    for (int layer = 0; layer < 32; ++layer) {
        // Both tests leave out the pair of layers 8 and 9, so the collision setting between edges
        // and pan markers stays as it was.
        if (layer != LimitItem::kPanLayer)
            scene().physics().setLayerCollision(kEdgeLayer, layer, false);
        if (layer != kEdgeLayer)
            scene().physics().setLayerCollision(LimitItem::kPanLayer, layer, false);
    }
}

bool LimitModel::bEnd(engine::Vector3& pos) const {
    pos = {0, 0, 0};
    // The two lists are paired by index, and entries without a partner are ignored. When two edges
    // are hit at once, the lower index decides the position.
    for (size_t k = 0; k < limitItems.size() && k < limitVecs.size(); ++k) {
        if (limitItems[k] && limitItems[k]->bClick) {
            pos = limitVecs[k];
            return true;
        }
    }
    return false;
}

std::string MouseDown::keyOf(const std::string& name) {
    // Only a trailing mark starts the removal: "A^1^" becomes "A1", while "A^1" stays as it is.
    if (name.empty() || name.back() != '^')
        return name;
    std::string key;
    for (char c : name)
        if (c != '^')
            key += c;
    return key;
}

void MouseDown::OnMouseUp() {
    ModelDragEvent* pan = ModelDragEvent::I();
    MapManager* map = MapManager::I();
    const engine::Input& input = scene().input();
    if ((pan && pan->bOnDrag) || (map && map->bLockMove) || MapUtil::bLineIng)
        return;
    if (input.touchCount() > 0 && input.isPointerOverUI(input.touch(0)))
        return;
    const std::string name = gameObject().name();
    const std::string key = keyOf(name);
    const std::optional<RegiUid> info = MapUtil::strNodeInfo(key);
    if (!info)
        return;
    if (onGetMoreInfo)
        onGetMoreInfo(std::to_string(info->mapId), info->bFunc);
    // The pan root gets the object's full name with its marks, whereas the lookup and the posted
    // record use the stripped key.
    if (pan) {
        pan->MoveTo(name);
        pan->DingWei(name);
    }
    auto* manager = orvane::tessalyframe::UI::UIManager::I();
    engine::GameObject* screen = manager ? manager->liveScreen("LocaltionScreen") : nullptr;
    auto* host = screen ? screen->getComponent<orvane::tessalyframe::UI::UIFrame>() : nullptr;
    if (host != nullptr) {
        LocalMoreInfo record;
        record.regionUid = key;
        HttpRequest::PostJson(host, HttpRequest::header(), UrlUtil::urlMoreLocalInfo(), record);
    }
}
