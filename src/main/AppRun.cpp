#include "main/AppRun.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "map/MapUtil.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "platform/FileText.h"
#include "platform/HostDesktop.h"
#include "platform/Log.h"
#include "render/Display.h"
#include "render/FrameRenderer.h"
#include "scene/ui/AppUi.h"
#include "toolkit/EventSystem.h"
#include "ui/ScriptRunner.h"

namespace app {

namespace {

AppSettings& settingsStore() {
    static AppSettings settings;
    return settings;
}

// Turns window events into the scene's touches, back key and text: the left button is one
// finger, a right-drag or the wheel two fingers pinching.
class DesktopInput {
public:
    DesktopInput(render::Display& display, engine::Scene& scene) : display_(display), scene_(scene) {}

    // Reads all pending events; false once the window is closed.
    bool pump() {
        engine::Input& input = scene_.input();
        finishWheelPinch(input);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    return false;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        input.pressTouch(0, canvas(e.button.x, e.button.y));
                        left_ = true;
                    } else if (e.button.button == SDL_BUTTON_RIGHT) {
                        pinchCentre_ = canvas(e.button.x, e.button.y);
                        pinchStartY_ = pinchCentre_.y;
                        input.pressTouch(1, pinchCentre_ - engine::Vector2{kHalf, 0});
                        input.pressTouch(2, pinchCentre_ + engine::Vector2{kHalf, 0});
                        right_ = true;
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (left_) {
                        input.moveTouch(0, canvas(e.motion.x, e.motion.y));
                    }
                    if (right_) {
                        const float spread =
                            std::max(5.0f, kHalf + (canvas(e.motion.x, e.motion.y).y - pinchStartY_));
                        input.moveTouch(1, pinchCentre_ - engine::Vector2{spread, 0});
                        input.moveTouch(2, pinchCentre_ + engine::Vector2{spread, 0});
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && left_) {
                        input.releaseTouch(0, canvas(e.button.x, e.button.y));
                        left_ = false;
                    } else if (e.button.button == SDL_BUTTON_RIGHT && right_) {
                        input.releaseTouch(1, pinchCentre_);
                        input.releaseTouch(2, pinchCentre_);
                        right_ = false;
                    }
                    break;
                case SDL_MOUSEWHEEL:
                    startWheelPinch(input, static_cast<float>(e.wheel.y));
                    break;
                case SDL_TEXTINPUT:
                    input.typeText(e.text.text);
                    break;
                case SDL_KEYDOWN:
                    key(e.key.keysym.sym);
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        scene_.application().postFocus(false);
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                        scene_.application().postFocus(true);
                    }
                    break;
                default:
                    break;
            }
        }
        return true;
    }

private:
    static constexpr float kHalf = 120;

    engine::Vector2 canvas(int x, int y) const {
        const engine::Vector2 d = display_.windowToDesign(x, y);
        return {d.x, static_cast<float>(render::kDesignHeight) - d.y};
    }
    void key(SDL_Keycode sym) {
        toolkit::EventSystem* es = toolkit::EventSystem::current();
        switch (sym) {
            case SDLK_ESCAPE:
            case SDLK_AC_BACK:
                scene_.input().pressBack();
                break;
            case SDLK_BACKSPACE:
                if (es)
                    es->editKey(toolkit::EditKey::Backspace);
                break;
            case SDLK_DELETE:
                if (es)
                    es->editKey(toolkit::EditKey::Delete);
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                if (es)
                    es->editKey(toolkit::EditKey::Return);
                break;
            case SDLK_LEFT:
                if (es)
                    es->editKey(toolkit::EditKey::Left);
                break;
            case SDLK_RIGHT:
                if (es)
                    es->editKey(toolkit::EditKey::Right);
                break;
            default:
                break;
        }
    }
    // A wheel step is a short pinch about the screen centre: fingers down now, spread, up later.
    void startWheelPinch(engine::Input& input, float steps) {
        if (wheelPhase_ != 0 || right_) {
            return;
        }
        const engine::Vector2 c{render::kDesignWidth / 2.0f, render::kDesignHeight / 2.0f};
        input.pressTouch(1, c - engine::Vector2{kHalf, 0});
        input.pressTouch(2, c + engine::Vector2{kHalf, 0});
        wheelSpread_ = std::max(10.0f, kHalf + steps * 30);
        wheelPhase_ = 1;
    }
    void finishWheelPinch(engine::Input& input) {
        const engine::Vector2 c{render::kDesignWidth / 2.0f, render::kDesignHeight / 2.0f};
        if (wheelPhase_ == 1) {
            input.moveTouch(1, c - engine::Vector2{wheelSpread_, 0});
            input.moveTouch(2, c + engine::Vector2{wheelSpread_, 0});
            wheelPhase_ = 2;
        } else if (wheelPhase_ == 2) {
            input.releaseTouch(1, c - engine::Vector2{wheelSpread_, 0});
            input.releaseTouch(2, c + engine::Vector2{wheelSpread_, 0});
            wheelPhase_ = 0;
        }
    }

    render::Display& display_;
    engine::Scene& scene_;
    bool left_ = false;
    bool right_ = false;
    engine::Vector2 pinchCentre_;
    float pinchStartY_ = 0;
    int wheelPhase_ = 0;
    float wheelSpread_ = 0;
};

// Applies the settings that live in other parts; false (after saying why) when one is unusable.
bool applySettings(const AppSettings& s) {
    try {
        if (!s.serviceUrl.empty()) {
            UrlUtil::setUrlHeader(s.serviceUrl);
        }
    } catch (const std::exception& e) {
        std::cerr << "--service: " << e.what() << "\n";
        return false;
    }
    if (!s.caFile.empty()) {
        HttpRequest::setCaFile(s.caFile);
    }
    if (!s.dataFolder.empty()) {
        engine::Application::setPersistentDataPath(s.dataFolder);
    }
    if (!s.mapFolder.empty()) {
        MapUtil::setMapFolder(s.mapFolder);
    }
    return true;
}

}  // namespace

const AppSettings& currentSettings() {
    return settingsStore();
}

int runApp(const AppSettings& settings) {
    settingsStore() = settings;
    if (!applySettings(settings)) {
        return 2;
    }
    if (!settings.shotsDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(settings.shotsDir, error);
        if (error) {
            std::cerr << "--shots: cannot create " << settings.shotsDir << ": " << error.message() << "\n";
            return 2;
        }
    }
    std::vector<ui::ScriptCommand> script;
    if (!settings.script.empty()) {
        const std::optional<std::string> text = platform::readFileText(settings.script);
        if (!text) {
            std::cerr << "cannot read the script " << settings.script << "\n";
            return 2;
        }
        try {
            script = ui::parseScript(*text);
        } catch (const ui::ScriptError& e) {
            std::cerr << settings.script << ": " << e.what() << "\n";
            return 2;
        }
    }

    render::DisplayOptions displayOptions;
    displayOptions.headless = settings.headless;
    displayOptions.windowWidth = settings.windowWidth;
    displayOptions.windowHeight = settings.windowHeight;
    std::unique_ptr<render::Display> display;
    try {
        display = std::make_unique<render::Display>(displayOptions);
    } catch (const std::exception& e) {
        std::cerr << e.what() << (settings.headless ? "" : " (try --headless)") << "\n";
        return 2;
    }
    render::FrameRenderer renderer(*display);

    engine::Scene scene;
    engine::Scene::setCurrent(&scene);
    // The map's camera view goes under the UI here once the map scene is built.
    scene::AppUi appUi = scene::buildAppUi(scene::overlayTemplates());
    appUi.manager->Init();

    // The positioning host: its messages are queued for the start of the next frame, like a
    // native host's.
    std::unique_ptr<platform::DesktopHost> host;
    try {
        platform::HostConfig hostConfig;
        hostConfig.dataFolder = settings.dataFolder;
        host = platform::DesktopHost::create(settings.positioningHost, hostConfig);
    } catch (const platform::HostError& e) {
        std::cerr << "--positioning-host: " << e.what() << "\n";
        return 2;
    }
    host->setMessageSink([&scene](const std::string& object, const std::string& method,
                                  const std::string& text) { scene.postMessage(object, method, text); });
    platform::HostBridge::setCurrent(host.get());
    struct HostReset {
        ~HostReset() { platform::HostBridge::setCurrent(nullptr); }
    } hostReset;
    auto pollHost = [&] { host->poll(scene.time().time); };

    DesktopInput desktop(*display, scene);
    bool open = true;
    if (!display->headless()) {
        SDL_StartTextInput();
    }

    if (!script.empty() || !settings.script.empty()) {
        ui::ScriptRunner::Options options;
        options.frameRate = settings.frameRate;
        options.shotsDir = settings.shotsDir;
        ui::ScriptRunner runner(scene, &renderer, options);
        runner.beforeFrame = pollHost;
        if (!display->headless()) {
            // Closing the window ends the script unfinished, which is a failure of the run.
            runner.afterFrame = [&] {
                if (!desktop.pump()) {
                    throw ui::ScriptError("the window was closed before the script ended");
                }
                renderer.draw(scene);
            };
        }
        const int status = runner.run(script, std::cerr);
        scene.clear();
        return status;
    }

    const auto frameTime = std::chrono::duration<double>(1.0 / settings.frameRate);
    auto last = std::chrono::steady_clock::now();
    for (long frame = 0; open && (settings.maxFrames == 0 || frame < settings.maxFrames); ++frame) {
        if (!display->headless()) {
            open = desktop.pump();
        }
        if (scene.application().quitRequested()) {
            break;
        }
        // Headless steps exactly 1/fps a frame; a window the wall clock (capped after a stall). Both
        // keep to the frame rate in real time, so a headless kiosk neither races nor spins a core.
        double dt = 1.0 / settings.frameRate;
        const auto now = std::chrono::steady_clock::now();
        if (!display->headless()) {
            dt = std::min(0.25, std::chrono::duration<double>(now - last).count());
        }
        last = now;
        pollHost();
        scene.tick(dt);
        renderer.draw(scene);
        std::this_thread::sleep_until(now + frameTime);
    }
    scene.clear();
    return 0;
}

}  // namespace app
