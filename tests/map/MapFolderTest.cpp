/*
 * Exercises loading a whole building folder: three floors of four kinds of map text plus one
 * calibration file. Each fixture test starts from a complete folder written by SetUp, may break or
 * replace one text, and loads it through loadError, which turns a MapDataError into a string to
 * compare. MapUtil and the shared calibration keep process-wide state and take one load, so a
 * reset has to come before a fresh one. The last test runs the same load on the default folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "map/Calibration.h"
#include "map/MapUtil.h"

namespace {

namespace fs = std::filesystem;

// A building folder in a fresh temporary directory, every text valid until a test breaks one.
class MapFolderTest : public testing::Test {
protected:
    // ErrorsNameTheFileAndLoadNothing also calls this once per case, so it must work repeatedly
    // within one test: it resets the loaded data and rebuilds the folder, which puts back the text
    // the previous case broke or removed.
    void SetUp() override {
        MapUtil::reset();
        dir_ = fs::temp_directory_path() /
               ("sg_mapfolder_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (int f = 1; f <= 3; ++f) {
            std::string n = std::to_string(f);
            write("obstacles_" + n + ".json", R"({"datas": [{"obstacles": [{"x": 0, "y": 0}]}]})");
            // The raw strings are split around the floor number: for floor 3 the pieces join to a
            // point named P3 with floor 3.
            write("points_" + n + ".json",
                  R"({"datas": [{"name": "P)" + n + R"(", "x": 0.001, "y": 0.002, "floor": )" + n + "}]}");
            write("buttons_" + n + ".json", R"({"datas": []})");
            write("labels_" + n + ".json", R"({"datas": []})");
        }
        // Both pairs span one scene unit on each axis: 15.4 positioning units or 0.001 map units
        // make 1. The positioning x and y are strings, while the map pair uses plain numbers.
        write("calibration.json", R"({"positioning": [{"x": "13100000", "y": "4740000", "scene": [0, 0]},
                                                      {"x": "13100015.4", "y": "4740015.4", "scene": [1, 1]}],
                                      "map": [{"x": 0.0, "y": 0.0, "scene": [0, 0]},
                                              {"x": 0.001, "y": 0.001, "scene": [1, 1]}]})");
    }
    void TearDown() override {
        fs::remove_all(dir_);
        MapUtil::reset();
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

    // The error message of loading the folder, or "" when it loads.
    std::string loadError() {
        try {
            MapUtil::loadFolder(dir_);
            return "";
        } catch (const MapDataError& e) {
            return e.what();
        }
    }

    fs::path dir_;
};

TEST_F(MapFolderTest, LoadsAllKindsAndTheCalibration) {
    ASSERT_EQ(loadError(), "");
    EXPECT_EQ(MapUtil::getPointNodes(3).at(0).name, "P3");
    EXPECT_EQ(MapUtil::getObstacles(2).size(), 1u);
    ASSERT_TRUE(Calibration::hasShared());
    // At 0.001 map units per scene unit from a zero origin, (0.001, 0.002) gives (1, 2).
    engine::Vector3 p = Calibration::shared().getMapWorldPoint(0.001, 0.002);
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_EQ(MapUtil::calibrationJson.positioning.at(1).x, "13100015.4");
    // A second load without a reset must be refused, even though the same folder is still valid.
    EXPECT_NE(loadError().find("already loaded"), std::string::npos);
}

TEST_F(MapFolderTest, ErrorsNameTheFileAndLoadNothing) {
    struct Case {
        const char* file;
        const char* text;  // null: remove the file
        const char* mentions;
    };
    // The last case has distinct coordinates but scene x 0 at both positioning references, so no
    // scale can be derived for x. Its map pair is usable, which pins the message on the
    // positioning pair.
    const Case cases[] = {
        {"labels_2.json", nullptr, "labels_2.json: cannot be read"},
        {"points_3.json", R"({"datas": [{"links": "A"}]})", "points_3.json"},
        {"buttons_1.json", "not json", "buttons_1.json"},
        {"calibration.json", R"({"positioning": [], "map": []})",
         "calibration.json: \"positioning\" must hold two"},
        {"calibration.json",
         R"({"positioning": [{"x": "13100000", "y": "4740000", "scene": [0, 0]},
                             {"x": "13100001", "y": "4740001", "scene": [0, 1]}],
             "map": [{"x": 0, "y": 0, "scene": [0, 0]}, {"x": 1, "y": 1, "scene": [1, 1]}]})",
         "scene x of both"},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.text == nullptr) {
            fs::remove(dir_ / c.file);
        } else {
            write(c.file, c.text);
        }
        std::string error = loadError();
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.file << ": " << error;
        // Floor 1's obstacles and points are intact in all five cases, so finding them empty shows
        // that one bad file keeps the good ones out too.
        EXPECT_TRUE(MapUtil::getObstacles(1).empty()) << c.file;
        EXPECT_TRUE(MapUtil::getPointNodes(1).empty()) << c.file;
        EXPECT_FALSE(Calibration::hasShared()) << c.file;
    }
}

TEST_F(MapFolderTest, MissingFolderAndFolderSetting) {
    EXPECT_NE(MapUtil::mapFolder().string().find("data/map"), std::string::npos);
    MapUtil::setMapFolder(dir_ / "nowhere");
    try {
        MapUtil::loadFolder();
        FAIL() << "no error";
    } catch (const MapDataError& e) {
        EXPECT_NE(std::string(e.what()).find("nowhere"), std::string::npos);
    }
    // No reset is needed here: the failed load above left nothing behind that blocks this one.
    MapUtil::setMapFolder(dir_);
    MapUtil::loadFolder();
    EXPECT_EQ(MapUtil::getPointNodes(1).at(0).name, "P1");
}

}  // namespace

namespace {

// The building that ships with the app loads, and its references land on their scene points.
TEST(SampleBuilding, LoadsWithItsCalibration) {
    auto folder = MapUtil::defaultMapFolder();
    if (!fs::exists(folder / "points_1.json"))
        GTEST_SKIP() << "no sample building in " << folder;
    MapUtil::reset();
    MapUtil::loadFolder(folder);
    for (int floor = 1; floor <= 3; ++floor) {
        SCOPED_TRACE("floor " + std::to_string(floor));
        EXPECT_GT(MapUtil::getPointNodes(floor).size(), 100u);
        EXPECT_FALSE(MapUtil::getObstacles(floor).empty());
    }
    // Each reference point lands on its own scene point, by either calibration.
    const Calibration& c = Calibration::shared();
    for (const auto& ref : MapUtil::calibrationJson.positioning) {
        // The references are parsed as decimals because a float of the size of 13100000 has a
        // spacing of 1 and would lose a fraction such as .4.
        engine::Vector3 p =
            c.getWorldPointDec(platform::Decimal::parse(ref.x), platform::Decimal::parse(ref.y));
        EXPECT_NEAR(p.x, ref.scene.at(0), 1e-4) << ref.x;
        EXPECT_NEAR(p.y, ref.scene.at(1), 1e-4) << ref.y;
    }
    for (const auto& ref : MapUtil::calibrationJson.map) {
        engine::Vector3 p = c.getMapWorldPoint(ref.x, ref.y);
        EXPECT_NEAR(p.x, ref.scene.at(0), 1e-4) << ref.x;
        EXPECT_NEAR(p.y, ref.scene.at(1), 1e-4) << ref.y;
    }
    MapUtil::reset();
}

}  // namespace
