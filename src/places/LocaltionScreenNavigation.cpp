// The map screen's navigation half: the route preview with its preferences, Go, the navigation
// panel, the stairs/elevator banner, arrival, cancel, locate and the navigation log.
#include "app/ButtonList_Bottom.h"
#include "engine/GameObject.h"
#include "map/MapUtil.h"
#include "mapview/MapManager.h"
#include "mapview/ModelDragEvent.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "places/LocaltionScreen.h"
#include "places/NavigationOverMgr.h"
#include "places/PlaceRoute.h"
#include "platform/JsonRecord.h"
#include "platform/Log.h"
#include "positioning/PlayerControll.h"
#include "route/DrawLineManager.h"
#include "route/PostionCompare.h"
#include "route/RoadNodeUtil.h"
#include "route/RouteGeometry.h"
#include "route/RouteLinks.h"
#include "ui/UIJumpUtil.h"

namespace UI = orvane::tessalyframe::UI;

namespace {

// The navigation log record.
struct UserNavition {
    std::string origin;
    std::string destination;
    int32_t distance = 0;
    int32_t consumeTime = 0;
    std::string navigationType;
    int32_t floor = 0;
    SG_JSON_FIELDS(UserNavition, origin, destination, distance, consumeTime, navigationType, floor)
};

// Accepts null, so a scene object that is not assigned is skipped.
void setActive(engine::GameObject* object, bool active) {
    if (object)
        object->setActive(active);
}

// Connects a button to a member function of the screen. A null button is skipped, and the handle
// is tested at each click, so a click after the screen is gone does nothing.
template <class Method>
void wire(toolkit::Button* button, LocaltionScreen* screen, Method method) {
    if (!button)
        return;
    engine::Handle<LocaltionScreen> self = screen;
    button->onClick.AddListener([self, method] {
        if (self)
            (self.get()->*method)();
    });
}

}  // namespace

int LocaltionScreen::walkMinutes(int dis) {
    // Integer division drops the remainder: 120 metres give 2 minutes, while 30 give 0 and are
    // raised to 1.
    return std::max(1, dis / 50);
}

std::string LocaltionScreen::meterText(int dis) {
    return std::to_string(dis) + "米          大概需要" + std::to_string(walkMinutes(dis)) + "分钟";
}

void LocaltionScreen::awakeNavigation() {
    wire(mBtnGo, this, &LocaltionScreen::OnGoClick);
    wire(mBtnOver, this, &LocaltionScreen::OnBtnOverClick);
    wire(mBtnDingWei, this, &LocaltionScreen::OnBtnDingWeiClick);
    wire(mBtnNear, this, &LocaltionScreen::OnBtnNearClick);
    wire(mBtnFT, this, &LocaltionScreen::OnBtnFTClick);
    wire(mBtnZT, this, &LocaltionScreen::OnBtnZTClick);
    wire(mBtnCancel, this, &LocaltionScreen::OnCancelClick);
    wire(mBtnRethink, this, &LocaltionScreen::OnRethinkClick);
    if (DrawLineManager* lines = DrawLineManager::I()) {
        engine::Handle<LocaltionScreen> self = this;
        lines->arrivedAtTarget.AddListener([self] {
            if (self)
                self->NavigationOver();
        });
        lines->routePlanned.AddListener([self](const RouteOutcome& outcome) {
            if (self && outcome.drawn())
                self->buildRouteDirections();
        });
        // `bLockMove` marks a navigation under way; reaching a stairs or elevator link during a
        // mere preview shows no banner.
        lines->atFloorLink.AddListener([self] {
            MapManager* map = MapManager::I();
            if (self && map && map->bLockMove)
                self->ShowEveltName();
        });
    }
}

// Turns the drawn line into text steps. Its points form the piece for the present floor, and a
// different target floor adds a second piece without points. The preview lists the first three
// steps. Resetting `currentDirection_` to -1 makes advanceDirection write the panel's label again
// even if the new route also starts at step 0.
void LocaltionScreen::buildRouteDirections() {
    directions_.clear();
    currentDirection_ = -1;
    DrawLineManager* lines = DrawLineManager::I();
    if (!lines)
        return;
    DirectionPiece piece;
    piece.floor = MapUtil::nowFloor;
    for (engine::Transform* t : lines->roadTransforms())
        piece.points.push_back(t->localPosition());
    piece.runs = routegeo::mergeRuns(piece.points);
    std::vector<DirectionPiece> pieces{piece};
    // The target floor's piece is drawn on arrival there; until then the ride leads to it.
    if (MapUtil::targetFloor != MapUtil::nowFloor && MapUtil::targetFloor > 0)
        pieces.push_back(DirectionPiece{MapUtil::targetFloor, {}, {}});
    // The link kind of the drawn line wins; for any other state the preference index decides, with
    // 0 for stairs.
    LocalState link = lines->nowLocalState();
    if (link != LocalState::Stairs && link != LocalState::Elevator)
        link = RoadNodeUtil::stateIdx == 0 ? LocalState::Stairs : LocalState::Elevator;
    const std::string target = MapUtil::navigationJson ? MapUtil::navigationJson->name : RoadNodeUtil::endName;
    directions_ = buildDirections(pieces, link, target);
    if (mTxtDirections) {
        std::string text;
        for (size_t i = 0; i < directions_.size() && i < 3; ++i)
            text += (i ? "\n" : "") + std::to_string(i + 1) + ". " + directions_[i].text;
        if (directions_.size() > 3)
            text += " …";
        mTxtDirections->setText(text);
    }
    advanceDirection();
}

void LocaltionScreen::advanceDirection() {
    DrawLineManager* lines = DrawLineManager::I();
    if (!lines || directions_.empty())
        return;
    // Passed points leave the front of the remaining ones.
    const int passed = static_cast<int>(lines->roadTransforms().size()) -
                       static_cast<int>(std::max<size_t>(lines->remainingPoints().size(), 1));
    // The last step on this floor that starts at or before `passed` wins, so the list has to be in
    // walking order. With 10 points and 6 remaining, `passed` is 4: a step from point 3 is current
    // and one from point 7 must wait. Counting at least one remaining point caps `passed` at the
    // last index.
    int current = 0;
    for (size_t i = 0; i < directions_.size(); ++i)
        if (directions_[i].floor == MapUtil::nowFloor && directions_[i].fromPoint <= passed)
            current = static_cast<int>(i);
    // Update calls this repeatedly during a navigation, so the label is written only when the step
    // changes.
    if (current == currentDirection_)
        return;
    currentDirection_ = current;
    if (mTxtDirection)
        mTxtDirection->setText(directions_[static_cast<size_t>(current)].text);
}

void LocaltionScreen::SearchClick(const std::string& local, bool isBook) {
    setActive(mObjSearch, true);
    ChangeSprite(0);
    std::string name = isBook ? MapUtil::getBookName(local, false) : MapUtil::strNodeName(local);
    // An empty lookup falls back to the stored target's name. UpdateMeter later reads this label
    // for the destination line, so it has to be filled before Go.
    if (name.empty() && MapUtil::navigationJson)
        name = MapUtil::navigationJson->name;
    if (mTextSearch)
        mTextSearch->setText(name);
    setActive(mObjSearchUI, false);
    setActive(mObjNormalUI, false);
    setActive(mObjTourUI, false);
}

void LocaltionScreen::ChangeSprite(int idx) {
    for (size_t i = 0; i < imageBtns.size(); ++i) {
        const bool on = static_cast<int>(i) == idx;
        if (imageBtns[i] == nullptr)
            continue;
        imageBtns[i]->color = ssprite[on ? 0 : 1];
        if (auto* text = imageBtns[i]->gameObject().getComponentInChildren<toolkit::Text>())
            text->color = ssText[on ? 0 : 1];
    }
}

// Shared by the three preference buttons: draws the route to the stored target again with another
// link kind. Without a target, even the highlight stays as it was.
void LocaltionScreen::redrawWith(LocalState kind, int sprite) {
    if (!MapUtil::navigationJson)
        return;
    ChangeSprite(sprite);
    const RouteOutcome outcome = RoadNodeUtil::DrawLine(RouteRequest{MapUtil::navigationJson->uid, kind, "",
                                                                     MapUtil::navigaEnum == NavigaEnum::Book,
                                                                     true, false});
    // The general failure text is used only when the outcome brings no toast text of its own.
    if (!outcome.drawn() && outcome.toast.empty())
        routelinks::showToast(RoadNodeUtil::kPlanFailed);
}

void LocaltionScreen::OnBtnNearClick() {
    redrawWith(LocalState::Place, 0);
}

void LocaltionScreen::OnBtnFTClick() {
    redrawWith(LocalState::Stairs, 1);
}

void LocaltionScreen::OnBtnZTClick() {
    redrawWith(LocalState::Elevator, 2);
}

void LocaltionScreen::OnGoClick() {
    MapManager* map = MapManager::I();
    // Without a positive floor there is no position to navigate from, so this returns before any
    // panel or flag changes.
    if (MapUtil::nowFloor <= 0 || map == nullptr) {
        routelinks::showToast(kNoPositionToast);
        return;
    }
    if (ModelDragEvent* pan = ModelDragEvent::I())
        pan->SetCameraZ(ModelDragEvent::kCameraNavigating);
    // Update, the floor-link listener and HideEveltName read this flag as navigation in progress;
    // OnBtnOverClick clears it.
    map->bLockMove = true;
    setActive(mObjSearch, false);
    setActive(mObjNav, true);
    if (map->floor() != MapUtil::nowFloor)
        map->setFloor(MapUtil::nowFloor);
    // The pan target is the marker's position negated: a marker at x 30, y -20 gives x -30, y 20.
    if (PlayerControll* marker = PlayerControll::I())
        if (ModelDragEvent* pan = ModelDragEvent::I())
            pan->MoveTo(-marker->transform().localPosition());
    UpdateMeter();
    sendNavigationLog(false);
}

void LocaltionScreen::UpdateMeter() {
    const DisInfo info = MapUtil::getdisInfo();
    if (mTxtDis)
        mTxtDis->setText(meterText(info.dis));
    if (mTxtNow)
        mTxtNow->setText(std::to_string(info.now) + "F");
    if (mTxtTarget)
        mTxtTarget->setText(std::to_string(info.target) + "F");
    if (mTxtGo)
        mTxtGo->setText("<color=#E7E7E7>前往 </color><size=40>" + (mTextSearch ? mTextSearch->text() : "") +
                        "</size>");
}

void LocaltionScreen::ShowEveltName() {
    setActive(mObjINELE, true);
    const LocalState kind = DrawLineManager::I() ? DrawLineManager::I()->nowLocalState() : LocalState::Place;
    // The preference is the default, and a known link kind on the line overrides it. The glyph
    // array is ordered the other way round: stairs are 0 in `stateIdx` but 1 in `mSprStates`.
    bool stairs = RoadNodeUtil::stateIdx == 0;
    if (kind == LocalState::Stairs)
        stairs = true;
    else if (kind == LocalState::Elevator)
        stairs = false;
    if (mImgState)
        mImgState->setText(mSprStates[stairs ? 1 : 0]);
    if (mTxtState)
        mTxtState->setText(std::string("当前乘坐") + (stairs ? "楼梯" : "电梯") + "中");
}

// Also reports the end of a ride: during a navigation it sends a log record. OnBtnOverClick clears
// `bLockMove` before calling this, so ending the navigation hides the banner without sending
// another one.
void LocaltionScreen::HideEveltName() {
    setActive(mObjINELE, false);
    MapManager* map = MapManager::I();
    if (map && map->bLockMove)
        sendNavigationLog(true);
}

// Takes origin and destination from the first and last points of the drawn line, not from the
// visitor's own position. Without points, a marker or its position converter, nothing is sent.
void LocaltionScreen::sendNavigationLog(bool logReply) {
    DrawLineManager* lines = DrawLineManager::I();
    PlayerControll* marker = PlayerControll::I();
    if (!lines || !marker || !marker->postionCom)
        return;
    const std::vector<engine::Transform*> roads = lines->roadTransforms();
    if (roads.empty())
        return;
    const DisInfo info = MapUtil::getdisInfo();
    UserNavition record;
    record.origin = marker->postionCom->getDecimalPos(roads.front()->localPosition());
    record.destination = marker->postionCom->getDecimalPos(roads.back()->localPosition());
    record.distance = info.dis;
    // An estimate from the distance, not the time that has passed.
    record.consumeTime = walkMinutes(info.dis);
    record.navigationType = RoadNodeUtil::isBook ? "BOOK" : "LOCATION";
    record.floor = MapUtil::nowFloor;
    HttpRequest::Response reply;
    if (logReply)
        reply = [](HttpRequest::ResponseEnum, const std::string& text) { platform::Log::error("result:" + text); };
    HttpRequest::PostJson(this, HttpRequest::header(), UrlUtil::urlNavigation(), record, reply);
}

// Arrival goes through the same clean-up as the end button, then opens the arrival panel if
// `navigationJson` still holds a target.
void LocaltionScreen::NavigationOver() {
    RoadNodeUtil::Clear();
    OnBtnOverClick();
    if (mObjNavigationOver && MapUtil::navigationJson) {
        mObjNavigationOver->gameObject().setActive(true);
        mObjNavigationOver->Show(MapUtil::navigaEnum, *MapUtil::navigationJson);
    }
}

// Common way out of a route, used by the end button, by arrival and by a cancel with no window to
// return to. It restores the normal panels and camera, ends the line and the marker's run, and
// withdraws the offer to plan again.
void LocaltionScreen::OnBtnOverClick() {
    clearRouteTarget();
    if (ModelDragEvent* pan = ModelDragEvent::I())
        pan->SetCameraZ(ModelDragEvent::kCameraNormal);
    setActive(mObjNav, false);
    setActive(mObjSearch, false);
    setActive(mObjLevel, true);
    MapManager* map = MapManager::I();
    if (map)
        map->bLockMove = false;
    setActive(mObjNormalUI, true);
    if (DrawLineManager* lines = DrawLineManager::I()) {
        lines->End();
        lines->setRoads({});
    }
    MapUtil::bLineIng = false;
    HideEveltName();
    ShowRethink(false);
    if (PlayerControll* marker = PlayerControll::I())
        marker->End();
}

// With a remembered window name, cancel selects the home tab, opens that window and then drops the
// jump entry. The name is copied first, so it does not depend on the entry being removed. Without
// a name, the screen returns to its normal state.
void LocaltionScreen::OnCancelClick() {
    const std::string back = UIJumpUtil::backName();
    if (back.empty()) {
        OnBtnOverClick();
    } else {
        if (ButtonList_Bottom* tabs = ButtonList_Bottom::I())
            tabs->BtnClick(ButtonList_Bottom::kHome, true);
        if (UI::UIManager* ui = UI::UIManager::I())
            ui->ExposedWindow(back);
        UIJumpUtil::RemoveAt();
    }
    RoadNodeUtil::Clear();
}

void LocaltionScreen::OnBtnDingWeiClick() {
    MapManager* map = MapManager::I();
    if (MapUtil::nowFloor <= 0 || map == nullptr) {
        routelinks::showToast(kNoPositionToast);
        return;
    }
    // The visitor's floor is shown first, then the marker is updated from the map's stored
    // position.
    map->setFloor(MapUtil::nowFloor);
    if (PlayerControll* marker = PlayerControll::I())
        marker->updateLocal(map->pos_x, map->pos_y, true);
}

void LocaltionScreen::ShowRethink(bool bShow) {
    setActive(mObjRethink, bShow);
}

void LocaltionScreen::OnRethinkClick() {
    if (!MapUtil::navigationJson)
        return;
    DrawLineManager* lines = DrawLineManager::I();
    // Read before DrawLine runs, since the new route may replace the line's link kind.
    const LocalState kind = lines ? lines->nowLocalState() : LocalState::Place;
    PlayerControll* marker = PlayerControll::I();
    const RouteOutcome outcome =
        RoadNodeUtil::DrawLine(RouteRequest{MapUtil::navigationJson->uid, kind, "", RoadNodeUtil::isBook, true, false});
    // On failure the offer stays visible and the marker keeps its state, so the visitor can try
    // again.
    if (!outcome.drawn()) {
        if (outcome.toast.empty())
            routelinks::showToast(RoadNodeUtil::kPlanFailed);
        return;
    }
    // The new route starts next to the visitor: follow it from its start.
    if (marker) {
        marker->lastJson.reset();
        // If this stayed true, the next Update would bring the offer straight back.
        marker->offRoute = false;
    }
    ShowRethink(false);
}

void LocaltionScreen::Update() {
    MapManager* map = MapManager::I();
    const bool navigating = map && map->bLockMove;
    if (navigating) {
        UpdateMeter();
        advanceDirection();
    }
    // Off the route during a navigation: offer to plan again; back on it, the offer goes.
    PlayerControll* marker = PlayerControll::I();
    // False whenever no navigation is running, so the offer also goes away when one ends.
    const bool off = navigating && marker && marker->offRoute;
    if (mObjRethink && mObjRethink->activeSelf() != off)
        ShowRethink(off);
    if (mObjSearch && mObjSearch->activeSelf() && mTxtSearchDis) {
        const int dis = MapUtil::getdisInfo().dis;
        mTxtSearchDis->setText("全程约" + std::to_string(dis) + "米 · 步行约" + std::to_string(walkMinutes(dis)) + "分钟");
    }
    // A floor change reported during a navigation ends the ride on the stairs or elevator.
    if (seenFloor_ != 0 && MapUtil::nowFloor != seenFloor_)
        HideEveltName();
    // Kept for the next frame's comparison. The initial 0 means no floor seen yet, so a first
    // report of floor 1 is not a change, while going from 1 to 2 is.
    seenFloor_ = MapUtil::nowFloor;
}
