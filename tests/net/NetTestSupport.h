#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/RunState.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "net/UserUtil.h"

namespace nettest {

// A component that only hosts requests.
class RequestHost : public engine::Component {};

// One delivered reply.
struct Delivery {
    HttpRequest::ResponseEnum outcome;
    std::string text;
};

// A scene with one host object, driven frame by frame like the app's loop; restores the client's
// run-wide state afterwards.
class SceneFixture {
public:
    SceneFixture() {
        engine::Scene::setCurrent(&scene);
        object = scene.createObject("requester");
        host = object->addComponent<RequestHost>();
        scene.tick(1.0 / 60.0);
    }
    ~SceneFixture() {
        scene.clear();
        HttpRequest::resetSettings();
        engine::resetRunState();
    }

    // A reply handler that records what it is given.
    HttpRequest::Response recorder() {
        return [this](HttpRequest::ResponseEnum outcome, const std::string& text) {
            deliveries.push_back({outcome, text});
        };
    }

    // Ticks frames until `done` holds or the wall-clock limit passes; returns whether it held.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            scene.tick(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Ticks frames for a while (to show that nothing arrives).
    void runFor(std::chrono::milliseconds span) {
        runUntil([] { return false; }, span);
    }

    bool runUntilDelivered(size_t count = 1) {
        return runUntil([&] { return deliveries.size() >= count; });
    }

    engine::Scene scene;
    engine::GameObject* object = nullptr;
    RequestHost* host = nullptr;
    std::vector<Delivery> deliveries;
};

}  // namespace nettest
