// The map screen's place half: the browser grids, the place search and the result list.
#include <charconv>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "mapview/MapManager.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "places/LocalPointTempalte.h"
#include "places/LocaltionScreen.h"
#include "places/ServerItem.h"
#include "platform/Log.h"

namespace UI = orvane::tessalyframe::UI;

namespace {

// The index runs forward over the live child list, so every child is reached only as long as
// destroy() leaves it in that list until the loop ends.
void destroyChildren(engine::Transform* parent) {
    if (parent == nullptr)
        return;
    for (int i = 0; i < parent->childCount(); ++i)
        parent->child(i)->gameObject().destroy();
}

void setActive(engine::GameObject* object, bool active) {
    if (object)
        object->setActive(active);
}

bool active(const engine::GameObject* object) {
    return object != nullptr && object->activeInHierarchy();
}

// The reply's records, or none when it does not decode (logged).
template <class Resp>
std::optional<Resp> decodeReply(const std::string& text, const char* what) {
    // A std::exception thrown while reading becomes an empty optional instead of leaving the
    // request callback; `what` only labels the log line.
    try {
        return platform::readJson<Resp>(text);
    } catch (const std::exception& e) {
        platform::Log::error(std::string(what) + ": " + e.what());
        return std::nullopt;
    }
}

template <class Item>
std::vector<PlaceEntry> entriesOf(const std::vector<Item>& items) {
    std::vector<PlaceEntry> out;
    out.reserve(items.size());
    for (const Item& item : items)
        out.push_back(placeEntry(item));
    return out;
}

}  // namespace

void LocaltionScreen::awakePlaces() {
    // The handlers below can outlive the screen, so they hold a handle and test it before use.
    engine::Handle<LocaltionScreen> self = this;
    if (mBtnReturn)
        mBtnReturn->onClick.AddListener([self] {
            if (self)
                self->OnReturnClick();
        });
    if (mBtnSerach)
        mBtnSerach->onClick.AddListener([self] {
            if (self)
                self->OnSearClick(self->mInputField ? self->mInputField->text() : std::string());
        });
    if (mInputFieldClick)
        mInputFieldClick->onClick.AddListener([self] {
            if (self)
                self->OpenSearchWindow();
        });
    // These handlers are assigned by key in a table reached through the class, not added as
    // listeners: a second screen that wakes takes over all three tab events from the first.
    auto& events = ButtonChangeColor::events();
    events["changeMap"] = [self](int idx) {
        if (self)
            self->ChangeMapEvent(idx);
    };
    events["changeFunc"] = [self](int idx) {
        if (self)
            self->ChangeFuncEvent(idx);
    };
    events["changeLv"] = [self](int idx) {
        if (self)
            self->ChangeLvEvent(idx);
    };
    requestCategories();
}

void LocaltionScreen::OnEnable() {
    setActive(mObjSearchUI, false);
    OnBtnOverClick();
}

void LocaltionScreen::OnDisable() {
    OnBtnOverClick();
    ShowRethink(false);
}

void LocaltionScreen::requestCategories() {
    engine::Handle<LocaltionScreen> self = this;
    HttpRequest::PostJson(this, HttpRequest::header(), UrlUtil::urlMapCategoryList(),
                          LocaltionUtil::categoryListBody(),
                          [self](HttpRequest::ResponseEnum outcome, const std::string& text) {
                              // The category list is static, so it is replaced even if the screen
                              // is gone by now; a failed or undecodable reply leaves the previous
                              // list in place.
                              if (outcome == HttpRequest::ResponseEnum::Success) {
                                  if (auto resp = decodeReply<LocalPointResp>(text, "category list"))
                                      LocaltionUtil::localPointItems = std::move(resp->data);
                              }
                              if (self && active(self->mObjFuncUI))
                                  self->RefreshFuncGrid();
                          });
}

void LocaltionScreen::UpdateBtnState(bool bOn) {
    if (mBtn23d)
        mBtn23d->OnClickEvent(bOn ? 0 : 1);
}

void LocaltionScreen::OpenSearchWindow() {
    // The name must equal LocaltionSearchWindow::kKey, the key by which that window later closes
    // itself.
    if (UI::UIManager* ui = UI::UIManager::I())
        ui->CreateWindow("LocaltionSearchWindow");
}

void LocaltionScreen::ChangeMapEvent(int idx) {
    // Index 0 hides the tour panel. Any other index shows it first, because selectShownLevel()
    // does nothing if it finds the panel hidden a frame later.
    setActive(mObjTourUI, idx != 0);
    if (idx != 0 && buttonChangeColor_lv)
        startRoutine(selectShownLevel());
}

engine::Routine LocaltionScreen::selectShownLevel() {
    // After the level tabs' own selection of their first tab on showing.
    co_await engine::NextFrame{};
    // Checked again after the wait: a search started meanwhile hides the panel through
    // beginListRequest().
    if (buttonChangeColor_lv && active(mObjTourUI))
        if (MapManager* map = MapManager::I())
            buttonChangeColor_lv->Click(map->floor());
}

void LocaltionScreen::ChangeFuncEvent(int idx) {
    // mapId keeps the chosen tab so that OnReturnClick() can bring the same grid back. The panels
    // are switched before the refresh, which builds at once only if it finds its panel active.
    mapId = idx;
    setActive(mObjFuncUI, idx == 0);
    setActive(mObjServerUI, idx == 1);
    if (idx == 1)
        RefreshServerGrid();
    else if (idx == 0)
        RefreshFuncGrid();
}

void LocaltionScreen::ChangeLvEvent(int idx) {
    // getStrFloor() turns mapIdx into the floor text: 3 lists the "3F" places, while 0 or 6 lists
    // those of every floor.
    mapIdx = idx;
    RefreshFuncGrid();
}

void LocaltionScreen::RefreshFuncGrid() {
    engine::Handle<LocaltionScreen> self = this;
    // The rebuild is stored first and reads mapIdx when it runs. If level 2 is chosen while the
    // grid is hidden, the closure waits in action_func until OnReturnClick() runs it and fills the
    // grid with the "2F" places.
    action_func = [self] {
        if (!self)
            return;
        destroyChildren(self->funcLayoutGroup);
        for (const LocalPointMapItem& place : LocaltionUtil::getListByFloor(LocaltionUtil::getStrFloor(self->mapIdx))) {
            engine::GameObject* cell = self->mObjFuncTemplate.instantiate(self->funcLayoutGroup);
            if (auto* item = cell->getComponent<ServerItem>())
                item->Init(place.img, place.name, place.floor, std::to_string(place.id), place.regionUid);
        }
    };
    if (active(mObjFuncUI) && active(mObjTourUI)) {
        // Moved to a local and cleared before the call, so OnReturnClick() does not repeat a
        // rebuild that has already run. The explicit nullptr matters, since a move alone need not
        // leave the member empty.
        auto rebuild = std::move(action_func);
        action_func = nullptr;
        rebuild();
    }
}

void LocaltionScreen::RefreshServerGrid() {
    engine::Handle<LocaltionScreen> self = this;
    // Deferred in the same way as RefreshFuncGrid(), but each cell is a whole service category
    // rather than a place, and the level plays no part in what is listed.
    action_server = [self] {
        if (!self)
            return;
        destroyChildren(self->serverLayoutGroup);
        for (const LocalPointItem& category : LocaltionUtil::getListByType(LocaltionUtil::SERVICE_AREA)) {
            engine::GameObject* cell = self->mObjServerTemplate.instantiate(self->serverLayoutGroup);
            if (auto* item = cell->getComponent<ServerItem>())
                item->Init(category.icon, category.name, category.floor, std::to_string(category.id),
                           category.regionUid);
        }
    };
    if (active(mObjServerUI) && active(mObjTourUI)) {
        auto rebuild = std::move(action_server);
        action_server = nullptr;
        rebuild();
    }
}

void LocaltionScreen::clearRows() {
    destroyChildren(layoutGroup);
    localPointTempaltes.clear();
}

int LocaltionScreen::beginListRequest() {
    setActive(mObjTourUI, false);
    setActive(mObjNormalUI, false);
    clearRows();
    // A reply is used only while its number is still the latest. If a search holds 4 and another
    // list request then takes 5, the reply to 4 finds 4 != 5 and is dropped, whichever arrives
    // first.
    return ++listRequest_;
}

void LocaltionScreen::OnSearClick(const std::string& key) {
    if (MapManager* map = MapManager::I())
        map->setMapEnum(MapEnum::TWD);
    UpdateBtnState(true);
    if (mInputField)
        mInputField->setText(key);
    const int request = beginListRequest();
    engine::Handle<LocaltionScreen> self = this;
    HttpRequest::PostJson(this, HttpRequest::header(), UrlUtil::urlMapRegionList(), LocaltionUtil::regionListBody(key),
                          [self, request](HttpRequest::ResponseEnum outcome, const std::string& text) {
                              if (!self || request != self->listRequest_)
                                  return;  // a newer search or list replaced this one
                              // Stays empty when the request or the decoding fails, so
                              // RefreshSearchResult() handles a failure like a search without
                              // hits.
                              std::vector<PlaceEntry> rows;
                              if (outcome == HttpRequest::ResponseEnum::Success)
                                  if (auto resp = decodeReply<LocalAllResp>(text, "place search"))
                                      rows = entriesOf(resp->data);
                              self->RefreshSearchResult(rows, 0);
                          });
}

void LocaltionScreen::OnGetMoreInfo(const std::string& mapid, bool bFunc) {
    const int request = beginListRequest();
    engine::Handle<LocaltionScreen> self = this;
    int64_t id = 0;
    // from_chars leaves id at 0 when the text does not start with a number or the number
    // overflows; "12a" gives 12, since parsing stops at the first other character.
    std::from_chars(mapid.data(), mapid.data() + mapid.size(), id);
    // Both replies decode to the same record type. With bFunc the record itself becomes a single
    // row, in mode 1; otherwise each entry of its baseMaps becomes a row, in mode 2.
    if (bFunc) {
        if (mInputField)
            mInputField->setText("");
        HttpRequest::PostJson(this, HttpRequest::header(), UrlUtil::urlMapRegionInfo(),
                              LocaltionUtil::regionInfoBody(id),
                              [self, request](HttpRequest::ResponseEnum outcome, const std::string& text) {
                                  if (!self || request != self->listRequest_ ||
                                      outcome != HttpRequest::ResponseEnum::Success)
                                      return;
                                  if (auto resp = decodeReply<LocalPointMapResp>(text, "place info"))
                                      self->RefreshSearchResult({placeEntry(resp->data)}, 1);
                              });
        return;
    }
    HttpRequest::PostJson(this, HttpRequest::header(), UrlUtil::urlMapCategoryInfo(),
                          LocaltionUtil::categoryInfoBody(id),
                          [self, request](HttpRequest::ResponseEnum outcome, const std::string& text) {
                              platform::Log::info("getServerMoreInfo:" + text);
                              if (!self || request != self->listRequest_ ||
                                  outcome != HttpRequest::ResponseEnum::Success)
                                  return;
                              if (auto resp = decodeReply<LocalPointMapResp>(text, "category info")) {
                                  if (self->mInputField)
                                      self->mInputField->setText(resp->data.name);
                                  self->RefreshSearchResult(entriesOf(resp->data.baseMaps), 2);
                              }
                          });
}

void LocaltionScreen::RefreshSearchResult(const std::vector<PlaceEntry>& data, int idx) {
    setActive(mObjSearchUI, true);
    std::vector<PlaceEntry> rows;
    for (const PlaceEntry& entry : data) {
        // Entries without a usable floor drop out before anything is counted, so the panel height
        // and row numbers cover listed rows only: of 5 entries with 2 dropped, n is 3 and the rows
        // are numbered 0 to 2.
        if (MapManager::getFloor(entry.floor) <= 0) {
            platform::Log::error("place \"" + entry.name + "\" (" + entry.regionUid + ") has no floor: \"" +
                                 entry.floor + "\"; not listed");
            continue;
        }
        rows.push_back(entry);
    }
    const float n = static_cast<float>(rows.size());
    if (mImglistbg) {
        const float height = std::clamp(kListHeader + LocalPointTempalte::kRowHeight * n, kListMin, kListMax);
        mImglistbg->setSizeDelta({mImglistbg->sizeDelta().x, height});
    }
    clearRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        engine::GameObject* row = mObjItemTemplate.instantiate(layoutGroup);
        if (auto* item = row->getComponent<LocalPointTempalte>()) {
            item->InitInfo(rows[i], idx, static_cast<int>(i));
            localPointTempaltes.emplace_back(item);
        }
    }
    // Reached by an empty result and by one whose entries were all dropped. OnReturnClick() hides
    // the result panel again and restores the panels that beginListRequest() hid.
    if (rows.empty()) {
        if (UI::UIManager* ui = UI::UIManager::I())
            ui->CreateWindow("NoSearchResult");
        OnReturnClick();
    }
}

void LocaltionScreen::OnReturnClick() {
    if (buttonChangeColor)
        buttonChangeColor->Refresh(0);
    setActive(mObjSearchUI, false);
    setActive(mObjFuncUI, mapId == 0);
    setActive(mObjServerUI, mapId == 1);
    // Runs a rebuild that was stored while the grid was hidden. It is called without the
    // visibility test of RefreshFuncGrid(), because the tour panel is switched on only further
    // down.
    if (mapId == 0 && mapIdx != 0 && action_func)
        action_func();
    if (mapId == 1 && mapIdx != 0 && action_server)
        action_server();
    setActive(mObjTourUI, mapIdx != 0);
    setActive(mObjNormalUI, true);
}
