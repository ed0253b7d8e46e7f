// The shipped building: its data checks clean, and a visitor at the main entrance reaches every
// place and every shelf node.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/RunState.h"
#include "engine/Scene.h"
#include "main/MapCheck.h"
#include "map/MapUtil.h"
#include "positioning/PlayerControll.h"
#include "route/RoadNodeUtil.h"
#include "scene/floor/FloorScene.h"
#include "scene/floor/RouteQuery.h"

namespace {

const std::filesystem::path kMap = std::filesystem::path(SG_SOURCE_DIR) / "data/map";

TEST(SampleBuilding, MapCheckFindsNoErrors) {
    if (!std::filesystem::exists(kMap / "points_1.json"))
        GTEST_SKIP() << "no sample building in " << kMap;
    MapCheckReport report = checkMapFolder(kMap);
    for (const MapIssue& i : report.issues) {
        if (i.error)
            ADD_FAILURE() << i.where << ": " << i.text;
    }
}

class SampleRoutes : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kMap / "points_1.json"))
            GTEST_SKIP() << "no sample building in " << kMap;
        engine::resetRunState();
        engine::Scene::setCurrent(&scene);
        floors = std::make_unique<FloorScene>(scene, kMap);
        floors->populateAll();
        RoadNode* entrance = RoadNodeUtil::nodeByName("LZ1F001", 1);
        ASSERT_NE(entrance, nullptr) << "the main entrance LZ1F001 is missing";
        entranceAt = entrance->transform().localPosition();
    }
    void TearDown() override {
        floors.reset();
        scene.clear();
        engine::resetRunState();
    }

    RouteAnswer expectRoute(const std::string& key, int floor) {
        RouteAnswer a = planRoute(*floors, 1, entranceAt, key, LocalState::Place);
        EXPECT_TRUE(a.ok) << key << ": " << a.error;
        if (!a.ok || a.pieces.empty())
            return a;
        EXPECT_EQ(a.pieces.back().floor, floor) << key;
        EXPECT_EQ(a.pieces.front().nodes.front(), "LZ1F001") << key;
        EXPECT_EQ(a.link.empty(), floor == 1) << key;
        return a;
    }

    engine::Scene scene;
    std::unique_ptr<FloorScene> floors;
    engine::Vector3 entranceAt;
};

TEST_F(SampleRoutes, EveryPlaceIsReachedFromTheEntrance) {
    int places = 0;
    for (int f = 1; f <= FloorScene::kFloors; ++f) {
        for (RoadNode* n : RoadNodeUtil::nodes(f)) {
            if (n->localState() != LocalState::Place)
                continue;
            expectRoute(n->strNodeName(), f);
            ++places;
        }
    }
    EXPECT_GT(places, 0);
}

// Every shelf zone (region prefix) with a spread of its nodes: the first, the last and every eighth.
// (Every listed code's own node is checked by the map check above.)
TEST_F(SampleRoutes, ShelfZonesAreReachedFromTheEntrance) {
    std::ifstream in(kMap / "shelf-codes.txt");
    ASSERT_TRUE(in) << "shelf-codes.txt is missing";
    struct Shelf {
        std::string code, node;
        int floor = 0;
    };
    std::map<std::string, std::vector<Shelf>> zones;  // region text -> one code per node
    std::set<std::string> seenNodes;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Shelf s;
        if (!(fields >> s.code >> s.floor >> s.node) || !seenNodes.insert(s.node).second)
            continue;
        std::string zone = MapUtil::getBookName(s.code);
        zones[zone.substr(0, zone.find_first_of("0123456789", 3))].push_back(s);
    }
    ASSERT_FALSE(zones.empty());
    for (const auto& [zone, shelves] : zones) {
        for (size_t i = 0; i < shelves.size(); ++i) {
            if (i % 8 != 0 && i + 1 != shelves.size())
                continue;
            // A holding's route goes to its code without the suffix, and must end at the listed node.
            const std::string key = shelves[i].code.substr(0, shelves[i].code.size() - 2);
            RouteAnswer a = expectRoute(key, shelves[i].floor);
            if (a.ok && !a.pieces.empty()) {
                EXPECT_EQ(a.pieces.back().nodes.back(), shelves[i].node) << shelves[i].code;
            }
        }
    }
}

// What a refused route tells its caller: the kind of failure and the toast the app shows, as values.
TEST_F(SampleRoutes, RefusalsSayWhatHappened) {
    RoadNode* upstairs = RoadNodeUtil::nodeByName("LT3A", 3);
    ASSERT_NE(upstairs, nullptr);
    struct Case {
        const char* what;
        int floor;
        engine::Vector3 at;
        std::string key;
        RouteFailure failure;
        std::string toast;
    };
    const std::vector<Case> cases = {
        {"floor 1 from above", 3, upstairs->transform().localPosition(), "LZ1F002", RouteFailure::Unreachable,
         RoadNodeUtil::kPlanFailed},
        {"unknown key", 1, entranceAt, "NO-SUCH-KEY", RouteFailure::UnknownTarget, ""},
        {"far from every node", 1, {500, 500, 0}, "LZ1F002", RouteFailure::NoStartNode, ""},
    };
    for (const Case& c : cases) {
        RouteAnswer a = planRoute(*floors, c.floor, c.at, c.key, LocalState::Place);
        EXPECT_FALSE(a.ok) << c.what;
        EXPECT_EQ(a.failure, c.failure) << c.what << ": " << a.error;
        EXPECT_EQ(a.toast, c.toast) << c.what;
    }
}

}  // namespace
