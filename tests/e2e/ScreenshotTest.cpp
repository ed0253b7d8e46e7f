// Screenshots of known states, checked for what a person would see: the texts drawn, the overlay
// covering the screen, the toast where its slide has got to. Rendered headless at 750 x 1334.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Frame.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "render/Display.h"
#include "render/FrameRenderer.h"
#include "scene/ui/AppUi.h"
#include "scene/ui/Widgets.h"
#include "ui/LoadingMgr.h"
#include "ui/ScriptRunner.h"
#include "ui/ScriptVerbs.h"
#include "ui/TotalViewMgr.h"

using namespace e2e;
namespace UI = orvane::tessalyframe::UI;

namespace {

namespace fs = std::filesystem;

fs::path shotsDir(const std::string& test) {
    fs::path dir = fs::path(SG_BINARY_DIR) / "tests" / "e2e" / "shots" / test;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The app's UI layer, drawn headless, driven by scripts and by direct calls for the states that
// no screen leads to yet.
struct AppFixture : ::testing::Test {
    render::Display display{render::DisplayOptions{}};
    render::FrameRenderer renderer{display};
    engine::Scene scene;
    scene::AppUi ui;
    fs::path shots;

    void SetUp() override {
        engine::Scene::setCurrent(&scene);
        ui = scene::buildAppUi(scene::overlayTemplates());
        ui.manager->Init();
        shots = shotsDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    int run(const std::string& script) {
        ui::ScriptRunner::Options options;
        options.shotsDir = shots.string();
        ui::ScriptRunner runner(scene, &renderer, options);
        return runner.run(ui::parseScript(script), std::cerr);
    }
    Frame shot(const std::string& name) { return Frame::load((shots / (name + ".png")).string()); }
};

// A widget's rectangle on the screenshot (top-left origin).
struct ScreenRect {
    int x0, y0, x1, y1;
};
ScreenRect screenRectOf(engine::GameObject& o) {
    engine::Vector3 c[4];
    dynamic_cast<engine::RectTransform&>(o.transform()).worldCorners(c);
    return {static_cast<int>(c[0].x), render::kDesignHeight - static_cast<int>(c[2].y),
            static_cast<int>(c[2].x), render::kDesignHeight - static_cast<int>(c[0].y)};
}

}  // namespace

TEST_F(AppFixture, ToastMidSlideShowsItsTextWhereTheSlideHasGot) {
    TotalViewMgr::I()->ShowTotal("已为您规划路线");
    ASSERT_EQ(run("wait 0.45\nshot toast_mid\n"), 0);
    engine::GameObject* toast = ui.toasts->gameObject().children().at(0).get();
    const float y = toast->transform().localPosition().y;
    ASSERT_GT(y, TotalViewMgr::kStartY);
    ASSERT_LT(y, -100);  // still on its way up, below the centre line

    Frame frame = shot("toast_mid");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame.picture->width, 750);
    EXPECT_EQ(frame.picture->height, 1334);
    const ScreenRect r = screenRectOf(*toast);
    ASSERT_GT(r.y0, 667);  // on the lower half of the screen
    // The toast's backdrop is dark, its text white, and nothing of it shows at the centre line.
    const int inside = frame.area(r.x0 + 4, r.y0 + 4, r.x1 - 4, r.y1 - 4);
    EXPECT_GT(frame.count(r.x0 + 4, r.y0 + 4, r.x1 - 4, r.y1 - 4, dark), inside * 6 / 10);
    EXPECT_GT(frame.count(r.x0 + 4, r.y0 + 4, r.x1 - 4, r.y1 - 4, light), 150);
    EXPECT_EQ(frame.count(0, 560, 750, 760, dark), 0);
}

TEST_F(AppFixture, LockedLoadingOverlayCoversTheScreenAndTakesTheTouches) {
    ASSERT_EQ(run("open NoNetWindow\nframes 1\n"), 0);
    LoadingMgr::I()->Show(true);
    // The window's close button lies under the backdrop: a tap there does not reach it.
    ASSERT_EQ(run("frames 10\ntap Canvas/WindowRoot/NoNetWindow/Card/BtnClose\nshot loading_locked\n"
                  "expect-active Canvas/WindowRoot/NoNetWindow\n"),
              0);
    Frame frame = shot("loading_locked");
    ASSERT_TRUE(frame);
    // Every corner of the screen is dimmed, the white card below shows through darker.
    for (auto [x, y] : {std::pair{5, 5}, {744, 5}, {5, 1328}, {744, 1328}}) {
        EXPECT_LT(frame.at(x, y).brightness(), 100) << x << "," << y;
    }
    EXPECT_EQ(frame.count(80, 420, 670, 830, light), 0);
    // The spinner turns at the centre.
    EXPECT_GT(frame.count(315, 607, 435, 727, blue), 500);

    // Unlocked, the screen works again while the spinner stays.
    LoadingMgr::I()->Show(false);
    ASSERT_EQ(run("shot loading_unlocked\ntap Canvas/WindowRoot/NoNetWindow/Card/BtnClose\nframes 1\n"), 0);
    EXPECT_EQ(ui.manager->liveWindow("NoNetWindow"), nullptr);
    Frame unlocked = shot("loading_unlocked");
    EXPECT_GT(unlocked.count(315, 607, 435, 727, blue), 500);
}

namespace {

// A window like the search results: a search box over a scrolling list of 30 titled rows.
engine::GameObject* buildListWindow(engine::Transform* parent) {
    engine::GameObject* root = scene::fullObject("ListWindow", parent);
    scene::addImage(root, toolkit::colors::white);
    engine::GameObject* search = scene::uiObject("Search", &root->transform(), {0, 580}, {690, 80});
    scene::addInputField(search, "请输入书名、作者或ISBN", 28, toolkit::Color::rgb(0xF0F1F4));
    engine::GameObject* list = scene::uiObject("List", &root->transform(), {0, -60}, {690, 1100});
    toolkit::ScrollRect* scroll = scene::addScrollView(list, 10);
    for (int i = 0; i < 30; ++i) {
        engine::GameObject* row = engine::GameObject::createUI("Row" + std::to_string(i), scroll->content);
        scene::rectOf(row)->setSizeDelta({0, 100});
        scene::addImage(row, toolkit::Color::rgb(i % 2 == 0 ? 0xE3ECFB : 0xFFFFFF));
        scene::addLabel(row, "第" + std::to_string(i + 1) + "条 中国图书馆分类法", 30, toolkit::colors::black,
                        toolkit::TextAnchor::MiddleLeft);
    }
    return root;
}

}  // namespace

TEST_F(AppFixture, ScrollingListAndSearchBoxFromTheWidgetBuilders) {
    UI::Template list;
    list.mName = "ListWindow";
    list.uIType = UI::UIType::Window;
    list.objTemplate = engine::Template(buildListWindow);
    ui.manager->templates.push_back(list);
    ASSERT_EQ(run("open ListWindow\nframes 2\nshot list_top\n"
                  "type Canvas/WindowRoot/ListWindow/Search 三体\n"
                  "drag 375,1000 375,400 0.3\nframes 2\nshot list_scrolled\n"
                  "expect-text Canvas/WindowRoot/ListWindow/Search/Text 三体\n"
                  "expect-text Canvas/WindowRoot/ListWindow/Search 三体\n"),
              0);
    Frame top = shot("list_top");
    Frame scrolled = shot("list_scrolled");
    ASSERT_TRUE(top && scrolled);
    // The placeholder shows grey hint text, then gives way to the typed value in dark ink.
    EXPECT_GT(top.count(50, 80, 400, 130,
                        [](Frame::Pixel p) { return p.brightness() > 150 && p.brightness() < 200; }),
              200);
    EXPECT_GT(scrolled.count(50, 80, 200, 130, dark), 100);
    // The first row's tinted band sits at the top of the list, then has scrolled away upwards.
    const auto tinted = [](Frame::Pixel p) { return p.b > 240 && p.r > 215 && p.r < 235; };
    EXPECT_GT(top.count(40, 180, 710, 230, tinted), 20000);
    const auto row = ui.manager->liveWindow("ListWindow")->transform().find("List/Content");
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(dynamic_cast<engine::RectTransform*>(row)->anchoredPosition().y, 600, 1);
    // The scroll bar's handle covers the top third of its track (1100 of 3290 units shown).
    EXPECT_LT(top.at(716, 300).brightness() + 30, top.at(716, 900).brightness());
    EXPECT_LT(scrolled.at(716, 600).brightness() + 30, scrolled.at(716, 1200).brightness());
    // Rows are clipped to the list: nothing of them is drawn over the search box.
    EXPECT_EQ(scrolled.count(40, 60, 710, 150, tinted), 0);
}

TEST(Executable, NoNetworkWindowScriptRendersItsChineseTexts) {
    const fs::path shots = shotsDir("NoNetworkWindowScript");
    const std::string command = std::string(SHELFGUIDE_BIN) + " --headless --script " + SG_SOURCE_DIR +
                                "/tests/e2e/scripts/nonet.txt --shots " + shots.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Frame frame = Frame::load((shots / "nonet.png").string());
    ASSERT_TRUE(frame);
    // Dimmed around the card, white card in the middle.
    EXPECT_LT(frame.at(20, 20).brightness(), 150);
    EXPECT_GT(frame.at(100, 450).brightness(), 240);
    // The title is drawn: dark strokes in the title row of the card, centred.
    const int title = frame.count(250, 460, 500, 520, dark);
    EXPECT_GT(title, 300);
    EXPECT_LT(title, frame.area(250, 460, 500, 520) / 2);
    EXPECT_EQ(frame.count(80, 430, 240, 520, dark), 0);  // left of the centred title
    // The blue "try again" button with its white label.
    EXPECT_GT(frame.count(400, 720, 630, 795, blue), 10000);
    EXPECT_GT(frame.count(470, 735, 560, 780, light), 100);
}

TEST(Executable, ScriptFailuresExitWithWhatWasFound) {
    const fs::path dir = shotsDir("ScriptFailures");
    struct Case {
        const char* script;
        int status;
    };
    const Case cases[] = {
        {"open NoNetWindow\nexpect-text Canvas/WindowRoot/NoNetWindow/Card/Title 别的\n", 1},
        {"expect-active Canvas/WindowRoot/NoNetWindow\n", 1},
        {"tap 不存在的按钮\n", 1},
        {"fly away\n", 2},
        {"shot ../escape\n", 2},
        {"wait soon\n", 2},
    };
    int i = 0;
    for (const Case& c : cases) {
        const fs::path script = dir / ("case" + std::to_string(i++) + ".txt");
        std::ofstream(script) << c.script;
        const std::string command = std::string(SHELFGUIDE_BIN) + " --headless --script " + script.string() +
                                    " 2> " + (dir / "err.txt").string();
        const int rc = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(rc)) << c.script;
        EXPECT_EQ(WEXITSTATUS(rc), c.status) << c.script;
    }
    // A script that is not there is a command-line mistake.
    const std::string missing = std::string(SHELFGUIDE_BIN) + " --headless --script " +
                                (dir / "no-such-script.txt").string() + " 2> " + (dir / "err.txt").string();
    const int missingRc = std::system(missing.c_str());
    ASSERT_TRUE(WIFEXITED(missingRc));
    EXPECT_EQ(WEXITSTATUS(missingRc), 2);

    const fs::path backScript = fs::path(SG_SOURCE_DIR) / "tests/e2e/scripts/nonet_back.txt";
    const std::string back = std::string(SHELFGUIDE_BIN) + " --headless --script " + backScript.string() +
                             " 2> " + (dir / "err.txt").string();
    const int rc = std::system(back.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 1);  // the window is closed by the back key, so the last line fails
    std::ifstream err(dir / "err.txt");
    const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(
        text.find("script line 9: expect-active Canvas/WindowRoot/NoNetWindow: expected active, found no"),
        std::string::npos)
        << text;
}

TEST(Executable, HelpListsEveryScriptVerbFromTheVerbTable) {
    const fs::path out = shotsDir("Help") / "help.txt";
    ASSERT_EQ(std::system((std::string(SHELFGUIDE_BIN) + " --help > " + out.string()).c_str()), 0);
    std::ifstream in(out);
    const std::string help((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const ui::ScriptVerb& v : ui::scriptVerbs()) {
        const std::string form = "  " + std::string(v.name) + " " + std::string(v.usage);
        const size_t at = help.find(form);
        ASSERT_NE(at, std::string::npos) << form << "\n" << help;
        EXPECT_NE(help.find(std::string(v.help), at), std::string::npos) << v.name;
    }
}

TEST(Executable, RunModeDeliversHostLinesAndKeepsToTheFrameRate) {
    const fs::path dir = shotsDir("RunMode");
    // Lines from the positioning host reach the positioning bridge: a fix is taken, a line that is
    // no fix is logged and dropped by the bridge.
    const std::string command =
        "printf 'SdkLocaltiion 13100010.5&4740020.25&2\\nSdkLocaltiion 13100010.5\\n' | " +
        std::string(SHELFGUIDE_BIN) + " --headless --positioning-host stdin --fps 30 --max-frames 30 2> " +
        (dir / "err.txt").string();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 29.0 / 30.0);  // 30 frames at 30 a second, not as fast as the machine can
    std::ifstream err(dir / "err.txt");
    const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("no active object named"), std::string::npos) << text;
    EXPECT_NE(text.find("position message dropped, not X&Y&FLOOR: \"13100010.5\""), std::string::npos) << text;

    // Settings that cannot work stop the run before it starts.
    for (const char* bad :
         {" --headless --positioning-host bogus", " --headless --service ftp://example.org",
          " --headless --fps 0", " --window 0x0", " --headless --shots /proc/no-such-folder/shots"}) {
        const int rc =
            std::system((std::string(SHELFGUIDE_BIN) + bad + " --max-frames 1 2>/dev/null").c_str());
        ASSERT_TRUE(WIFEXITED(rc)) << bad;
        EXPECT_EQ(WEXITSTATUS(rc), 2) << bad;
    }
}
