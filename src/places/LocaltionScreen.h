#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/Template.h"
#include "map/MapEnums.h"
#include "places/LocaltionUtil.h"
#include "route/RouteDirections.h"
#include "toolkit/Button.h"
#include "toolkit/Color.h"
#include "toolkit/InputField.h"
#include "toolkit/Text.h"
#include "ui/ButtonStates.h"
#include "ui/TwoStateButton.h"
#include "ui/UIManager.h"

class LocalPointTempalte;
class NavigationOverMgr;

// The map screen over the map drawn beneath the UI: the floor buttons and the 2D/3D switch, and its
// place half - the place browser (function areas by level, service categories), the place search
// and the result list whose rows start a route to a place.
class LocaltionScreen : public orvane::tessalyframe::UI::UIView_Screen {
public:
    static LocaltionScreen* I();

    std::vector<toolkit::Button*> mBtnFloors;  // button i shows floor i + 1; a text as first child
    TwoStateButton* mBtn23d = nullptr;         // on: flat 2D

    static constexpr toolkit::Color kFloorOn = toolkit::Color::rgb(0x337AE9);
    static constexpr toolkit::Color kFloorOnText = toolkit::Color::rgb(0xFFFFFF);
    static constexpr toolkit::Color kFloorOff = toolkit::Color::rgb(0xFFFFFF);
    static constexpr toolkit::Color kFloorOffText = toolkit::Color::rgb(0x333333);

    // ---- Place half (scene settings) -----------------------------------------------------------
    toolkit::InputField* mInputField = nullptr;     // the search text shown over the result list
    toolkit::Button* mInputFieldClick = nullptr;    // opens "LocaltionSearchWindow"
    toolkit::Button* mBtnSerach = nullptr;
    toolkit::Button* mBtnReturn = nullptr;
    engine::GameObject* mObjNormalUI = nullptr;
    engine::GameObject* mObjTourUI = nullptr;
    engine::GameObject* mObjFuncUI = nullptr;
    engine::GameObject* mObjServerUI = nullptr;
    engine::GameObject* mObjSearchUI = nullptr;
    engine::Transform* funcLayoutGroup = nullptr;
    engine::Transform* serverLayoutGroup = nullptr;
    engine::Transform* layoutGroup = nullptr;      // the result rows' column
    engine::RectTransform* mImglistbg = nullptr;   // the result list's sheet; its height follows the rows
    engine::Template mObjFuncTemplate;
    engine::Template mObjServerTemplate;
    engine::Template mObjItemTemplate;
    ButtonChangeColor* buttonChangeColor = nullptr;     // function / service tabs
    ButtonChangeColor* buttonChangeColor_lv = nullptr;  // level tabs: all, 1F..3F

    std::vector<engine::Handle<LocalPointTempalte>> localPointTempaltes;
    int mapId = 0;   // 0 function areas, 1 service areas
    int mapIdx = 0;  // 0 all levels, 1..5 floors
    std::function<void()> action_func;
    std::function<void()> action_server;
    std::string backName;  // the window the result list's return re-opens

    // ---- Navigation half (scene settings) ------------------------------------------------------
    engine::GameObject* mObjSearch = nullptr;  // route preview
    toolkit::Text* mTextSearch = nullptr;
    toolkit::Text* mTxtSearchDis = nullptr;    // the preview's length and walking time
    toolkit::Button* mBtnGo = nullptr;
    toolkit::Button* mBtnCancel = nullptr;
    toolkit::Button* mBtnNear = nullptr;
    toolkit::Button* mBtnFT = nullptr;
    toolkit::Button* mBtnZT = nullptr;
    std::vector<toolkit::Image*> imageBtns;    // of mBtnNear, mBtnFT, mBtnZT
    std::array<toolkit::Color, 2> ssprite{};   // selected, not selected
    std::array<toolkit::Color, 2> ssText{};    // their label colours
    engine::GameObject* mObjNav = nullptr;
    toolkit::Text* mTxtDis = nullptr;
    toolkit::Text* mTxtNow = nullptr;
    toolkit::Text* mTxtTarget = nullptr;
    toolkit::Text* mTxtGo = nullptr;
    toolkit::Button* mBtnOver = nullptr;
    engine::GameObject* mObjINELE = nullptr;   // stairs / elevator banner
    toolkit::Text* mImgState = nullptr;        // the banner's icon glyph
    toolkit::Text* mTxtState = nullptr;
    std::array<std::string, 2> mSprStates;     // glyphs: 0 elevator, 1 stairs
    engine::GameObject* mObjRethink = nullptr;
    NavigationOverMgr* mObjNavigationOver = nullptr;
    toolkit::Button* mBtnDingWei = nullptr;
    engine::GameObject* mObjLevel = nullptr;
    toolkit::Text* mTxtDirections = nullptr;  // the preview's directions, in walking order
    toolkit::Text* mTxtDirection = nullptr;   // the navigation panel's current direction

    // Shows the route preview of a drawn route to `local` (a region uid or a shelf code).
    void SearchClick(const std::string& local, bool isBook);
    void OnGoClick();
    void OnBtnOverClick();
    void OnBtnDingWeiClick();
    void OnBtnNearClick();
    void OnBtnFTClick();
    void OnBtnZTClick();
    void OnCancelClick();
    void ChangeSprite(int idx);
    void UpdateMeter();
    void ShowEveltName();
    void HideEveltName();
    void NavigationOver();
    void ShowRethink(bool bShow);
    // Plans again from the visitor's position with the preference the route was drawn for.
    void OnRethinkClick();
    toolkit::Button* mBtnRethink = nullptr;
    // The navigation panel's distance line: "120米          大概需要2分钟".
    static std::string meterText(int dis);
    // Walking minutes at 50 metres a minute, at least 1.
    static int walkMinutes(int dis);

    void Update() override;

    // Tallest the result sheet grows, and its height with no rows.
    static constexpr float kListMax = 900;
    static constexpr float kListMin = 354;
    static constexpr float kListHeader = 120;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Colours the floor buttons: the displayed floor's blue with white text, the others white.
    void UpdateFloorState();
    // Sets the 2D/3D switch by its programmatic click (on: flat 2D).
    void UpdateBtnState(bool bOn);

    // Searches places by name and lists them ("NoSearchResult" when none).
    void OnSearClick(const std::string& key);
    // Lists the place of a function-area cell (bFunc) or the places of a service category.
    void OnGetMoreInfo(const std::string& mapid, bool bFunc);
    void ChangeMapEvent(int idx);
    void ChangeFuncEvent(int idx);
    void ChangeLvEvent(int idx);
    void RefreshFuncGrid();
    void RefreshServerGrid();
    void OnReturnClick();
    // Shows the rows of one reply; entries whose floor text is no floor are skipped and logged.
    void RefreshSearchResult(const std::vector<PlaceEntry>& data, int idx);
    // Opens the place search window.
    void OpenSearchWindow();

private:
    void awakePlaces();
    engine::Routine selectShownLevel();
    // Empties the result list and starts a new request; replies of older ones are dropped.
    int beginListRequest();
    void requestCategories();
    void clearRows();

    int listRequest_ = 0;

    void awakeNavigation();
    // The directions of the drawn piece (and the ride and arrival beyond it), and which is current.
    void buildRouteDirections();
    void advanceDirection();
    std::vector<Direction> directions_;
    int currentDirection_ = -1;
    void redrawWith(LocalState kind, int sprite);
    void sendNavigationLog(bool logReply);
    int seenFloor_ = 0;
    static inline engine::Handle<LocaltionScreen> cached_;
};
