#include "ui/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <ostream>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "platform/Log.h"
#include "render/Display.h"
#include "render/FrameRenderer.h"
#include "toolkit/Button.h"
#include "toolkit/CanvasWalk.h"
#include "toolkit/EventSystem.h"
#include "toolkit/InputField.h"
#include "toolkit/RichText.h"
#include "toolkit/Text.h"
#include "ui/UIManager.h"

namespace ui {

namespace {

struct Grammar {
    size_t minArgs;
    size_t maxArgs;
    bool restIsLast;  // the last argument takes the rest of the line
};

const std::map<std::string, Grammar, std::less<>>& grammar() {
    static const std::map<std::string, Grammar, std::less<>> g = {
        {"tap", {1, 1, false}},       {"type", {2, 2, true}},        {"key", {1, 1, false}},
        {"drag", {3, 3, false}},      {"pinch", {1, 1, false}},      {"wait", {1, 1, false}},
        {"frames", {1, 1, false}},    {"host", {1, 2, true}},        {"open", {1, 1, false}},
        {"shot", {1, 1, false}},      {"expect-text", {1, 2, true}}, {"expect-active", {1, 1, false}},
        {"expect-log", {1, 1, true}},
    };
    return g;
}

std::string trim(std::string_view s) {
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

double number(const std::string& text, int line, const char* what) {
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) {
        throw ScriptError(lineError(line, std::string(what) + " \"" + text + "\" is not a number"));
    }
    return value;
}

engine::Vector2 point(const std::string& text, int line) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
        throw ScriptError(lineError(line, "point \"" + text + "\" is not X,Y"));
    }
    return {static_cast<float>(number(text.substr(0, comma), line, "x")),
            static_cast<float>(number(text.substr(comma + 1), line, "y"))};
}

// A shot's file name stays inside the shots folder: letters, digits, '-', '_' and '.' only.
bool safeName(const std::string& name) {
    if (name.empty() || name[0] == '.') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

// The object at a '/'-separated path from a root, active or not.
engine::GameObject* findAnyByPath(const engine::Scene& scene, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (const auto& root : scene.roots()) {
        if (root->name() != rootName) {
            continue;
        }
        if (slash == std::string::npos) {
            return root.get();
        }
        if (engine::Transform* t = root->transform().find(path.substr(slash + 1))) {
            return &t->gameObject();
        }
    }
    return nullptr;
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
        auto g = grammar().find(c.verb);
        if (g == grammar().end()) {
            throw ScriptError(lineError(lineNo, "unknown command \"" + c.verb + "\""));
        }
        while (true) {
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) {
                ++pos;
            }
            if (pos >= line.size()) {
                break;
            }
            if (g->second.restIsLast && c.args.size() + 1 == g->second.maxArgs) {
                std::string rest = line.substr(pos);
                if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
                    rest = rest.substr(1, rest.size() - 2);
                }
                c.args.push_back(rest);
                break;
            }
            c.args.push_back(readToken(line, pos, lineNo));
        }
        if (c.args.size() < g->second.minArgs || c.args.size() > g->second.maxArgs) {
            throw ScriptError(lineError(
                lineNo,
                "\"" + c.verb + "\" takes " + std::to_string(g->second.minArgs) +
                    (g->second.maxArgs != g->second.minArgs ? " to " + std::to_string(g->second.maxArgs)
                                                            : std::string()) +
                    " argument(s), got " + std::to_string(c.args.size())));
        }
        // Check numbers now, so a typo fails before anything runs.
        if (c.verb == "key" && c.args[0] != "back") {
            throw ScriptError(lineError(lineNo, "only \"key back\" is known"));
        } else if (c.verb == "drag") {
            point(c.args[0], lineNo);
            point(c.args[1], lineNo);
            if (number(c.args[2], lineNo, "seconds") < 0)
                throw ScriptError(lineError(lineNo, "negative seconds"));
        } else if (c.verb == "pinch") {
            number(c.args[0], lineNo, "delta");
        } else if (c.verb == "wait") {
            if (number(c.args[0], lineNo, "seconds") < 0)
                throw ScriptError(lineError(lineNo, "negative seconds"));
        } else if (c.verb == "frames") {
            const double n = number(c.args[0], lineNo, "frames");
            if (n < 0 || n != std::floor(n))
                throw ScriptError(lineError(lineNo, "frames must be a whole number"));
        } else if (c.verb == "shot" && !safeName(c.args[0])) {
            throw ScriptError(lineError(
                lineNo, "shot name \"" + c.args[0] + "\" may hold only letters, digits, '-', '_' and '.'"));
        }
        commands.push_back(std::move(c));
        if (end == text.size()) {
            break;
        }
    }
    return commands;
}

class ScriptRunner::Capture : public platform::LogCapture {};

ScriptRunner::ScriptRunner(engine::Scene& scene, render::FrameRenderer* renderer, Options options)
    : scene_(scene), renderer_(renderer), options_(std::move(options)) {}

void ScriptRunner::frame() {
    if (beforeFrame) {
        beforeFrame();
    }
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

engine::Vector2 ScriptRunner::toCanvas(engine::Vector2 p) const {
    return {p.x, static_cast<float>(render::kDesignHeight) - p.y};
}

engine::Vector2 ScriptRunner::centreOf(const engine::GameObject& object) const {
    if (auto* rt = dynamic_cast<const engine::RectTransform*>(&object.transform())) {
        engine::Vector3 c[4];
        rt->worldCorners(c);
        return ((c[0] + c[2]) * 0.5f).xy();
    }
    return object.transform().position().xy();
}

void ScriptRunner::tapAt(engine::Vector2 canvasPoint) {
    engine::Input& input = scene_.input();
    input.pressTouch(0, canvasPoint);
    frame();
    input.releaseTouch(0, canvasPoint);
    frame();
}

std::string ScriptRunner::textOf(const engine::GameObject& object) {
    if (auto* t = object.getComponent<toolkit::Text>()) {
        return t->supportRichText ? toolkit::stripRichText(t->text()) : t->text();
    }
    if (auto* t = object.getComponentInChildren<toolkit::Text>()) {
        return t->supportRichText ? toolkit::stripRichText(t->text()) : t->text();
    }
    return {};
}

engine::GameObject* ScriptRunner::resolve(const std::string& path) const {
    if (engine::GameObject* found = scene_.find(path); found != nullptr && found->activeInHierarchy()) {
        return found;
    }
    engine::GameObject* top = nullptr;
    toolkit::forEachCanvasObject(scene_, [&](const toolkit::CanvasVisit& v) {
        auto* button = v.object->getComponent<toolkit::Button>();
        if (button != nullptr && button->isActiveAndEnabled() && textOf(*v.object) == path) {
            top = v.object;  // later in drawing order is on top
        }
        return true;
    });
    return top;
}

std::string ScriptRunner::execute(const ScriptCommand& c) {
    const double fps = options_.frameRate;
    if (c.verb == "tap") {
        engine::GameObject* target = resolve(c.args[0]);
        if (target == nullptr) {
            return "found no active object or button \"" + c.args[0] + "\"";
        }
        tapAt(centreOf(*target));
    } else if (c.verb == "type") {
        engine::GameObject* target = resolve(c.args[0]);
        if (target == nullptr) {
            return "found no active object \"" + c.args[0] + "\"";
        }
        auto* field = target->getComponentInChildren<toolkit::InputField>();
        if (field == nullptr) {
            return "\"" + c.args[0] + "\" holds no input field";
        }
        tapAt(centreOf(field->gameObject()));
        if (!field->isFocused()) {
            return "\"" + c.args[0] + "\" did not start editing when tapped (covered, locked or read-only)";
        }
        scene_.input().typeText(c.args.size() > 1 ? c.args[1] : std::string());
        frame();
    } else if (c.verb == "key") {
        scene_.input().pressBack();
        frame();
    } else if (c.verb == "drag") {
        const engine::Vector2 from = toCanvas(point(c.args[0], c.line));
        const engine::Vector2 to = toCanvas(point(c.args[1], c.line));
        const int steps =
            std::max(1, static_cast<int>(std::lround(number(c.args[2], c.line, "seconds") * fps)));
        engine::Input& input = scene_.input();
        input.pressTouch(0, from);
        frame();
        for (int i = 1; i <= steps; ++i) {
            input.moveTouch(0, engine::Vector2::lerp(from, to, static_cast<float>(i) / steps));
            frame();
        }
        input.releaseTouch(0, to);
        frame();
    } else if (c.verb == "pinch") {
        // Two fingers about the screen centre spreading (or closing) by DELTA in all.
        const float delta = static_cast<float>(number(c.args[0], c.line, "delta"));
        const engine::Vector2 centre{render::kDesignWidth / 2.0f, render::kDesignHeight / 2.0f};
        const float start = 150;
        const float end = std::max(10.0f, start + delta / 2);
        engine::Input& input = scene_.input();
        input.pressTouch(1, centre - engine::Vector2{start, 0});
        input.pressTouch(2, centre + engine::Vector2{start, 0});
        frame();
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) {
            const float half = start + (end - start) * static_cast<float>(i) / steps;
            input.moveTouch(1, centre - engine::Vector2{half, 0});
            input.moveTouch(2, centre + engine::Vector2{half, 0});
            frame();
        }
        input.releaseTouch(1, centre - engine::Vector2{end, 0});
        input.releaseTouch(2, centre + engine::Vector2{end, 0});
        frame();
    } else if (c.verb == "wait") {
        frames(static_cast<int>(std::ceil(number(c.args[0], c.line, "seconds") * fps - 1e-9)));
    } else if (c.verb == "frames") {
        frames(static_cast<int>(number(c.args[0], c.line, "frames")));
    } else if (c.verb == "host") {
        scene_.postMessage(options_.hostObject, c.args[0], c.args.size() > 1 ? c.args[1] : std::string());
        frame();
    } else if (c.verb == "open") {
        auto* manager = orvane::tessalyframe::UI::UIManager::I();
        if (manager == nullptr) {
            return "the scene has no screen and window manager";
        }
        const auto kind = manager->kindOf(c.args[0]);
        if (kind == orvane::tessalyframe::UI::UIType::Screen) {
            manager->CreateScreen(c.args[0], false);
        } else {
            manager->CreateWindow(c.args[0]);  // an unknown key logs "none obj find"
        }
        frame();
    } else if (c.verb == "shot") {
        if (options_.shotsDir.empty() || renderer_ == nullptr) {
            platform::Log::info("shot " + c.args[0] + " skipped: no --shots folder");
            return {};
        }
        renderer_->draw(scene_);
        const auto path = std::filesystem::path(options_.shotsDir) / (c.args[0] + ".png");
        renderer_->display().savePng(path.string());
    } else if (c.verb == "expect-text") {
        engine::GameObject* target = resolve(c.args[0]);
        const std::string expected = c.args.size() > 1 ? c.args[1] : std::string();
        if (target == nullptr) {
            return "expected text \"" + expected + "\", found no active object";
        }
        const std::string found = textOf(*target);
        if (found != expected) {
            return "expected text \"" + expected + "\", found \"" + found + "\"";
        }
    } else if (c.verb == "expect-active") {
        engine::GameObject* any = findAnyByPath(scene_, c.args[0]);
        engine::GameObject* target = resolve(c.args[0]);
        if (target == nullptr) {
            return any != nullptr ? "expected active, found it inactive"
                                  : "expected active, found no such object";
        }
    } else if (c.verb == "expect-log") {
        if (!capture_->contains(c.args[0])) {
            std::string found;
            const auto lines = capture_->lines();
            const size_t from = lines.size() > 5 ? lines.size() - 5 : 0;
            for (size_t i = from; i < lines.size(); ++i) {
                found += "\n    " + lines[i].second;
            }
            return "expected a log line with \"" + c.args[0] + "\", found " +
                   (lines.empty() ? std::string("no log lines") : "these last lines:" + found);
        }
    }
    return {};
}

int ScriptRunner::run(const std::vector<ScriptCommand>& commands, std::ostream& out) {
    Capture capture;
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
