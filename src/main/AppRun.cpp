/*
 * Carries out one run of the app from its parsed settings and returns the exit status. Setup goes
 * from cheap to costly: settings, shots folder and script are dealt with before a display is
 * opened, then come the scene, the map data and the positioning host. After that either a script
 * runner drives the frames or the loop at the end does, and both poll the host ahead of the frame.
 * The locals depend on one another, so their order of declaration matters: they are destroyed in
 * reverse.
 */
#include "main/AppRun.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "catalogue/ScanView.h"
#include "engine/Application.h"
#include "engine/Scene.h"
#include "map/MapUtil.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "platform/FileText.h"
#include "platform/HostDesktop.h"
#include "render/DesktopInput.h"
#include "render/Display.h"
#include "render/FrameRenderer.h"
#include "scene/app/AppScene.h"
#include "ui/ScriptRunner.h"

namespace app {

namespace {

// Applies the settings that live in other parts; false (after saying why) when one is unusable.
bool applySettings(const AppSettings& s) {
    try {
        // An empty setting means the option was not given, and the default of that part stays in
        // force.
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

int runApp(const AppSettings& settings) {
    if (!applySettings(settings)) {
        // Status 2 stands for a setup that cannot run, here and in the returns below; a script's
        // own result comes from the runner.
        return 2;
    }
    if (!settings.shotsDir.empty()) {
        std::error_code error;
        // A folder that already exists is no error for create_directories.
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
            // Parsed in full before anything opens, so a typing mistake on the last line shows up
            // at once and not after minutes of running.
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
    // Declared after the display it draws to, so it is destroyed before it.
    render::FrameRenderer renderer(*display);

    engine::Scene scene;
    engine::Scene::setCurrent(&scene);
    try {
        // Loaded before buildAppScene(), so bad map data ends the run before the app's scene is
        // built.
        MapUtil::loadFolder();
    } catch (const MapDataError& e) {
        std::cerr << "--map-data: " << e.what() << "\n";
        return 2;
    }
    // A camera given on the command line is one the visitor allows.
    ScanView::cameraSource = settings.camera;
    if (!settings.camera.empty())
        scene.application().setCameraPermission(true);
    scene::AppScene app = scene::buildAppScene();
    scene::attachMapLayer(renderer, app);

    // The positioning host: its messages are queued for the start of the next frame, like a
    // native host's.
    std::unique_ptr<platform::DesktopHost> host;
    try {
        platform::HostConfig hostConfig;
        hostConfig.dataFolder = settings.dataFolder;
        hostConfig.photo = settings.photos;
        host = platform::DesktopHost::create(settings.positioningHost, hostConfig);
    } catch (const platform::HostError& e) {
        std::cerr << "--positioning-host: " << e.what() << "\n";
        return 2;
    }
    // The sink holds the scene by reference; the scene is declared earlier and so outlives the
    // host.
    host->setMessageSink([&scene](const std::string& object, const std::string& method,
                                  const std::string& text) { scene.postMessage(object, method, text); });
    platform::HostBridge::setCurrent(host.get());
    // Declared after host, so on any way out of this function the bridge is cleared before the
    // host it points to is destroyed.
    struct HostReset {
        ~HostReset() { platform::HostBridge::setCurrent(nullptr); }
    } hostReset;
    auto pollHost = [&] { host->poll(scene.time().time); };

    render::DesktopInput desktop(*display, scene);
    bool open = true;

    // The second test matters for a script file without commands: it still counts as a script run
    // and does not fall through to the endless loop.
    if (!script.empty() || !settings.script.empty()) {
        ui::ScriptRunner::Options options;
        options.frameRate = settings.frameRate;
        options.shotsDir = settings.shotsDir;
        ui::ScriptRunner runner(scene, &renderer, options);
        // Same place in the frame as in the loop below: messages are polled before the scene moves
        // on.
        runner.beforeFrame = pollHost;
        if (!display->headless()) {
            // Closing the window ends the script unfinished, which is a failure of the run.
            runner.afterFrame = [&] {
                if (!desktop.pump()) {
                    throw ui::ScriptError("the window was closed before the script ended");
                }
                // With a window the frames have to be shown as the script runs; headless, this
                // hook is not set and no frame is drawn from here.
                renderer.draw(scene);
            };
        }
        const int status = runner.run(script, std::cerr);
        // Emptied by hand while the host, the renderer and the display still exist, so objects
        // going away can still reach them. The loop below ends the same way.
        scene.clear();
        return status;
    }

    const auto frameTime = std::chrono::duration<double>(1.0 / settings.frameRate);
    auto last = std::chrono::steady_clock::now();
    // Closing the window clears open, which is tested at the top, so the frame in progress is
    // still finished.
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
            // After a stall of 3 seconds the scene moves on by 0.25, so timers and tweens do not
            // leap ahead; at 60 frames a second the usual step is about 0.017.
            dt = std::min(0.25, std::chrono::duration<double>(now - last).count());
        }
        last = now;
        // Before the tick, so that messages which have arrived are queued in time for this frame.
        pollHost();
        scene.tick(dt);
        renderer.draw(scene);
        // Counted from the start of the frame, so the work is part of the wait: at 60 frames a
        // second, 5 ms of work leaves about 11.7 ms of sleep. A frame that took longer does not
        // sleep at all.
        std::this_thread::sleep_until(now + frameTime);
    }
    scene.clear();
    return 0;
}

}  // namespace app
