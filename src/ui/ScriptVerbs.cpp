/*
 * Holds the automation verbs as one table, whose rows pair a verb's argument limits and help with
 * a check function and a run function. Checks look at the arguments alone and throw ScriptError,
 * so a malformed number or name is found without touching the scene. Run functions act through the
 * ScriptRunner and return a failure text, empty on success. The argument readers serve both sides:
 * a text is parsed once to test it and again to use it. Verbs that change the scene also step
 * frames, so the next command sees the outcome.
 */
#include "ui/ScriptVerbs.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <thread>
#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PinchFingers.h"
#include "engine/Scene.h"
#include "platform/Log.h"
#include "render/Display.h"
#include "render/FrameRenderer.h"
#include "toolkit/InputField.h"
#include "ui/ButtonStates.h"
#include "ui/ScriptRunner.h"
#include "ui/UIManager.h"

namespace ui {

namespace {

namespace UI = orvane::tessalyframe::UI;

// ---- arguments

double number(const std::string& text, const char* what) {
    // from_chars skips no blanks and ignores the locale. The whole text must be used up, so "1.5s"
    // fails as "" does, and isfinite is needed because "inf" and "nan" parse without an error.
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) {
        throw ScriptError(std::string(what) + " \"" + text + "\" is not a number");
    }
    return value;
}

// Zero passes; callers turn it into no frames, or into a single move for a drag.
double seconds(const std::string& text) {
    const double s = number(text, "seconds");
    if (s < 0) {
        throw ScriptError("negative seconds");
    }
    return s;
}

// A point "X,Y" in design units from the top-left corner.
engine::Vector2 point(const std::string& text) {
    // Splits at the first comma only. "10,20,30" leaves "20,30" for y, which number() refuses, and
    // so is "10, 20" for its blank.
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
        throw ScriptError("point \"" + text + "\" is not X,Y");
    }
    return {static_cast<float>(number(text.substr(0, comma), "x")),
            static_cast<float>(number(text.substr(comma + 1), "y"))};
}

// A shot's file name stays inside the shots folder: letters, digits, '-', '_' and '.' only.
bool safeName(const std::string& name) {
    // Refusing a leading dot rules out "." and "..", and with no separator in the allowed set the
    // name stays a single path component.
    if (name.empty() || name[0] == '.') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

// The optional last argument, empty when left out.
std::string optionalArg(const ScriptCommand& c, size_t i) {
    // For arguments between a verb's least and most counts, where indexing args directly could run
    // past the end.
    return c.args.size() > i ? c.args[i] : std::string();
}

// The object at a '/'-separated path from a root, active or not.
engine::GameObject* findAnyByPath(const engine::Scene& scene, const std::string& path) {
    // Without a slash, npos makes substr take the whole path as the root's name.
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (const auto& root : scene.roots()) {
        if (root->name() != rootName) {
            continue;
        }
        if (slash == std::string::npos) {
            return root.get();
        }
        // Several roots may share a name, so a miss below one of them moves on to the next instead
        // of ending the search.
        if (engine::Transform* t = root->transform().find(path.substr(slash + 1))) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

// ---- checks, before anything runs

void checkKey(const ScriptCommand& c) {
    // Indexing args here, as in the other checks, relies on the table's least argument count
    // having been enforced first.
    if (c.args[0] != "back") {
        throw ScriptError("only \"key back\" is known");
    }
}

// The parsed values are dropped: only the ScriptError of a bad argument matters here, and runDrag
// parses the same texts again.
void checkDrag(const ScriptCommand& c) {
    point(c.args[0]);
    point(c.args[1]);
    seconds(c.args[2]);
}

// Both signs are valid, since a negative delta closes the fingers.
void checkPinch(const ScriptCommand& c) {
    number(c.args[0], "delta");
}

void checkWait(const ScriptCommand& c) {
    seconds(c.args[0]);
}

// Comparing with floor() tests the value and not its spelling, so "2.0" and "1e3" pass while "2.5"
// does not.
void checkFrames(const ScriptCommand& c) {
    const double n = number(c.args[0], "frames");
    if (n < 0 || n != std::floor(n)) {
        throw ScriptError("frames must be a whole number");
    }
}

void checkShot(const ScriptCommand& c) {
    if (!safeName(c.args[0])) {
        throw ScriptError("shot name \"" + c.args[0] + "\" may hold only letters, digits, '-', '_' and '.'");
    }
}

// ---- runs

std::string runTap(ScriptRunner& r, const ScriptCommand& c) {
    engine::GameObject* target = r.resolve(c.args[0]);
    if (target == nullptr) {
        return "found no active object or button \"" + c.args[0] + "\"";
    }
    // The tap is aimed at a screen point, not handed to the object, so whatever takes touches at
    // that point receives it.
    r.tapAt(r.centreOf(*target));
    return {};
}

std::string runType(ScriptRunner& r, const ScriptCommand& c) {
    engine::GameObject* target = r.resolve(c.args[0]);
    if (target == nullptr) {
        return "found no active object \"" + c.args[0] + "\"";
    }
    // The field may sit below the named object, so PATH can name a container. The tap then aims at
    // the field itself, as the container's middle may lie outside it.
    auto* field = target->getComponentInChildren<toolkit::InputField>();
    if (field == nullptr) {
        return "\"" + c.args[0] + "\" holds no input field";
    }
    r.tapAt(r.centreOf(field->gameObject()));
    if (!field->isFocused()) {
        return "\"" + c.args[0] + "\" did not start editing when tapped (covered, locked or read-only)";
    }
    // typeText names no field, so the text depends on the focus tested above.
    r.scene().input().typeText(optionalArg(c, 1));
    r.frame();
    return {};
}

std::string runKey(ScriptRunner& r, const ScriptCommand&) {
    r.scene().input().pressBack();
    r.frame();
    return {};
}

std::string runDrag(ScriptRunner& r, const ScriptCommand& c) {
    const engine::Vector2 from = render::designToScreen(point(c.args[0]));
    const engine::Vector2 to = render::designToScreen(point(c.args[1]));
    // One move a frame: 0.5 s at 60 frames a second gives 30 steps. The minimum of 1 keeps a drag
    // of 0 seconds moving once and keeps the division below from being by zero.
    const int steps = std::max(1, static_cast<int>(std::lround(seconds(c.args[2]) * r.options().frameRate)));
    engine::Input& input = r.scene().input();
    // The frame after the press lets the scene see the finger down at the start point before it
    // moves.
    input.pressTouch(0, from);
    r.frame();
    for (int i = 1; i <= steps; ++i) {
        // Counting from 1 to steps makes the last factor exactly 1, so the finger is already at
        // the end point when it is lifted. With its press and release frames, a drag of 30 steps
        // takes 32 frames.
        input.moveTouch(0, engine::Vector2::lerp(from, to, static_cast<float>(i) / steps));
        r.frame();
    }
    input.releaseTouch(0, to);
    r.frame();
    return {};
}

// Two fingers about the screen centre spreading (or closing) by DELTA in all, over ten frames.
std::string runPinch(ScriptRunner& r, const ScriptCommand& c) {
    const float delta = static_cast<float>(number(c.args[0], "delta"));
    const float start = 150;
    // The spread changes by half of DELTA: 100 takes it from 150 to 200. A DELTA of -400 would
    // give -50 and is held at 10, so the spread never reaches zero or turns negative.
    const float end = std::max(10.0f, start + delta / 2);
    const int steps = 10;
    engine::PinchFingers pinch(r.scene().input());
    pinch.press(render::kDesignCentre, start);
    r.frame();
    for (int i = 1; i <= steps; ++i) {
        pinch.spread(start + (end - start) * static_cast<float>(i) / steps);
        r.frame();
    }
    pinch.release();
    r.frame();
    return {};
}

std::string runWait(ScriptRunner& r, const ScriptCommand& c) {
    // Rounds up to whole frames: 0.51 s at 60 gives 30.6, so 31 frames. The small subtraction
    // stops a product that is a rounding error above a whole number from costing an extra frame.
    r.frames(static_cast<int>(std::ceil(seconds(c.args[0]) * r.options().frameRate - 1e-9)));
    return {};
}

std::string runFrames(ScriptRunner& r, const ScriptCommand& c) {
    r.frames(static_cast<int>(number(c.args[0], "frames")));
    return {};
}

std::string runHost(ScriptRunner& r, const ScriptCommand& c) {
    // A message without TEXT is posted with an empty string. The frame after it gives the scene a
    // turn before the next command.
    r.scene().postMessage(r.options().hostObject, c.args[0], optionalArg(c, 1));
    r.frame();
    return {};
}

std::string runOpen(ScriptRunner& r, const ScriptCommand& c) {
    auto* manager = UI::UIManager::I();
    if (manager == nullptr) {
        return "the scene has no screen and window manager";
    }
    // Whatever is not a screen goes to CreateWindow, unknown keys included. Such a key does not
    // fail this command; the script has to look for the outcome with a later expectation.
    if (manager->kindOf(c.args[0]) == UI::UIType::Screen) {
        manager->CreateScreen(c.args[0], false);
    } else {
        manager->CreateWindow(c.args[0]);  // an unknown key logs "none obj find"
    }
    r.frame();
    return {};
}

std::string runShot(ScriptRunner& r, const ScriptCommand& c) {
    // A skipped shot counts as success, so the same script can run where there is no folder or no
    // renderer.
    if (r.options().shotsDir.empty() || r.renderer() == nullptr) {
        platform::Log::info("shot " + c.args[0] + " skipped: no --shots folder");
        return {};
    }
    // Draws the scene as it stands and steps no frame, so taking a shot does not move the script's
    // clock.
    r.renderer()->draw(r.scene());
    // The ending is appended, not replaced, so a name with a dot keeps all its parts: "home.v2"
    // becomes "home.v2.png".
    const auto path = std::filesystem::path(r.options().shotsDir) / (c.args[0] + ".png");
    r.renderer()->display().savePng(path.string());
    return {};
}

std::string runExpectText(ScriptRunner& r, const ScriptCommand& c) {
    // With TEXT left out, the object's text is compared with an empty string. The comparison is
    // exact, unlike the substring search of expect-visible.
    engine::GameObject* target = r.resolve(c.args[0]);
    const std::string expected = optionalArg(c, 1);
    if (target == nullptr) {
        return "expected text \"" + expected + "\", found no active object";
    }
    const std::string found = ScriptRunner::textOf(*target);
    if (found != expected) {
        return "expected text \"" + expected + "\", found \"" + found + "\"";
    }
    return {};
}

std::string runExpectActive(ScriptRunner& r, const ScriptCommand& c) {
    if (r.resolve(c.args[0]) != nullptr) {
        return {};
    }
    // resolve() finds active objects only, so this second lookup, which ignores the active state,
    // serves just to word the failure.
    return findAnyByPath(r.scene(), c.args[0]) != nullptr ? "expected active, found it inactive"
                                                          : "expected active, found no such object";
}

// Only the form of the number is checked here. How many tabs there are depends on the live scene,
// so runTab tests the upper limit.
void checkTab(const ScriptCommand& c) {
    const double n = number(c.args[0], "tab");
    if (n < 0 || n != std::floor(n)) {
        throw ScriptError("tab must be a whole number from 0");
    }
}

// A user tap on tab N of the tab bar (the button group named after its class).
std::string runTab(ScriptRunner& r, const ScriptCommand& c) {
    const auto n = static_cast<size_t>(number(c.args[0], "tab"));
    for (ButtonStateList* bar : r.scene().findObjectsOfType<ButtonStateList>()) {
        // A scene can hold other button lists, or an inactive one of this name; the first active
        // match decides the result.
        if (bar->name() != "ButtonList_Bottom" || !bar->gameObject().activeInHierarchy()) {
            continue;
        }
        // Must come before items[n] is read. With 4 items, 3 is the last valid tab and 4 returns
        // this failure.
        if (n >= bar->items.size()) {
            return "the tab bar has " + std::to_string(bar->items.size()) + " tabs, no tab " + c.args[0];
        }
        r.tapAt(r.centreOf(bar->items[n]->gameObject()));
        return {};
    }
    return "found no active tab bar (ButtonList_Bottom)";
}

std::string runExpectVisible(ScriptRunner& r, const ScriptCommand& c) {
    // One snapshot serves both the search and the failure text, so the message lists exactly the
    // texts that were searched.
    const auto texts = r.visibleTexts();
    for (const auto& t : texts) {
        if (t.text.find(c.args[0]) != std::string::npos) {
            return {};
        }
    }
    std::string found;
    for (const auto& t : texts) {
        found += "\n    " + t.text;
    }
    return "expected a visible text holding \"" + c.args[0] + "\", found " +
           (texts.empty() ? std::string("none") : "these:" + found);
}

// Collects the texts afresh at each call, because the waiting verbs call it again after every
// frame.
bool anyVisibleHolds(ScriptRunner& r, const std::string& needle) {
    const auto texts = r.visibleTexts();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const auto& t) { return t.text.find(needle) != std::string::npos; });
}

// Frames until `done` holds. Replies of the service come in wall-clock time, which the script's
// manual clock does not follow, so each frame also lets a little real time pass (10 s at most).
bool framesUntil(ScriptRunner& r, const std::function<bool()>& done) {
    // 2000 sleeps of 5 ms make up the 10 s. By the reckoning of runWait, 2000 frames at the
    // default rate of 60 are about 33 s on the script's clock, so animations run well ahead of
    // real time here.
    constexpr auto kStep = std::chrono::milliseconds(5);
    constexpr int kMaxFrames = 2000;
    for (int i = 0; i < kMaxFrames; ++i) {
        // Tested before sleeping, so a condition that already holds costs neither a frame nor a
        // delay.
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(kStep);
        r.frame();
    }
    // The loop ends on a frame, whose effect has not been tested yet.
    return done();
}

std::string runWaitVisible(ScriptRunner& r, const ScriptCommand& c) {
    if (framesUntil(r, [&] { return anyVisibleHolds(r, c.args[0]); })) {
        return {};
    }
    return "waited 10 s for a visible text holding \"" + c.args[0] + "\"; it did not come";
}

// Succeeds at once if the text is not on the screen yet. To wait for something to come and go, a
// script needs wait-visible first.
std::string runWaitHidden(ScriptRunner& r, const ScriptCommand& c) {
    if (framesUntil(r, [&] { return !anyVisibleHolds(r, c.args[0]); })) {
        return {};
    }
    return "waited 10 s for no visible text to hold \"" + c.args[0] + "\"; one still does";
}

// The log is searched from the start of the run, so a line written before this command also ends
// the wait.
std::string runWaitLog(ScriptRunner& r, const ScriptCommand& c) {
    if (framesUntil(r, [&] { return r.log().contains(c.args[0]); })) {
        return {};
    }
    return "waited 10 s for a log line holding \"" + c.args[0] + "\"; none came";
}

std::string runExpectHidden(ScriptRunner& r, const ScriptCommand& c) {
    for (const auto& t : r.visibleTexts()) {
        if (t.text.find(c.args[0]) != std::string::npos) {
            return "expected no visible text holding \"" + c.args[0] + "\", found \"" + t.text + "\"";
        }
    }
    return {};
}

// The first visible text holding FIRST sits higher on the screen than the first holding SECOND.
std::string runExpectAbove(ScriptRunner& r, const ScriptCommand& c) {
    // Both texts are looked up in the same snapshot, so their positions belong to the same moment.
    const auto texts = r.visibleTexts();
    auto find = [&](const std::string& needle) -> engine::GameObject* {
        for (const auto& t : texts) {
            if (t.text.find(needle) != std::string::npos) {
                return t.object;
            }
        }
        return nullptr;
    };
    // Takes the first match in drawing order. If both needles match the same object, or the two
    // are level, the strict comparison below fails.
    engine::GameObject* upper = find(c.args[0]);
    engine::GameObject* lower = find(c.args[1]);
    if (upper == nullptr || lower == nullptr) {
        // When both are missing, only the first is named.
        return "found no visible text holding \"" + (upper == nullptr ? c.args[0] : c.args[1]) + "\"";
    }
    // Canvas points run up from the lower edge.
    if (r.centreOf(*upper).y > r.centreOf(*lower).y) {
        return {};
    }
    return "expected \"" + c.args[0] + "\" above \"" + c.args[1] + "\"";
}

// Frames for SECONDS of wall-clock time, a little apart (the service's replies come in wall time).
std::string runWaitWall(ScriptRunner& r, const ScriptCommand& c) {
    // The steady clock does not jump when the system time is changed. The cast is needed because
    // fractional seconds do not convert implicitly to the clock's whole ticks.
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(seconds(c.args[0])));
    // The number of frames depends on how fast they run, so the script's clock need not advance by
    // SECONDS as it does with wait. Zero seconds runs none.
    while (std::chrono::steady_clock::now() < end) {
        r.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

std::string runExpectLog(ScriptRunner& r, const ScriptCommand& c) {
    if (r.log().contains(c.args[0])) {
        return {};
    }
    const auto lines = r.log().lines();
    std::string found;
    // Shows at most the last five lines: with 8 lines it starts at index 3. The size test comes
    // first because the subtraction is unsigned and would wrap for a shorter log.
    for (size_t i = lines.size() > 5 ? lines.size() - 5 : 0; i < lines.size(); ++i) {
        found += "\n    " + lines[i].second;
    }
    return "expected a log line with \"" + c.args[0] + "\", found " +
           (lines.empty() ? std::string("no log lines") : "these last lines:" + found);
}

// Named values for a row's restIsLast. expect-above takes two texts and so reads words: a text
// with blanks needs quotes there, but not in expect-visible. A row with a null check accepts any
// arguments of the right count, so a verb that parses numbers needs a check.
constexpr bool kWords = false;      // arguments are words (or quoted)
constexpr bool kRestOfLine = true;  // the last argument takes the rest of the line

// The script language. PATH: an object path from a root, or a visible button's text; points are
// design units from the top-left corner.
// name, least and most arguments, how the last is read, usage, help line, check, run
const ScriptVerb kVerbs[] = {
    {"tap", 1, 1, kWords, "PATH", "tap the object, or the visible button one of whose texts is that", nullptr, runTap},
    {"type", 2, 2, kRestOfLine, "PATH TEXT", "tap the input field and type the rest of the line", nullptr,
     runType},
    {"key", 1, 1, kWords, "back", "press the back key", checkKey, runKey},
    {"drag", 3, 3, kWords, "X1,Y1 X2,Y2 SECONDS", "drag one finger from one point to the other", checkDrag,
     runDrag},
    {"pinch", 1, 1, kWords, "DELTA", "spread two fingers about the centre by DELTA (< 0 closes)", checkPinch,
     runPinch},
    {"wait", 1, 1, kWords, "SECONDS", "run frames for that long", checkWait, runWait},
    {"frames", 1, 1, kWords, "N", "run N frames", checkFrames, runFrames},
    {"host", 1, 2, kRestOfLine, "METHOD [TEXT]", "send the host message METHOD with the rest of the line",
     nullptr, runHost},
    {"open", 1, 1, kWords, "KEY", "open the screen or window of that key", nullptr, runOpen},
    {"shot", 1, 1, kWords, "NAME", "save the screen as NAME.png in the --shots folder", checkShot, runShot},
    {"expect-text", 1, 2, kRestOfLine, "PATH [TEXT]", "the object shows exactly the rest of the line",
     nullptr, runExpectText},
    {"tab", 1, 1, kWords, "N", "tap tab N of the tab bar (0 home, 1 map, 2 scan, 3 personal)", checkTab, runTab},
    {"expect-visible", 1, 1, kRestOfLine, "TEXT", "some visible, unclipped text on the screen holds TEXT",
     nullptr, runExpectVisible},
    {"wait-visible", 1, 1, kRestOfLine, "TEXT", "run frames until some visible text holds TEXT (10 s at most)",
     nullptr, runWaitVisible},
    {"wait-hidden", 1, 1, kRestOfLine, "TEXT", "run frames until no visible text holds TEXT (10 s at most)",
     nullptr, runWaitHidden},
    {"wait-log", 1, 1, kRestOfLine, "TEXT", "run frames until a log line holds TEXT (10 s at most)", nullptr,
     runWaitLog},
    {"wait-wall", 1, 1, kWords, "SECONDS", "run frames for that long in wall time, as the service's replies come",
     checkWait, runWaitWall},
    {"expect-hidden", 1, 1, kRestOfLine, "TEXT", "no visible text on the screen holds TEXT", nullptr,
     runExpectHidden},
    {"expect-above", 2, 2, kWords, "TEXT1 TEXT2", "the visible text holding TEXT1 is above the one holding TEXT2",
     nullptr, runExpectAbove},
    {"expect-active", 1, 1, kWords, "PATH", "the object is there and active", nullptr, runExpectActive},
    {"expect-log", 1, 1, kRestOfLine, "TEXT", "a log line of the run so far holds the rest of the line",
     nullptr, runExpectLog},
};

}  // namespace

// The span views a static table, so it stays valid for the whole run.
std::span<const ScriptVerb> scriptVerbs() {
    return kVerbs;
}

// Matches the whole name, case included. The pointer leads into the static table, so the caller
// must not free it.
const ScriptVerb* findScriptVerb(std::string_view name) {
    const auto* v = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                 [&](const ScriptVerb& verb) { return verb.name == name; });
    return v == std::end(kVerbs) ? nullptr : v;
}

std::string scriptHelp() {
    // A first pass finds the widest "name usage" form, the 1 being the blank between them: "tap
    // PATH" counts 8, the drag form 24.
    size_t width = 0;
    for (const ScriptVerb& v : kVerbs) {
        width = std::max(width, v.name.size() + 1 + v.usage.size());
    }
    std::string help;
    for (const ScriptVerb& v : kVerbs) {
        std::string form = std::string(v.name) + " " + std::string(v.usage);
        // Pads each form to the widest plus two blanks, which lines up the help texts. No form is
        // cut, as none is longer than width.
        form.resize(width + 2, ' ');
        help += "  " + form + std::string(v.help) + "\n";
    }
    return help;
}

}  // namespace ui
