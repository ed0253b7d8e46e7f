// A visitor's journey through the app, as the app runs: the shelfguide executable headless against
// the reference service, positions from a trace, driven by a script of taps and expectations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <filesystem>
#include <fstream>

#include "Frame.h"
#include "HttpTestServer.h"
#include "net/ServiceProcess.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// Blue of the marker and the selected controls (#337AE9), with a little room for blending.
bool primary(Frame::Pixel p) {
    return p.r > 30 && p.r < 80 && p.g > 100 && p.g < 145 && p.b > 210;
}

// The floor's own white, apart from the light grey background around it.
bool white(Frame::Pixel p) {
    return p.r > 250 && p.g > 250 && p.b > 250;
}

// Where the floor begins on its first and last row in a band: the leftmost pixel that is not the
// background, a few rows inside the floor's upper and lower edge.
bool background(Frame::Pixel p) {
    return std::abs(p.r - 0xF2) < 4 && std::abs(p.g - 0xF3) < 4 && std::abs(p.b - 0xF5) < 4;
}
std::pair<int, int> floorLeftEdges(const Frame& f, int y0, int y1) {
    auto left = [&f](int y) {
        for (int x = 0; x < 600; ++x)
            if (!background(f.at(x, y)))
                return x;
        return -1;
    };
    int top = -1;
    int bottom = -1;
    for (int y = y0; y < y1; ++y) {
        if (f.count(0, y, 600, y + 1, white) > 200) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    return {left(top + 6), left(bottom - 6)};
}

}  // namespace

TEST(MapTabJourney, StartMapTabEachFloorTiltedAndFlatThenHome) {
    testkit::TempFolder folder;
    nettest::ServiceProcess service(SG_SERVICE_EXE, folder.path() / "service.db");
    const fs::path shots = fs::path(SG_BINARY_DIR) / "tests" / "e2e" / "shots" / "MapTabJourney";
    fs::remove_all(shots);
    const fs::path err = folder.path() / "err.txt";
    const std::string command = std::string(SHELFGUIDE_BIN) + " --headless --service " + service.url() +
                                " --data " + (folder.path() / "app").string() + " --positioning-host trace:" +
                                SG_SOURCE_DIR + "/tests/e2e/traces/three_floors.txt --script " + SG_SOURCE_DIR +
                                "/tests/e2e/scripts/map_tab.txt --shots " + shots.string() + " 2> " + err.string();
    const int rc = std::system(command.c_str());
    std::ifstream errIn(err);
    const std::string log((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(rc));
    ASSERT_EQ(WEXITSTATUS(rc), 0) << log;

    // Start: the tab bar with home selected.
    Frame start = Frame::load((shots / "start.png").string());
    ASSERT_TRUE(start);
    EXPECT_GT(start.count(0, 1220, 187, 1334, primary), 300);
    EXPECT_EQ(start.count(188, 1220, 750, 1334, primary), 0);
    // Above it the home screen, with its blue banner.
    EXPECT_GT(start.count(0, 100, 750, 270, primary), 50000);

    // Waiting for the first position: the locked overlay dims the map screen.
    Frame waiting = Frame::load((shots / "map_waiting.png").string());
    ASSERT_TRUE(waiting);
    EXPECT_LT(waiting.at(10, 1000).brightness(), 180);

    // After the settle wait the view is centred on the marker (0.4 of the height up: y 800 from the
    // top), tilted and flat.
    for (const char* name : {"map_3d_f1", "map_2d_f1"}) {
        SCOPED_TRACE(name);
        Frame f = Frame::load((shots / (std::string(name) + ".png")).string());
        ASSERT_TRUE(f);
        EXPECT_GT(f.count(355, 780, 395, 820, primary), 400);
        // The floor is drawn around it: white floor and grey walls in the middle band.
        EXPECT_GT(f.count(0, 583, 750, 1033, white), 60000);
        EXPECT_GT(f.count(0, 583, 750, 1033, [](Frame::Pixel p) { return p.brightness() < 170; }), 3000);
    }
    // The tapped place is in the middle now, with its pin: the marker has moved off to the right.
    Frame tapped = Frame::load((shots / "map_tap.png").string());
    ASSERT_TRUE(tapped);
    EXPECT_LT(tapped.count(355, 780, 395, 820, primary), 200);
    EXPECT_GT(tapped.count(355, 723, 395, 773, primary), 400);

    // Floors 2 and 3 follow the visitor without centring: the marker is shown, elsewhere.
    for (const char* name : {"map_3d_f2", "map_2d_f2", "map_3d_f3", "map_2d_f3"}) {
        SCOPED_TRACE(name);
        Frame f = Frame::load((shots / (std::string(name) + ".png")).string());
        ASSERT_TRUE(f);
        EXPECT_GT(f.count(0, 533, 640, 1083, primary), 400);
        EXPECT_LT(f.count(355, 780, 395, 820, primary), 200);
    }
    // The tilted floor is narrower at its far (upper) edge than at its near one; the flat one is not.
    Frame tilted = Frame::load((shots / "map_3d_f3.png").string());
    Frame flat = Frame::load((shots / "map_2d_f3.png").string());
    const auto [tiltedTop, tiltedBottom] = floorLeftEdges(tilted, 430, 1095);
    const auto [flatTop, flatBottom] = floorLeftEdges(flat, 430, 1095);
    EXPECT_GT(tiltedTop, tiltedBottom + 10) << tiltedTop << " " << tiltedBottom;
    EXPECT_NEAR(flatTop, flatBottom, 2);

    // Home again: the home screen's grey background with its white cards, no map walls.
    Frame home = Frame::load((shots / "home_again.png").string());
    ASSERT_TRUE(home);
    EXPECT_GT(home.count(0, 560, 640, 950, white), 100000);
    EXPECT_LT(home.count(0, 560, 640, 950, [](Frame::Pixel p) { return p.brightness() < 170; }), 3000);
}

TEST(MapTabJourney, NoPositionForFifteenSecondsThenRetryThenErrorOnTheMap) {
    testkit::TempFolder folder;
    const fs::path shots = fs::path(SG_BINARY_DIR) / "tests" / "e2e" / "shots" / "NoPositionJourney";
    fs::remove_all(shots);
    const fs::path err = folder.path() / "err.txt";
    // No service either: the app goes on with the guest id.
    const std::string command = std::string(SHELFGUIDE_BIN) + " --headless --service http://127.0.0.1:" +
                                std::to_string(testkit::closedLoopbackPort()) + " --data " +
                                (folder.path() / "app").string() + " --script " + SG_SOURCE_DIR +
                                "/tests/e2e/scripts/no_position.txt --shots " + shots.string() + " 2> " + err.string();
    const int rc = std::system(command.c_str());
    std::ifstream errIn(err);
    const std::string log((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(rc));
    ASSERT_EQ(WEXITSTATUS(rc), 0) << log;
    EXPECT_NE(log.find("登录失败"), std::string::npos);

    // The window's white card over the dimmed map, its blue retry button.
    Frame window = Frame::load((shots / "nopos_window.png").string());
    ASSERT_TRUE(window);
    EXPECT_GT(window.count(100, 430, 650, 520, white), 30000);
    EXPECT_LT(window.at(20, 1000).brightness(), 150);
    EXPECT_GT(window.count(400, 720, 630, 795, blue), 10000);
    // Retry: the window is gone and the locked overlay waits again.
    Frame retry = Frame::load((shots / "nopos_retry.png").string());
    ASSERT_TRUE(retry);
    EXPECT_LT(retry.count(100, 430, 650, 520, white), 1000);
    EXPECT_LT(retry.at(20, 1000).brightness(), 180);
    // The fix came: no overlay, the floor drawn.
    Frame found = Frame::load((shots / "nopos_found.png").string());
    ASSERT_TRUE(found);
    EXPECT_GT(found.at(20, 1000).brightness(), 230);
    EXPECT_GT(found.count(0, 583, 750, 1033, white), 60000);
}
