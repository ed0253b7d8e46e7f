/*
 * Creates the floor models, asks the service for the place list and decides which floor is
 * displayed. Awake builds the models and posts the request; the reply fills the shared MapUtil
 * tables and then runs the refresh callbacks registered there. setFloor records a new floor and
 * SwicthFloor does not, but both display it through showFloor, which also brings the marker into
 * line with it. setMapEnum leaves the displayed floor alone and only turns the parent node and the
 * marker's pins.
 */
#include "mapview/MapManager.h"

#include <charconv>

#include "map/MapUtil.h"
#include "mapview/MapLabels.h"
#include "mapview/ThreePointUI.h"
#include "net/HttpRequest.h"
#include "net/ResponseJson.h"
#include "net/UrlUtil.h"
#include "platform/JsonRecord.h"
#include "platform/Log.h"
#include "positioning/PlayerControll.h"
#include "route/DrawLineManager.h"
#include "route/PostionCompare.h"
#include "engine/SceneInstance.h"

namespace {

struct MapCategoryJson {
    int64_t id = 0;
    std::string name;
    std::string type;
    SG_JSON_FIELDS(MapCategoryJson, id, name, type)
};

struct LocalAllItem {
    int64_t id = 0;
    std::string name;
    std::string img;
    std::string regionUid;
    std::string floor;
    MapCategoryJson mapCategory;
    SG_JSON_FIELDS(LocalAllItem, id, name, img, regionUid, floor, mapCategory)
};

struct LocalAllResp : ResponseJson {
    std::vector<LocalAllItem> data;
    SG_JSON_FIELDS(LocalAllResp, code, msg, data)
};

}  // namespace

MapManager* MapManager::I() {
    return engine::sceneInstance(cached_);
}

void MapManager::Awake() {
    // Each floor model under the tilt node, at its origin, in floor order.
    for (size_t k = 1; k <= mObjTemp_uis.size() && k <= mObjTemp_models.size(); ++k) {
        // Keys are floor numbers and start at 1, list entries at 0. The shorter list sets the
        // number of models: with 3 models and 5 views, floors 4 and 5 have no model and showFloor
        // falls back to a view.
        engine::GameObject* model = mObjTemp_models[k - 1].instantiate(mtfGrid.get());
        model->transform().setLocalPosition({0, 0, 0});
        dicObjModel[static_cast<int>(k)] = model;
    }
    AdNodeNames();
}

std::string MapManager::placeListBody() {
    return std::string("{") + "\"categoryType\":\"" + "ALL" + "\"," + "\"name\":\"\"}";
}

// Entries already in the tables keep their values, so a repeated region changes nothing. A reply
// without items leaves the tables as they are but still runs the callbacks.
void MapManager::takePlaceList(const std::string& replyText) {
    const LocalAllResp resp = platform::readJson<LocalAllResp>(replyText);
    for (const LocalAllItem& item : resp.data) {
        MapUtil::dicNodeNames.try_emplace(item.regionUid, item.name);
        RegiUid info;
        info.floor = getFloor(item.floor);
        info.urlImg = item.img;
        info.name = item.name;
        info.bFunc = true;
        info.mapId = static_cast<int>(item.id);
        MapUtil::dicNodesInfo.try_emplace(item.regionUid, info);
        regionCategory.try_emplace(item.regionUid, item.mapCategory.type);
    }
    // Runs after the whole list is stored, so that a callback sees complete tables. Empty entries
    // are skipped because calling an empty std::function throws.
    for (const auto& refresh : MapUtil::allNodes)
        if (refresh)
            refresh();
}

void MapManager::AdNodeNames() {
    HttpRequest::PostJson(this, HttpRequest::header(), UrlUtil::urlMapRegionList(), placeListBody(),
                          [](HttpRequest::ResponseEnum outcome, const std::string& text) {
                              // The callback captures nothing and takePlaceList is static, so
                              // handling the reply does not use this controller.
                              if (outcome != HttpRequest::ResponseEnum::Success)
                                  return;
                              // An exception from parsing or from a refresh callback ends here in
                              // the log; records stored before it remain.
                              try {
                                  takePlaceList(text);
                              } catch (const std::exception& e) {
                                  platform::Log::error(std::string("place list: ") + e.what());
                              }
                          });
}

int MapManager::getFloor(const std::string& mapFloor) {
    std::string digits;
    for (char c : mapFloor)
        if (c != 'F')
            digits += c;
    // The number must use up the whole text: "2F" gives 2 and "-1F" gives -1, while "B1F", "2A",
    // an empty text and a value too large for int give 0.
    int value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ec == std::errc() && ptr == digits.data() + digits.size() ? value : 0;
}

// The number is stored in any mode, but the models change only in TWD and THD. It is stored first,
// so callbacks that read floor() get the new value.
void MapManager::setFloor(int value) {
    _floor = value;
    if (_mapEnum == MapEnum::TWD || _mapEnum == MapEnum::THD)
        showFloor(value);
    if (floorShown) {
        // The map screen is there: its labels and floor buttons follow.
        if (TitleNameMgr* labels = TitleNameMgr::I())
            labels->SwitchFloor(value);
        floorShown(value);
    }
}

void MapManager::SwicthFloor(int f) {
    if (_mapEnum == MapEnum::TWD || _mapEnum == MapEnum::THD)
        showFloor(f);
}

// Looks at models only: a floor displayed through its view in dicObjUI gives null.
engine::GameObject* MapManager::shownModel() const {
    for (const auto& [f, model] : dicObjModel)
        if (model && model->activeSelf())
            return model.get();
    return nullptr;
}

void MapManager::showFloor(int f) {
    for (auto& [k, model] : dicObjModel) {
        if (!model)
            continue;
        model->setActive(false);
        model->transform().setLocalPosition({0, 0, 0});
    }
    // Uses find, because operator[] would add an empty entry for an unknown floor.
    if (auto it = dicObjModel.find(f); it != dicObjModel.end() && it->second) {
        it->second->setActive(true);
    } else if (f >= 1 && static_cast<size_t>(f) <= mObjTemp_uis.size()) {
        // A view is created the first time its floor is asked for and then kept. The check f >= 1
        // above must come before the cast, which would turn a negative floor into a huge index.
        if (!dicObjUI.count(f) || !dicObjUI[f])
            dicObjUI[f] = mObjTemp_uis[static_cast<size_t>(f) - 1].instantiate(mtfGrid.get());
        for (auto& [k, view] : dicObjUI) {
            if (!view)
                continue;
            view->transform().setLocalPosition({0, 0, 0});
            view->setActive(k == f);
        }
    }
    if (action_switch)
        action_switch(f);
    PlayerControll* marker = PlayerControll::I();
    if (marker == nullptr)
        return;
    if (DrawLineManager* lines = DrawLineManager::I(); lines && lines->bClear() && marker->postionCom)
        marker->postionCom->End();
    // The start and end pins are hidden here only when no action_switch handler is set.
    if (!action_switch)
        marker->HideStartAndEnd();
    // Back on the visitor's floor the marker is placed from the last position received, without
    // waiting for a new one; updateLocal then also uploads that position again.
    if (f == MapUtil::nowFloor)
        marker->updateLocal(pos_x, pos_y, false);
    else
        marker->HideArrow();
}

void MapManager::RefreshUIEvent(const std::vector<engine::Transform*>& mtfTargets) {
    for (const auto& label : threePointUIs)
        if (label)
            label->Free();
    // The iterator only moves forward, so no label is handed out twice. With four labels of which
    // the second handle is empty, four targets get labels 1, 3 and 4, and the last target gets
    // none.
    auto next = threePointUIs.begin();
    for (engine::Transform* target : mtfTargets) {
        while (next != threePointUIs.end() && !*next)
            ++next;
        if (next == threePointUIs.end())
            return;
        (*next++)->SetPosition(target);
    }
}

void MapManager::setMapEnum(MapEnum value) {
    _mapEnum = value;
    if (!mtfGrid)
        return;
    // A second switch takes over from the angle reached.
    tilt_.kill();
    const float angle = value == MapEnum::THD ? kTilt : 0;
    tilt_ = engine::localRotate(*mtfGrid, {angle, 0, 0}, kTiltSeconds).setEase(engine::Ease::Linear);
    // updateArrow reads the mode back through mapEnum(), so _mapEnum must already hold the new
    // value.
    for (PlayerControll* marker : PlayerControll::All())
        marker->updateArrow();
}
