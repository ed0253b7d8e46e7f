/*
 * Shows one holding of a book and starts the route to its shelf. Init keeps the holding, cover
 * address and title, and a tap either reports that there is no way there or switches to the map
 * and leaves a deferred action. That action, StartNavigation, fills the shared state of
 * RoadNodeUtil, MapUtil and the map, then requests the route. It is static and works on copied
 * values, so it does not depend on the row.
 */
#include "catalogue/InfoTemplate.h"

#include "app/ButtonList_Bottom.h"
#include "catalogue/BookDetailsWindow.h"
#include "map/MapUtil.h"
#include "mapview/MapManager.h"
#include "places/LocaltionScreen.h"
#include "route/RoadNodeUtil.h"
#include "route/RouteFloorSwitch.h"
#include "toolkit/Image.h"
#include "ui/UIJumpUtil.h"

void InfoTemplate::Awake() {
    if (mBtnGoIt)
        mBtnGoIt->onClick.AddListener([this] { OnGoItClick(); });
}

void InfoTemplate::Init(const BookHoldJson& infoJson, const std::string& bookUrl, const std::string& bookName) {
    url = bookUrl;
    uid = infoJson.shelfno;
    _json = infoJson;
    bookname = bookName;
    if (mTextLocaltion)
        mTextLocaltion->setText(infoJson.curlibName);
    if (mTextLbrName)
        mTextLbrName->setText(infoJson.curlocalName);
    if (mTxtDc)
        mTxtDc->setText(infoJson.shelfnoName);
    if (mTextBookNum)
        mTextBookNum->setText(kCallNoLabel + infoJson.callno);
    // With libCount 2 and bookCount 5 this reads "在馆2本/共5本".
    if (mTextHaveNum)
        mTextHaveNum->setText("在馆" + std::to_string(infoJson.libCount) + "本/共" +
                              std::to_string(infoJson.bookCount) + "本");
    navigateStatus = infoJson.navigateStatus;
    // Only the picture changes: the button still takes taps, and OnGoItClick answers them with the
    // details window's ShowNullUI.
    if (navigateStatus == 0 && mBtnGoIt && sprites.size() > 1)
        if (auto* image = dynamic_cast<toolkit::Image*>(mBtnGoIt->targetGraphic))
            image->sprite = sprites[1];
}

void InfoTemplate::OnGoItClick() {
    if (navigateStatus == 0) {
        if (BookDetailsWindow* details = BookDetailsWindow::I())
            details->ShowNullUI();
        return;
    }
    if (ButtonList_Bottom* bar = ButtonList_Bottom::I())
        bar->BtnClick(ButtonList_Bottom::kMap, true);
    // The holding, cover and title are captured by value, because the action may run after this
    // row has been re-filled or destroyed.
    UIJumpUtil::mActionJump = [holding = _json, cover = url, name = bookname] {
        StartNavigation(holding, cover, name);
    };
}

RouteOutcome InfoTemplate::StartNavigation(const BookHoldJson& holding, const std::string& coverUrl,
                                           const std::string& bookName) {
    if (MapManager* map = MapManager::I())
        map->setMapEnum(MapEnum::TWD);
    LocaltionScreen* screen = LocaltionScreen::I();
    if (screen)
        screen->UpdateBtnState(true);
    const std::string& code = holding.shelfno;
    // Drops the two-character suffix, so "AB0123xy" gives "AB0123". A code of two bytes or fewer
    // gives an empty target. The floor lookup, the navigation record and the route's end all use
    // this shortened form and must agree.
    const std::string target = code.size() > 2 ? code.substr(0, code.size() - 2) : std::string();
    const int floor = RoadNodeUtil::getBookFloor(target);
    // The shared navigation state, including the floor switch action, is filled before DrawLine,
    // so the route is requested with this book's data in place and not that of an earlier
    // destination.
    RoadNodeUtil::navJson = NavJson{floor, target};
    MapUtil::imgUrl = coverUrl;
    MapUtil::navigaEnum = NavigaEnum::Book;
    NavigationJson nav;
    nav.uid = target;
    nav.name = holding.curlocalName;
    nav.desc = bookName;
    nav.shelf = holding.shelfnoName;
    nav.ssh = kCallNoLabel + holding.callno;
    MapUtil::navigationJson = nav;
    if (MapManager* map = MapManager::I())
        map->action_switch = routeFloorSwitch(true);
    RouteRequest request;
    request.endName = target;
    request.kind = LocalState::Place;
    request.isBook = true;
    request.bUpdate = true;
    request.showUI = true;
    // Requested even when there is no map manager or location screen; only the steps on those
    // objects are skipped.
    RouteOutcome outcome = RoadNodeUtil::DrawLine(request);
    UIJumpUtil::AdBackName("BookDetailsWindow");
    // The preview names the shelf by its full code.
    if (screen)
        screen->SearchClick(code, true);
    return outcome;
}
