#include "ui/ScriptRunner.h"

#include <filesystem>
#include <ostream>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "platform/Log.h"
#include "toolkit/Button.h"
#include "toolkit/CanvasWalk.h"
#include "toolkit/RichText.h"
#include "toolkit/Text.h"
#include "ui/ScriptVerbs.h"

namespace ui {

namespace {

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
        return ((c[0] + c[2]) * 0.5f).xy();
    }
    return object.transform().position().xy();
}

void ScriptRunner::tapAt(engine::Vector2 screenPoint) {
    engine::Input& input = scene_.input();
    input.pressTouch(0, screenPoint);
    frame();
    input.releaseTouch(0, screenPoint);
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
    const ScriptVerb* verb = findScriptVerb(c.verb);
    if (verb == nullptr) {
        return "unknown command \"" + c.verb + "\"";
    }
    return verb->run(*this, c);
}

int ScriptRunner::run(const std::vector<ScriptCommand>& commands, std::ostream& out) {
    platform::LogCapture capture;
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
