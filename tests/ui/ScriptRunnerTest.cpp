// Automation scripts: reading them, and running them against a scene through its input.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "UiFixture.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "scene/ui/Widgets.h"
#include "toolkit/Canvas.h"
#include "toolkit/InputField.h"
#include "toolkit/ScrollRect.h"
#include "ui/ScriptRunner.h"
#include "ui/ScriptVerbs.h"

using namespace uitest;
using ui::ScriptCommand;

TEST(ScriptParse, ReadsCommandsArgumentsAndComments) {
    // Only the parser runs here, with no scene. The script mixes skipped lines, quoted and bare
    // arguments, outer spaces and a last line without a newline.
    const auto commands = ui::parseScript(
        "# a demo\n"
        "\n"
        "tap \"Canvas/WindowRoot/A B\"\n"
        "type Form/Field 两个 词\n"
        "host SdkLocaltiion 13100010.5&4740020.25&2\n"
        "drag 10,20 30,40 0.5\n"
        "  expect-text Title \"定位失败\"  \n"
        "key back");
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[0].args, std::vector<std::string>{"Canvas/WindowRoot/A B"});
    // The text is the last argument of type and takes the rest of the line, so the space inside it
    // needs no quotes.
    EXPECT_EQ(commands[1].args, (std::vector<std::string>{"Form/Field", "两个 词"}));
    EXPECT_EQ(commands[2].args, (std::vector<std::string>{"SdkLocaltiion", "13100010.5&4740020.25&2"}));
    // A point such as 10,20 stays one argument; the comma does not split it.
    EXPECT_EQ(commands[3].args.size(), 3u);
    // The quotes are removed, and the spaces before the verb and after the closing quote are
    // dropped.
    EXPECT_EQ(commands[4].args, (std::vector<std::string>{"Title", "定位失败"}));
    EXPECT_EQ(commands[5].verb, "key");
    EXPECT_EQ(commands[5].line, 8);
}

TEST(ScriptParse, RejectsBadLinesNamingThem) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"tap A\njump B\n", "script line 2: unknown command \"jump\""},
        {"tap\n", "script line 1: \"tap\" takes 1 argument(s), got 0"},
        {"key home\n", "only \"key back\""},
        {"drag 1,2 3 0.5\n", "point \"3\" is not X,Y"},
        {"wait -1\n", "negative seconds"},
        {"frames 2.5\n", "whole number"},
        {"shot ../../etc/x\n", "may hold only letters"},
        {"shot .hidden\n", "may hold only letters"},
        {"tap \"open\n", "unclosed quote"},
    };
    for (const Case& c : cases) {
        // Reaching ADD_FAILURE means the parser accepted the bad line. An exception of another
        // type is not caught here and fails the test as well.
        try {
            ui::parseScript(c.script);
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ui::ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Every verb of the table can be read and run: a name of its own, a sane arity, help to show.
TEST(ScriptParse, EveryVerbOfTheTableIsUsable) {
    std::vector<std::string_view> names;
    for (const ui::ScriptVerb& v : ui::scriptVerbs()) {
        EXPECT_FALSE(v.name.empty());
        // Addresses are compared, so the lookup must return this very entry. If two verbs had the
        // same name, one of them would get the other's address.
        EXPECT_EQ(ui::findScriptVerb(v.name), &v) << v.name;  // no two verbs share a name
        EXPECT_LE(v.minArgs, v.maxArgs) << v.name;
        // Only a verb that takes no arguments may leave its usage empty.
        EXPECT_FALSE(v.usage.empty() && v.maxArgs > 0) << v.name;
        EXPECT_FALSE(v.help.empty()) << v.name;
        EXPECT_NE(v.run, nullptr) << v.name;
        EXPECT_NE(ui::scriptHelp().find(std::string(v.help)), std::string::npos) << v.name;
    }
    EXPECT_EQ(ui::findScriptVerb("jump"), nullptr);
}

namespace {

// A small form over the app's UI layer: a button, an input field, a scroll view, a host object.
struct ScriptFixture : UiFixture {
    // Counted by the listener of the Ok button.
    int taps = 0;
    std::vector<std::string> hostMessages;
    toolkit::InputField* field = nullptr;
    toolkit::ScrollRect* scroll = nullptr;

    void SetUp() override {
        // The base class builds the UI layer first; the form below needs its window root as a
        // parent.
        UiFixture::SetUp();
        // The form is attached to the window root directly, not through CreateWindow, so the
        // manager holds no key for it and scripts reach it by its path, Canvas/WindowRoot/Form.
        engine::GameObject* form = scene::fullObject("Form", ui.manager->mTfWindow);
        engine::GameObject* ok = scene::uiObject("Ok", &form->transform(), {0, 400}, {200, 80});
        // The label matters: a script can tap this button by its text as well as by its path.
        scene::addButton(ok, "确定", toolkit::colors::white, toolkit::colors::black)
            ->onClick.AddListener([this] { ++taps; });
        engine::GameObject* f = scene::uiObject("Field", &form->transform(), {0, 250}, {400, 70});
        scene::addImage(f, toolkit::colors::white);
        field = f->addComponent<toolkit::InputField>();
        field->textComponent = scene::addLabel(f, "", 28, toolkit::colors::black);
        engine::GameObject* locked = scene::uiObject("Locked", &form->transform(), {0, 150}, {400, 70});
        scene::addImage(locked, toolkit::colors::white);
        // Being read-only, this field refuses to start editing, which gives the type command a
        // failure of its own to report.
        locked->addComponent<toolkit::InputField>()->readOnly = true;
        engine::GameObject* view = scene::uiObject("Scroll", &form->transform(), {0, -200}, {400, 400});
        scene::addImage(view, toolkit::colors::white);
        view->addComponent<toolkit::RectMask2D>();
        scroll = view->addComponent<toolkit::ScrollRect>();
        engine::GameObject* content = engine::GameObject::createUI("Content", &view->transform());
        auto* crt = scene::rectOf(content);
        // Anchored to the top edge and as wide as the view, the content is 1200 units high in a
        // view of 400. That leaves 800 units to scroll, enough for the 300 the drag test uses.
        crt->setAnchors({0, 1}, {1, 1});
        crt->setPivot({0.5f, 1});
        crt->setSizeDelta({0, 1200});
        scroll->content = crt;

        engine::GameObject* host = engine::GameObject::create("WebToApp");
        auto* receiver = host->addComponent<CountingScreen>();
        // The script's host command names just the message, not the object. The text it carries
        // ends up in hostMessages for the tests to compare.
        receiver->registerMessage("SdkLocaltiion",
                                  [this](const std::string& text) { hostMessages.push_back(text); });
    }
    // Parses and runs one script and returns its status: 0 when every command passed, 1 when one
    // failed. Each call makes a new runner but keeps the scene, so a later script starts from what
    // the earlier one left. The report is copied to out if the caller gave one.
    int run(const std::string& script, std::string* out = nullptr) {
        ui::ScriptRunner runner(scene, nullptr, ui::ScriptRunner::Options{});
        std::ostringstream text;
        const int status = runner.run(ui::parseScript(script), text);
        if (out != nullptr) {
            *out = text.str();
        }
        return status;
    }
};

}  // namespace

TEST_F(ScriptFixture, TapsTypesDragsAndSendsHostMessages) {
    // The first tap finds the button by its label, the second by its path. Both must reach the
    // same listener, hence two taps.
    EXPECT_EQ(run("tap 确定\ntap Canvas/WindowRoot/Form/Ok\n"), 0);
    EXPECT_EQ(taps, 2);

    EXPECT_EQ(run("type Canvas/WindowRoot/Form/Field 三体 2\nexpect-text Canvas/WindowRoot/Form/Field \"三体 "
                  "2\"\n"),
              0);
    // Read from the component itself, so the result does not rest on expect-text alone.
    EXPECT_EQ(field->text(), "三体 2");

    // Dragging up by 300 units moves the content 300 units up (the drag starts at the press).
    EXPECT_EQ(run("drag 375,1000 375,700 0.25\n"), 0);
    // Script points count y downwards while anchoredPosition counts it upwards, so going from 1000
    // to 700 gives +300.
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition().y, 300);

    EXPECT_EQ(run("host SdkLocaltiion 13100010.5&4740020.25&2\n"), 0);
    EXPECT_EQ(hostMessages, std::vector<std::string>{"13100010.5&4740020.25&2"});

    const double before = scene.time().time;
    EXPECT_EQ(run("wait 0.5\nframes 3\n"), 0);
    // The runner steps 60 frames a second: half a second is 30 frames, and 3 more make 33, or 0.55
    // seconds.
    EXPECT_NEAR(scene.time().time - before, 33.0 / 60.0, 1e-9);
}

namespace {

// Records the two-finger spread the scene's input shows each frame.
class SpreadRecorder : public engine::Component {
public:
    std::vector<float> spreads;
    void Update() override {
        const engine::Input& input = scene().input();
        // Frames without exactly two touches are left out, so the list holds nothing but the
        // frames of a pinch.
        if (input.touchCount() == 2) {
            spreads.push_back(engine::Vector2::distance(input.touch(0).position, input.touch(1).position));
        }
    }
};

}  // namespace

TEST_F(ScriptFixture, PinchSpreadsTwoFingersAndKeyBackClosesTheTopWindow) {
    auto* recorder = engine::GameObject::create("Recorder")->addComponent<SpreadRecorder>();
    EXPECT_EQ(run("pinch 200\n"), 0);
    // Several samples are needed to show that the fingers move gradually instead of jumping to the
    // final spread.
    ASSERT_GE(recorder->spreads.size(), 3u);
    EXPECT_FLOAT_EQ(recorder->spreads.back() - recorder->spreads.front(), 200);
    EXPECT_TRUE(std::is_sorted(recorder->spreads.begin(), recorder->spreads.end()));
    // Without this, front() would still be the first frame of the outward pinch.
    recorder->spreads.clear();
    EXPECT_EQ(run("pinch -100\n"), 0);
    // A negative amount brings the fingers together, so the first spread is the larger one.
    EXPECT_FLOAT_EQ(recorder->spreads.front() - recorder->spreads.back(), 100);
    EXPECT_EQ(run("frames 1\n"), 0);
    EXPECT_EQ(scene.input().touchCount(), 0);  // both fingers lifted

    // The window opened last is on top and takes the key; the one below must still be active when
    // the same script checks it.
    EXPECT_EQ(run("open SearchResultWindow\nopen BookDetailsWindow\nkey back\n"
                  "expect-active Canvas/WindowRoot/SearchResultWindow\n"),
              0);
    EXPECT_EQ(backLog, std::vector<std::string>{"BookDetailsWindow"});
    EXPECT_EQ(manager().liveWindow("BookDetailsWindow"), nullptr);
}

TEST_F(ScriptFixture, OpensViewsByKeyAndReportsWhatWasFound) {
    // The same verb opens both kinds of view: the screen lands under ScreenRoot and the window
    // under WindowRoot.
    EXPECT_EQ(run("open MainScreen\nopen NoticeWindow\nexpect-active Canvas/ScreenRoot/MainScreen\n"
                  "expect-active Canvas/WindowRoot/NoticeWindow\n"),
              0);
    struct Case {
        const char* script;
        const char* found;
    };
    // These scripts parse well and fail while running. Opening an unknown window does not stop the
    // script: the manager logs its error, and the failing expect-log then quotes that line in its
    // report.
    const Case cases[] = {
        {"expect-text Canvas/WindowRoot/Form/Ok 取消\n", "expected text \"取消\", found \"确定\""},
        {"open NoSuchWindow\nexpect-log nothing like this\n", "these last lines:\n    none obj find"},
        {"tap 没有这个按钮\n", "found no active object or button \"没有这个按钮\""},
        {"type Canvas/WindowRoot/Form/Ok x\n", "holds no input field"},
        {"type Canvas/WindowRoot/Form/Locked x\n", "did not start editing when tapped"},
    };
    for (const Case& c : cases) {
        std::string out;
        // The status says that the script failed; the report must also say what was found instead.
        EXPECT_EQ(run(c.script, &out), 1) << c.script;
        EXPECT_NE(out.find(c.found), std::string::npos) << out;
    }
    // A hidden window keeps its object, so expect-active can find it and report it as inactive,
    // not as missing.
    manager().HideWindow("NoticeWindow");
    std::string out;
    EXPECT_EQ(run("expect-active Canvas/WindowRoot/NoticeWindow\n", &out), 1);
    EXPECT_NE(out.find("found it inactive"), std::string::npos) << out;
}
