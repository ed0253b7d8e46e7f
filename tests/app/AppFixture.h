#pragma once

// The whole app scene on the sample building against a loopback service that records what it is
// sent, with a host that records its calls; frames run on the manual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HttpTestServer.h"
#include "app/ButtonList_Bottom.h"
#include "engine/Scene.h"
#include "map/MapUtil.h"
#include "mapview/MapManager.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "net/UserUtil.h"
#include "platform/HostBridge.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "positioning/PlayerControll.h"
#include "route/RoadNodeUtil.h"
#include "scene/app/AppScene.h"
#include "ui/ButtonStates.h"
#include "ui/UIJumpUtil.h"

namespace apptest {

namespace UI = orvane::tessalyframe::UI;

// One request the service received.
struct Received {
    std::string path;
    std::string body;
    std::optional<std::string> userId;
};

class RecordingService {
public:
    RecordingService() {
        server.server().Post(R"(/app/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::string reply;
            Responder responderNow;
            {
                std::lock_guard lock(mutex);
                Received r{request.path, request.body, std::nullopt};
                if (request.has_header("APPUSERID"))
                    r.userId = request.get_header_value("APPUSERID");
                received.push_back(r);
                auto it = replies.find(request.path);
                reply = it == replies.end() ? std::string("{\"code\":200,\"msg\":\"ok\",\"data\":[]}") : it->second;
                responderNow = responder;
            }
            // A responder answers for itself, on the server's thread (it may take its time).
            if (responderNow) {
                if (std::optional<std::string> own = responderNow(request.path, request.body))
                    reply = *own;
            }
            response.set_content(reply, "application/json");
        });
        server.server().Get(R"(/pictures/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            auto it = pictures.find(request.path);
            if (it == pictures.end()) {
                response.status = 404;
                return;
            }
            response.set_content(it->second, "image/png");
        });
        server.start();
    }
    std::vector<Received> to(const std::string& path) const {
        std::lock_guard lock(mutex);
        std::vector<Received> out;
        for (const auto& r : received)
            if (r.path == path)
                out.push_back(r);
        return out;
    }
    void reply(const std::string& path, std::string body) {
        std::lock_guard lock(mutex);
        replies[path] = std::move(body);
    }
    std::string url() const { return server.url(); }
    // Bytes served at GET `path` (under /pictures/).
    void picture(const std::string& path, std::string bytes) {
        std::lock_guard lock(mutex);
        pictures[path] = std::move(bytes);
    }
    // Answers a POST of (path, body) instead of the fixed replies when it gives a text.
    using Responder = std::function<std::optional<std::string>(const std::string&, const std::string&)>;
    void respond(Responder r) {
        std::lock_guard lock(mutex);
        responder = std::move(r);
    }

private:
    mutable std::mutex mutex;
    std::vector<Received> received;
    std::map<std::string, std::string> replies;
    std::map<std::string, std::string> pictures;
    Responder responder;
    // Last, so it is destroyed first: its thread stops before a late request's handler could
    // reach the records above once they are gone.
    testkit::LoopbackServer server;
};

// The host: records the app's calls; positions are sent by the tests as messages.
class RecordingHost : public platform::HostBridge {
public:
    std::vector<std::string> calls;
    bool call(std::string_view method, const std::vector<std::string>& = {}) override {
        calls.emplace_back(method);
        return true;
    }
    void poll(double) override {}
};

struct AppFixture : ::testing::Test {
    static constexpr double kFrame = 1.0 / 60;
    RecordingService service;
    RecordingHost host;
    testkit::TempFolder data;
    engine::Scene scene;
    scene::AppScene app;
    int permissionAsks = 0;

    // Builds the app; tests that must set things first (preferences, replies) call it themselves.
    void SetUp() override {
        MapUtil::reset();
        RoadNodeUtil::reset();
        UserUtil::reset();
        UIJumpUtil::Reset();
        PlayerControll::resetForTests();
        MapManager::regionCategory.clear();
        platform::Preferences::setDataFolder(data.path());
        UrlUtil::setUrlHeader(service.url());
        platform::HostBridge::setCurrent(&host);
        engine::Scene::setCurrent(&scene);
        scene.application().setCameraPermissionHook([this] { ++permissionAsks; });
        MapUtil::loadFolder("data/map");
    }
    void start() {
        app = scene::buildAppScene();
        frames(2);
    }
    void TearDown() override {
        scene.clear();
        engine::Scene::resetCurrent();
        platform::HostBridge::setCurrent(nullptr);
        UrlUtil::reset();
        UserUtil::reset();
        MapUtil::reset();
        RoadNodeUtil::reset();
        UIJumpUtil::Reset();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.tick(kFrame);
    }
    void wait(double seconds) { frames(static_cast<int>(seconds / kFrame + 0.5)); }
    // Frames until `done` holds (service replies come on their own thread); false after 10 s.
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            scene.tick(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void position(const std::string& content) {
        scene.postMessage("WebToApp", "SdkLocaltiion", content);
        frames(1);
    }
    void tapTab(int n) {
        ButtonStateItem* item = app.tabBar->items.at(static_cast<size_t>(n));
        item->Tap();
        frames(1);
    }
    UI::UIManager& manager() { return *app.ui.manager; }
    engine::GameObject* liveScreen(const std::string& key) { return manager().liveScreen(key); }
    bool screenShown(const std::string& key) {
        engine::GameObject* s = liveScreen(key);
        return s != nullptr && s->activeInHierarchy();
    }
};

}  // namespace apptest
