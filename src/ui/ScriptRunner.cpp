/*
 * Parses a line-based script and plays it against a scene in fixed time steps. parseScript turns
 * the text into commands and rejects a bad line, with its number, before anything runs; run then
 * executes the commands in order and stops at the first failure. Both look verbs up through
 * findScriptVerb, and each verb is handed the runner, whose methods step frames, tap and find
 * objects or labels. Those lookups read the scene afresh at each call, so the pointers they return
 * fit only its state at that moment.
 */
#include "ui/ScriptRunner.h"

#include <filesystem>
#include <ostream>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "platform/Log.h"
#include "render/Display.h"
#include "toolkit/Button.h"
#include "toolkit/CanvasWalk.h"
#include "toolkit/RichText.h"
#include "toolkit/Text.h"
#include "toolkit/Utf8.h"
#include "ui/ScriptVerbs.h"

namespace ui {

namespace {

std::string trim(std::string_view s) {
    // Carriage returns count as blanks here, so scripts with CR LF line ends parse the same way.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) {
        return {};
    }
    const auto e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

std::string lineError(int line, const std::string& what) {
    return "script line " + std::to_string(line) + ": " + what;
}

// Reads one argument at `pos`: quoted or up to the next blank.
std::string readToken(const std::string& s, size_t& pos, int line) {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) {
        ++pos;
    }
    if (pos < s.size() && s[pos] == '"') {
        // There is no escape for a quote inside a quoted argument. Reading resumes right after the
        // closing quote, so "a"b yields two arguments, a and b.
        const size_t close = s.find('"', pos + 1);
        if (close == std::string::npos) {
            throw ScriptError(lineError(line, "unclosed quote"));
        }
        std::string token = s.substr(pos + 1, close - pos - 1);
        pos = close + 1;
        return token;
    }
    const size_t start = pos;
    while (pos < s.size() && s[pos] != ' ' && s[pos] != '\t') {
        ++pos;
    }
    return s.substr(start, pos - start);
}

}  // namespace

std::vector<ScriptCommand> parseScript(std::string_view text) {
    std::vector<ScriptCommand> commands;
    int lineNo = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        // Counted before blank and comment lines are skipped, so the numbers in errors match the
        // script as written.
        ++lineNo;
        const std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#') {
            if (end == text.size())
                break;
            continue;
        }
        ScriptCommand c;
        c.line = lineNo;
        size_t pos = 0;
        c.verb = readToken(line, pos, lineNo);
        const ScriptVerb* verb = findScriptVerb(c.verb);
        if (verb == nullptr) {
            throw ScriptError(lineError(lineNo, "unknown command \"" + c.verb + "\""));
        }
        while (true) {
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) {
                ++pos;
            }
            if (pos >= line.size()) {
                break;
            }
            // The last argument such a verb may take swallows the rest of the line, blanks
            // included: with maxArgs 2, the arguments a b c become "a" and "b c". One pair of
            // quotes around the whole rest is removed.
            if (verb->restIsLast && c.args.size() + 1 == verb->maxArgs) {
                std::string rest = line.substr(pos);
                if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
                    rest = rest.substr(1, rest.size() - 2);
                }
                c.args.push_back(rest);
                break;
            }
            c.args.push_back(readToken(line, pos, lineNo));
        }
        if (c.args.size() < verb->minArgs || c.args.size() > verb->maxArgs) {
            throw ScriptError(
                lineError(lineNo, "\"" + c.verb + "\" takes " + std::to_string(verb->minArgs) +
                                      (verb->maxArgs != verb->minArgs ? " to " + std::to_string(verb->maxArgs)
                                                                      : std::string()) +
                                      " argument(s), got " + std::to_string(c.args.size())));
        }
        // Check the arguments now, so a typo fails before anything runs.
        if (verb->check != nullptr) {
            try {
                verb->check(c);
            } catch (const ScriptError& e) {
                // The check's message carries no line number, so it is thrown again with one.
                throw ScriptError(lineError(lineNo, e.what()));
            }
        }
        commands.push_back(std::move(c));
        if (end == text.size()) {
            break;
        }
    }
    return commands;
}

ScriptRunner::ScriptRunner(engine::Scene& scene, render::FrameRenderer* renderer, Options options)
    : scene_(scene), renderer_(renderer), options_(std::move(options)) {}

void ScriptRunner::frame() {
    if (beforeFrame) {
        beforeFrame();
    }
    // The step is fixed by the frame rate, not by the clock: at 50 frames per second each call
    // advances the scene by 0.02 s however long it really takes.
    scene_.tick(1.0 / options_.frameRate);
    if (afterFrame) {
        afterFrame();
    }
}

void ScriptRunner::frames(int n) {
    for (int i = 0; i < n; ++i) {
        frame();
    }
}

engine::Vector2 ScriptRunner::centreOf(const engine::GameObject& object) const {
    if (auto* rt = dynamic_cast<const engine::RectTransform*>(&object.transform())) {
        engine::Vector3 c[4];
        rt->worldCorners(c);
        // The midpoint of two opposite corners is the centre wherever the pivot lies; position()
        // would give the pivot instead.
        return ((c[0] + c[2]) * 0.5f).xy();
    }
    return object.transform().position().xy();
}

// Press and release each get a frame of their own, so the scene sees the touch down before it
// ends. The clock has moved two frames when this returns.
void ScriptRunner::tapAt(engine::Vector2 screenPoint) {
    engine::Input& input = scene_.input();
    input.pressTouch(0, screenPoint);
    frame();
    input.releaseTouch(0, screenPoint);
    frame();
}

// The object's own label wins over one below it. Tags are stripped only where the label would
// interpret them, so a plain label keeps them as literal text. With no label the result is empty.
std::string ScriptRunner::textOf(const engine::GameObject& object) {
    if (auto* t = object.getComponent<toolkit::Text>()) {
        return t->supportRichText ? toolkit::stripRichText(t->text()) : t->text();
    }
    if (auto* t = object.getComponentInChildren<toolkit::Text>()) {
        return t->supportRichText ? toolkit::stripRichText(t->text()) : t->text();
    }
    return {};
}

namespace {

// True when some character lies outside the private-use planes icon fonts draw their glyphs in.
bool hasLetters(const std::string& text) {
    for (char32_t c : toolkit::decodeUtf8(text)) {
        // Digits and punctuation pass as well, so "12:30" counts as text, while a label made only
        // of icon glyphs, spaces and newlines does not.
        const bool privateUse = (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
        if (!privateUse && c != U' ' && c != U'\n')
            return true;
    }
    return false;
}

// The text's rectangle in canvas units, when it is wholly inside the screen and the clip.
bool unclipped(const engine::GameObject& object, const toolkit::ClipRect& clip) {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(&object.transform());
    if (rect == nullptr)
        return false;
    engine::Vector3 c[4];
    rect->worldCorners(c);
    const toolkit::ClipRect screen{0, 0, static_cast<float>(render::kDesignWidth),
                                   static_cast<float>(render::kDesignHeight)};
    const toolkit::ClipRect inside = clip.intersect(screen);
    // Half a unit of tolerance keeps rounding from hiding a label that touches the edge: with minX
    // 0, a corner at -0.4 passes and one at -0.6 fails.
    constexpr float kSlack = 0.5f;
    for (const auto& p : c) {
        if (p.x < inside.minX - kSlack || p.x > inside.maxX + kSlack || p.y < inside.minY - kSlack ||
            p.y > inside.maxY + kSlack)
            return false;
    }
    return true;
}

}  // namespace

std::vector<ScriptRunner::VisibleText> ScriptRunner::visibleTexts() const {
    std::vector<VisibleText> out;
    toolkit::forEachCanvasObject(scene_, [&](const toolkit::CanvasVisit& v) {
        // Only fully transparent or fully clipped objects return false; one that merely lacks a
        // usable label returns true, so the walk is not cut short on its account.
        if (v.alpha <= 0 || v.clip.empty())
            return false;
        auto* t = v.object->getComponent<toolkit::Text>();
        if (t == nullptr || !t->isActiveAndEnabled() || t->color.a == 0)
            return true;
        std::string text = t->supportRichText ? toolkit::stripRichText(t->text()) : t->text();
        if (hasLetters(text) && unclipped(*v.object, v.clip))
            out.push_back({std::move(text), v.object});
        return true;
    });
    return out;
}

// Tries the argument as an object path first, then as the exact visible text of a label on or
// under an enabled button, and returns that button rather than the label. An inactive object found
// by path does not count, and the text search follows. Null when neither matches.
engine::GameObject* ScriptRunner::resolve(const std::string& path) const {
    if (engine::GameObject* found = scene_.find(path); found != nullptr && found->activeInHierarchy()) {
        return found;
    }
    engine::GameObject* top = nullptr;
    // Collected once before the walk, since gathering the texts is itself a walk over the canvas
    // and would otherwise be repeated for each button.
    const std::vector<VisibleText> texts = visibleTexts();
    toolkit::forEachCanvasObject(scene_, [&](const toolkit::CanvasVisit& v) {
        auto* button = v.object->getComponent<toolkit::Button>();
        if (button == nullptr || !button->isActiveAndEnabled()) {
            return true;
        }
        for (const VisibleText& t : texts) {
            if (t.text != path)
                continue;
            // The climb starts at the label's own object, so a button that carries its label
            // itself matches too.
            for (engine::GameObject* g = t.object; g != nullptr; g = g->parent()) {
                if (g == v.object) {
                    top = v.object;  // later in drawing order is on top
                    break;
                }
            }
        }
        return true;
    });
    return top;
}

std::string ScriptRunner::execute(const ScriptCommand& c) {
    const ScriptVerb* verb = findScriptVerb(c.verb);
    if (verb == nullptr) {
        return "unknown command \"" + c.verb + "\"";
    }
    // An empty string means success; run takes other text as the reason for failure.
    return verb->run(*this, c);
}

// Returns 0 when all commands succeed and 1 after the first failure, leaving the later commands
// unrun, since they may depend on the state the failed one should have produced.
int ScriptRunner::run(const std::vector<ScriptCommand>& commands, std::ostream& out) {
    platform::LogCapture capture;
    // This points at a local, so both returns below clear it before the capture goes out of scope.
    capture_ = &capture;
    if (!options_.shotsDir.empty()) {
        // A folder that cannot be made fails the first shot, which says why.
        std::error_code ignored;
        std::filesystem::create_directories(options_.shotsDir, ignored);
    }
    for (const ScriptCommand& c : commands) {
        std::string failure;
        try {
            failure = execute(c);
        } catch (const std::exception& e) {
            // A verb may fail by throwing or by returning text; both end up in the same report.
            failure = e.what();
        }
        if (!failure.empty()) {
            out << "script line " << c.line << ": " << c.verb;
            for (const auto& a : c.args) {
                out << " " << a;
            }
            out << ": " << failure << "\n";
            capture_ = nullptr;
            return 1;
        }
    }
    capture_ = nullptr;
    return 0;
}

}  // namespace ui
