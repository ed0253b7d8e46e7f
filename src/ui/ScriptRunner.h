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

namespace platform {
class LogCapture;
}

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
// unless quoted ("two words"); the last argument of some verbs takes the rest of the line. The
// verbs and their checks are the table of ScriptVerbs.h. Throws ScriptError for an unknown
// command or wrong arguments.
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
    // else the topmost active button one of whose visible labels shows that text (an icon beside
    // the label does not hide it). None when neither exists.
    engine::GameObject* resolve(const std::string& path) const;
    // The visible text of an object: its own label, else the first label below it.
    static std::string textOf(const engine::GameObject& object);

    // A text a person can read on the screen now: an active label with some letters (icon glyphs
    // alone do not count), not faded out, wholly inside the screen and its masks.
    struct VisibleText {
        std::string text;
        engine::GameObject* object = nullptr;
    };
    // Every visible text, in drawing order.
    std::vector<VisibleText> visibleTexts() const;

    // What the verbs drive the scene with (ScriptVerbs.cpp).
    engine::Scene& scene() const { return scene_; }
    const Options& options() const { return options_; }
    render::FrameRenderer* renderer() const { return renderer_; }
    // One frame, or n, on the script's clock.
    void frame();
    void frames(int n);
    // The first finger pressed at a screen point and lifted there, a frame each.
    void tapAt(engine::Vector2 screenPoint);
    // Where an object is on the screen: a UI rectangle's middle, else its position.
    engine::Vector2 centreOf(const engine::GameObject& object) const;
    // The log lines of the running script so far.
    const platform::LogCapture& log() const { return *capture_; }

private:
    // Runs one command; returns the failure text, or empty on success.
    std::string execute(const ScriptCommand& c);

    engine::Scene& scene_;
    render::FrameRenderer* renderer_;
    Options options_;
    platform::LogCapture* capture_ = nullptr;
};

}  // namespace ui
