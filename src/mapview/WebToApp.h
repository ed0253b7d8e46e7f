#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "toolkit/Text.h"

// A position message of the host, taken apart: survey x and y as received, and the floor.
struct PositionMessage {
    std::string x;
    std::string y;
    int floor = 0;
    // "X&Y&FLOOR" (fields after the third ignored) with decimal x and y and an integer floor;
    // none for anything else.
    static std::optional<PositionMessage> parse(const std::string& content);
};

// The one component through which the app starts the host's positioning and receives its
// messages: keeps the displayed floor in step with the visitor's, hands positions to the marker,
// re-plans a route across a floor change, and runs the wait for a first position on the map.
class WebToApp : public engine::Component {
public:
    static WebToApp* I();

    toolkit::Text* text = nullptr;  // the label the host may set through ChangeTitle
    float fTimeOutDur = kTimeOut;
    bool bStartRequest = false;
    bool dealwithover = true;

    static constexpr float kTimeOut = 15;
    static constexpr const char* kNoPosition = "无法获取当前位置信息";

    bool bLoadOver() const { return bLoadOk; }
    bool settling() const { return _bLock; }

    void Awake() override;
    void Update() override;

    // Asks the host to start its positioning SDK ("InitDWSdk"); once, at app start.
    void UpdateLocaltion();
    // Begins showing the visitor's position on the map (bAgain: the no-position window's retry).
    void JumpThis(bool bAgain);
    void ShowTotal(const std::string& total);
    void SdkLocaltiion(const std::string& content);

private:
    bool bCanShow() const;
    // Hands one message to the marker (the floor first when it changed).
    void take(const PositionMessage& message);
    // Plans the route again from the floor the visitor has reached and centres the view on them.
    void replan(const PositionMessage& message);
    engine::Routine replanNextFrame(PositionMessage message);
    void failWait(bool openWindow);
    engine::Routine settle(float dur);

    bool bLoadOk = false;
    bool _bLock = false;
    // The newest message that came during a settle wait; applied when the wait ends.
    std::optional<PositionMessage> pending_;
    static inline engine::Handle<WebToApp> cached_;
};
