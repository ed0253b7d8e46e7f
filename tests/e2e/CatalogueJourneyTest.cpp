// A visitor's catalogue journey as the app runs: the shelfguide executable headless against the
// reference service, driven by scripts/catalogue.txt, and what its screenshots show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Frame.h"
#include "HttpTestServer.h"
#include "net/ServiceProcess.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

bool white(Frame::Pixel p) {
    return p.r > 250 && p.g > 250 && p.b > 250;
}
// The built-in cover's face (#5B95EE).
bool defaultCover(Frame::Pixel p) {
    return std::abs(p.r - 0x5B) < 6 && std::abs(p.g - 0x95) < 6 && std::abs(p.b - 0xEE) < 6;
}

}  // namespace

TEST(CatalogueJourney, SearchDetailsClassesHistoryAndAHundredHits) {
    testkit::TempFolder folder;
    nettest::ServiceProcess service(SG_SERVICE_EXE, folder.path() / "service.db");
    const fs::path shots = fs::path(SG_BINARY_DIR) / "tests" / "e2e" / "shots" / "CatalogueJourney";
    fs::remove_all(shots);
    const fs::path err = folder.path() / "err.txt";
    const std::string command = std::string(SHELFGUIDE_BIN) + " --headless --service " + service.url() +
                                " --data " + (folder.path() / "app").string() + " --script " + SG_SOURCE_DIR +
                                "/tests/e2e/scripts/catalogue.txt --shots " + shots.string() + " 2> " + err.string();
    const int rc = std::system(command.c_str());
    std::ifstream errIn(err);
    const std::string log((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(rc));
    ASSERT_EQ(WEXITSTATUS(rc), 0) << log;

    // The first row's cover came through the shared cache and fits its 240 x 240 box, centred in
    // it: the card stays white to the box's left and right.
    Frame results = Frame::load((shots / "results.png").string());
    ASSERT_TRUE(results);
    const int coverPixels = results.area(48, 266, 288, 506) - results.count(48, 266, 288, 506, white);
    EXPECT_GT(coverPixels, 180 * 240 * 9 / 10);
    EXPECT_LT(results.count(48, 266, 288, 506, defaultCover), 2000);
    EXPECT_EQ(results.count(30, 266, 70, 506, white), 40 * 240);
    EXPECT_EQ(results.count(266, 266, 306, 506, white), 40 * 240);

    // Deleting the history empties its card at once.
    Frame deleted = Frame::load((shots / "home_deleted.png").string());
    Frame history = Frame::load((shots / "home_history.png").string());
    ASSERT_TRUE(deleted && history);
    const auto chipArea = [](const Frame& f) { return f.area(40, 830, 710, 1050) - f.count(40, 830, 710, 1050, white); };
    EXPECT_GT(chipArea(history), 5000);
    EXPECT_EQ(chipArea(deleted), 0);
}
