#pragma once

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace render {
class FrameRenderer;
}

namespace ui {

// A script line that cannot be run: names the line and what is wrong with it.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One command of an automation script: its verb and its arguments (quotes removed).
struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
};

// Reads a script: one command a line, '#' starts a comment line, arguments split at blanks
// unless quoted ("two words"); the last argument of type, expect-text, expect-log and host takes
// the rest of the line. Throws ScriptError for an unknown command or wrong arguments.
std::vector<ScriptCommand> parseScript(std::string_view text);

// Runs automation scripts against the live scene on the manual clock: taps and drags go through
// the scene's input like a finger's, host messages through its message queue, shots through the
// renderer. Coordinates in scripts are design units from the screen's top-left corner, as in
// the shots.
class ScriptRunner {
public:
    struct Options {
        double frameRate = 60;
        std::string shotsDir;                 // none: shot commands are skipped
        std::string hostObject = "WebToApp";  // the object host messages are sent to
    };

    ScriptRunner(engine::Scene& scene, render::FrameRenderer* renderer, Options options);

    // Runs every command; returns 0 when all ran and every expectation held, else 1 after
    // printing, to `out`, the line, what was expected and what was found.
    int run(const std::vector<ScriptCommand>& commands, std::ostream& out);

    // Called before and after every frame the script runs (the host delivers its messages before;
    // a window presents and reads its events after).
    std::function<void()> beforeFrame;
    std::function<void()> afterFrame;

    // The object a script names: a '/'-separated path from a root object (active objects only),
    // else the topmost active button whose label shows that text. None when neither exists.
    engine::GameObject* resolve(const std::string& path) const;
    // The visible text of an object: its own label, else the first label below it.
    static std::string textOf(const engine::GameObject& object);

private:
    void frame();
    void frames(int n);
    void tapAt(engine::Vector2 canvasPoint);
    engine::Vector2 centreOf(const engine::GameObject& object) const;
    engine::Vector2 toCanvas(engine::Vector2 scriptPoint) const;
    // Runs one command; returns the failure text, or empty on success.
    std::string execute(const ScriptCommand& c);

    engine::Scene& scene_;
    render::FrameRenderer* renderer_;
    Options options_;
    class Capture;
    Capture* capture_ = nullptr;
};

}  // namespace ui
