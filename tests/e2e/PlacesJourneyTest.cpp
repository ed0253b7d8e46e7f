// A visitor finds places on the map tab, as the app runs headless against the reference service:
// by the category grid, by name with the popular searches and the history, and a search that finds
// nothing. Positions from traces/floor1_still.txt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Frame.h"
#include "HttpTestServer.h"
#include "net/ServiceProcess.h"

using namespace e2e;
namespace fs = std::filesystem;

TEST(PlacesJourney, GridSearchHistoryAndNoResult) {
    testkit::TempFolder folder;
    nettest::ServiceProcess service(SG_SERVICE_EXE, folder.path() / "service.db");
    const fs::path shots = fs::path(SG_BINARY_DIR) / "tests" / "e2e" / "shots" / "PlacesJourney";
    fs::remove_all(shots);
    const fs::path err = folder.path() / "err.txt";
    const std::string command = std::string(SHELFGUIDE_BIN) + " --headless --service " + service.url() +
                                " --data " + (folder.path() / "app").string() + " --positioning-host trace:" +
                                SG_SOURCE_DIR + "/tests/e2e/traces/floor1_still.txt --script " + SG_SOURCE_DIR +
                                "/tests/e2e/scripts/places.txt --shots " + shots.string() + " 2> " + err.string();
    const int rc = std::system(command.c_str());
    std::ifstream errIn(err);
    const std::string log((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(rc));
    ASSERT_EQ(WEXITSTATUS(rc), 0) << log;
    // The popular searches and the history both hold the search made before: a white chip each.
    auto white = [](Frame::Pixel p) { return p.r > 250 && p.g > 250 && p.b > 250; };
    Frame history = Frame::load((shots / "places_search_history.png").string());
    ASSERT_TRUE(history);
    EXPECT_GT(history.count(40, 260, 400, 360, white), 2000);
    EXPECT_GT(history.count(40, 540, 400, 640, white), 2000);
}

// The route to a place on the visitor's floor: preview with its length, the stairs preference, Go
// with the navigation panel, and the end. Positions from traces/floor1_still.txt.
TEST(PlacesJourney, PreviewGoAndEndOnOneFloor) {
    testkit::TempFolder folder;
    nettest::ServiceProcess service(SG_SERVICE_EXE, folder.path() / "service.db");
    const fs::path shots = fs::path(SG_BINARY_DIR) / "tests" / "e2e" / "shots" / "NavigationJourney";
    fs::remove_all(shots);
    const fs::path err = folder.path() / "err.txt";
    const std::string command = std::string(SHELFGUIDE_BIN) + " --headless --service " + service.url() +
                                " --data " + (folder.path() / "app").string() + " --positioning-host trace:" +
                                SG_SOURCE_DIR + "/tests/e2e/traces/floor1_still.txt --script " + SG_SOURCE_DIR +
                                "/tests/e2e/scripts/navigation.txt --shots " + shots.string() + " 2> " + err.string();
    const int rc = std::system(command.c_str());
    std::ifstream errIn(err);
    const std::string log((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(rc));
    ASSERT_EQ(WEXITSTATUS(rc), 0) << log;
    auto blue = [](Frame::Pixel p) { return p.r > 30 && p.r < 80 && p.g > 100 && p.g < 145 && p.b > 210; };
    // The navigation panel is the blue band over the tab bar; the preview before it is white there.
    Frame panel = Frame::load((shots / "nav_panel.png").string());
    Frame preview = Frame::load((shots / "nav_preview.png").string());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(preview);
    EXPECT_GT(panel.count(0, 930, 750, 1200, blue), 100000);
    EXPECT_LT(preview.count(0, 830, 750, 1060, blue), 5000);
}

// Arrival: the visitor walks to the lecture hall during the navigation and the arrival panel names
// it ("您已到达{0}附近"). Positions from traces/floor1_to_hall.txt.
TEST(PlacesJourney, ArrivalNamesThePlace) {
    testkit::TempFolder folder;
    nettest::ServiceProcess service(SG_SERVICE_EXE, folder.path() / "service.db");
    const fs::path shots = fs::path(SG_BINARY_DIR) / "tests" / "e2e" / "shots" / "ArrivalJourney";
    fs::remove_all(shots);
    const fs::path err = folder.path() / "err.txt";
    const std::string command = std::string(SHELFGUIDE_BIN) + " --headless --service " + service.url() +
                                " --data " + (folder.path() / "app").string() + " --positioning-host trace:" +
                                SG_SOURCE_DIR + "/tests/e2e/traces/floor1_to_hall.txt --script " + SG_SOURCE_DIR +
                                "/tests/e2e/scripts/arrival.txt --shots " + shots.string() + " 2> " + err.string();
    const int rc = std::system(command.c_str());
    std::ifstream errIn(err);
    const std::string log((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(rc));
    ASSERT_EQ(WEXITSTATUS(rc), 0) << log;
    // The white card over the dimmed map.
    Frame arrival = Frame::load((shots / "nav_arrival.png").string());
    ASSERT_TRUE(arrival);
    auto white = [](Frame::Pixel p) { return p.r > 250 && p.g > 250 && p.b > 250; };
    EXPECT_GT(arrival.count(100, 440, 650, 820, white), 100000);
    EXPECT_LT(arrival.at(20, 1000).brightness(), 150);
}
