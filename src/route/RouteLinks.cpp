#include "route/RouteLinks.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/RunState.h"
#include "platform/Log.h"
#include "positioning/PlayerControll.h"

namespace routelinks {

namespace {
ToastSink gToastSink;
const bool kForgetsWithTheRun = engine::addRunStateReset([] { gToastSink = nullptr; });
}  // namespace

void setToastSink(ToastSink sink) {
    gToastSink = std::move(sink);
}

void showToast(std::string_view text) {
    // Logged as well, so that a person running a tool without a screen reads the visitor's message.
    platform::Log::info("toast: " + std::string(text));
    if (gToastSink)
        gToastSink(std::string(text));
}

int displayedFloor() {
    PlayerControll* marker = PlayerControll::I();
    return marker && marker->floorModelActive() ? marker->floor : 0;
}

void displayFloor(int floor) {
    for (PlayerControll* marker : PlayerControll::All()) {
        if (marker->floorModel)
            marker->floorModel->setActive(marker->floor == floor);
    }
}

}  // namespace routelinks
