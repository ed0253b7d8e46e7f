/*
 * Turns the host's position messages into floor switches and marker moves, and runs the wait that
 * opens the map. JumpThis either starts a settle wait, when a position is known, or sets
 * bStartRequest, which a message, an error or the countdown in Update then clears. Messages pass
 * from SdkLocaltiion through parse to take, unless a settle holds them in pending_. Two flags
 * guard this path: _bLock is set during a settle, and dealwithover is false while a position is
 * being applied.
 */
#include "mapview/WebToApp.h"

#include <charconv>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "map/MapUtil.h"
#include "mapview/MapManager.h"
#include "platform/Decimal.h"
#include "platform/HostBridge.h"
#include "platform/Log.h"
#include "positioning/PlayerControll.h"
#include "route/DrawLineManager.h"
#include "route/RoadNodeUtil.h"
#include "ui/LoadingMgr.h"
#include "engine/SceneInstance.h"
#include "ui/TotalViewMgr.h"
#include "ui/UIJumpUtil.h"
#include "ui/UIManager.h"

namespace UI = orvane::tessalyframe::UI;

namespace {

// Seconds to wait after the first message of an opening; kSettle is used when a position was
// already known.
constexpr float kFirstSettle = 0.5f;
constexpr float kSettle = 1.0f;

// Returns the text up to the next "&" and moves pos behind it. For "7&8", the first call gives "7"
// and pos 2, the second "8" and pos 4, one past the end. A further call would make substr throw,
// so the caller must know how many fields there are.
std::string field(const std::string& s, size_t& pos) {
    const size_t amp = s.find('&', pos);
    std::string out = s.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
    pos = amp == std::string::npos ? s.size() + 1 : amp + 1;
    return out;
}

// Digits with at most one "." among them, starting with a digit (no sign, no exponent).
bool plainDecimal(const std::string& t) {
    if (t.empty() || t[0] < '0' || t[0] > '9')
        return false;
    bool dot = false;
    for (char c : t) {
        if (c == '.' && !dot)
            dot = true;
        else if (c < '0' || c > '9')
            return false;
    }
    // The scan lets "5." and digit runs of any length through, so the Decimal parser has the last
    // word.
    return platform::Decimal::tryParse(t).has_value();
}

void closeNoNet() {
    if (auto* manager = UI::UIManager::I())
        manager->CloseWindow("NoNetWindow");
}

void closeLoading() {
    if (auto* loading = LoadingMgr::I())
        loading->Close();
}

}  // namespace

std::optional<PositionMessage> PositionMessage::parse(const std::string& content) {
    // Two separators guarantee the three fields read below. "12.5&30&2" gives x "12.5", y "30" and
    // floor 2.
    if (std::count(content.begin(), content.end(), '&') < 2)
        return std::nullopt;
    size_t pos = 0;
    PositionMessage m;
    m.x = field(content, pos);
    m.y = field(content, pos);
    const std::string f = field(content, pos);
    if (!plainDecimal(m.x) || !plainDecimal(m.y))
        return std::nullopt;
    // from_chars accepts a leading minus, so floor "-1" is valid. Requiring ptr at the end refuses
    // "2a", and a number too large for int sets ec.
    auto [ptr, ec] = std::from_chars(f.data(), f.data() + f.size(), m.floor);
    if (f.empty() || ec != std::errc() || ptr != f.data() + f.size())
        return std::nullopt;
    return m;
}

WebToApp* WebToApp::I() {
    return engine::sceneInstance(cached_);
}

void WebToApp::Awake() {
    // The callbacks hold a handle and test it, so a message that comes after this component is
    // gone does nothing.
    engine::Handle<WebToApp> self = this;
    registerMessage("SdkLocaltiion", [self](const std::string& content) {
        if (self)
            self->SdkLocaltiion(content);
    });
    registerMessage("ChangeTitle", [self](const std::string& value) {
        if (self && self->text != nullptr)
            self->text->setText(value);
    });
    registerMessage("ExitLocaltion", [](const std::string&) {});
}

void WebToApp::UpdateLocaltion() {
    if (platform::HostBridge* host = platform::HostBridge::current())
        host->call("InitDWSdk");
}

void WebToApp::ShowTotal(const std::string& total) {
    if (TotalViewMgr* toasts = TotalViewMgr::I())
        toasts->ShowTotal(total);
}

bool WebToApp::bCanShow() const {
    auto* manager = UI::UIManager::I();
    engine::GameObject* screen = manager ? manager->liveScreen("LocaltionScreen") : nullptr;
    return screen != nullptr && screen->activeInHierarchy();
}

// With a position known, the map settles for kSettle seconds without waiting for the host. A retry
// skips that shortcut and waits for a message or for Update to end the request.
void WebToApp::JumpThis(bool bAgain) {
    if (auto* loading = LoadingMgr::I())
        loading->Show(true);
    MapManager* map = MapManager::I();
    if (!bAgain && bLoadOk && map && !map->pos_x.empty()) {
        stopAllRoutines();
        startRoutine(settle(kSettle));
        return;
    }
    bStartRequest = true;
}

void WebToApp::failWait(bool openWindow) {
    // A route left to run once the position is known would start, stale, on a later opening.
    UIJumpUtil::mActionJump = nullptr;
    if (openWindow) {
        if (auto* manager = UI::UIManager::I())
            manager->CreateWindow("NoNetWindow");
    }
}

void WebToApp::SdkLocaltiion(const std::string& content) {
    // Set for errors and unreadable messages too: it tells that the host has answered, not that a
    // position is known. That is why JumpThis also tests pos_x.
    bLoadOk = true;
    if (content == "error") {
        bStartRequest = false;
        if (bCanShow()) {
            ShowTotal(kNoPosition);
        }
        failWait(bCanShow());
        closeLoading();
        return;
    }
    const std::optional<PositionMessage> message = PositionMessage::parse(content);
    if (!message) {
        platform::Log::error("position message dropped, not X&Y&FLOOR: \"" + content + "\"");
        return;
    }
    if (_bLock) {
        // The wait still ends when it was due; the newest position is applied then.
        pending_ = message;
        // The running settle completes the opening itself, so the countdown in Update must not go
        // on beside it.
        bStartRequest = false;
        return;
    }
    // A message that arrives while a re-plan waits for its frame is not kept; pending_ is filled
    // only during a settle.
    if (!dealwithover)
        return;
    take(*message);
    if (bStartRequest) {
        bStartRequest = false;
        stopAllRoutines();
        startRoutine(settle(kFirstSettle));
    } else {
        closeNoNet();
    }
}

// Applies one position in one of three ways. With the map unlocked, the floor follows the message
// and the marker moves. Locked on the same floor, only the marker moves. Locked with a new floor,
// say from 1 to 2, the floor is switched and the route planned again.
void WebToApp::take(const PositionMessage& m) {
    dealwithover = false;
    const int oldFloor = MapUtil::nowFloor;
    // Stored before the map is looked up, so the new floor is remembered even when there is no map
    // yet.
    MapUtil::nowFloor = m.floor;
    const bool changed = oldFloor != m.floor;
    MapManager* map = MapManager::I();
    if (map == nullptr) {
        dealwithover = true;
        return;
    }
    // The new position goes in before a floor switch re-places the marker, so that switch never
    // pairs the old coordinates with the new floor.
    if (changed) {
        map->pos_x = m.x;
        map->pos_y = m.y;
    }
    if (!map->bLockMove) {
        if (changed)
            map->setFloor(MapUtil::nowFloor);
        if (PlayerControll* marker = PlayerControll::I())
            marker->updateLocal(m.x, m.y, false);
    } else if (!changed) {
        if (PlayerControll* marker = PlayerControll::I())
            marker->updateLocal(m.x, m.y, false);
    } else {
        map->setFloor(MapUtil::nowFloor);
        if (RoadNodeUtil::nodes(MapUtil::nowFloor).empty()) {
            // A floor shown for the first time fills its road nodes when it starts, later in this
            // frame: plan on it from the next frame, holding further messages until then.
            startRoutine(replanNextFrame(m));
            // Leaves dealwithover false on purpose; replanNextFrame sets it again once the re-plan
            // is done.
            return;
        }
        replan(m);
    }
    // Every path releases the bridge, also one where no marker could take the position.
    dealwithover = true;
}

void WebToApp::replan(const PositionMessage& m) {
    // The roads of the earlier plan are emptied before a new one is asked for.
    if (DrawLineManager* lines = DrawLineManager::I())
        lines->setRoads({});
    RoadNodeUtil::DrawLine(RoadNodeUtil::endLocalName, LocalState::Place, RoadNodeUtil::startLocalName,
                           RoadNodeUtil::isBook, true, false);
    if (PlayerControll* marker = PlayerControll::I())
        marker->updateLocal(m.x, m.y, true);
}

// Takes the message by value: the routine resumes a frame later, when the caller's reference may
// no longer be valid.
engine::Routine WebToApp::replanNextFrame(PositionMessage m) {
    co_await engine::NextFrame{};
    replan(m);
    dealwithover = true;
}

engine::Routine WebToApp::settle(float dur) {
    _bLock = true;
    co_await engine::WaitForSeconds{dur};
    if (pending_) {
        const PositionMessage newest = *pending_;
        // Taken out before it is applied, so the same message is not applied again by a later
        // settle.
        pending_.reset();
        take(newest);
    }
    MapManager* map = MapManager::I();
    if (map) {
        // Done without a pending message as well, so the opening ends on nowFloor with the marker
        // at the map's stored position.
        map->setFloor(MapUtil::nowFloor);
        if (PlayerControll* marker = PlayerControll::I())
            marker->updateLocal(map->pos_x, map->pos_y, true);
    }
    // Cleared before RunJump, so whatever the jump starts sees settling() false and bLoadOver()
    // true, with floor and marker already in place.
    _bLock = false;
    bLoadOk = true;
    closeLoading();
    UIJumpUtil::RunJump();
    closeNoNet();
}

void WebToApp::Update() {
    if (!bStartRequest) {
        // Refilled on each idle frame, so a new request starts with the full 15 s.
        fTimeOutDur = kTimeOut;
        return;
    }
    fTimeOutDur -= static_cast<float>(scene().time().deltaTime);
    // The first second is left to the host's message. Once the countdown has dropped from 15 to
    // 14, each frame looks for a stored position, and at 0 the request fails.
    if (fTimeOutDur > kTimeOut - 1)
        return;
    MapManager* map = MapManager::I();
    // Tested before the time-out, so a position that is there on the last frame still counts.
    if (map && !map->pos_x.empty() && !map->pos_y.empty()) {
        bLoadOk = true;
        bStartRequest = false;
        fTimeOutDur = kTimeOut;
        closeLoading();
        if (PlayerControll* marker = PlayerControll::I())
            marker->updateLocal(map->pos_x, map->pos_y, true);
    } else if (fTimeOutDur <= 0) {
        bLoadOk = true;
        bStartRequest = false;
        fTimeOutDur = kTimeOut;
        ShowTotal(kNoPosition);
        closeLoading();
        failWait(bCanShow());
    }
}
