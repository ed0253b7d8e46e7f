// The shelfguide commands driven as from the command line, with their output captured.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Scene.h"
#include "main/Commands.h"
#include "map/MapUtil.h"
#include "positioning/PlayerControll.h"
#include "route/RoadNodeUtil.h"

namespace {

const std::filesystem::path kMap = std::filesystem::path(SG_SOURCE_DIR) / "data/map";

struct CommandRun {
    int status = -1;
    std::string out, err;
};

CommandRun shelfguide(std::vector<std::string> args) {
    MapUtil::reset();
    RoadNodeUtil::reset();
    PlayerControll::resetForTests();
    engine::Scene::resetCurrent();
    CLI::App cli{"shelfguide"};
    cli.require_subcommand(1);
    std::vector<commands::Command> all = {commands::addRoute(cli), commands::addMapCheck(cli),
                                          commands::addShelfText(cli)};
    std::reverse(args.begin(), args.end());
    std::ostringstream out, err;
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
    CommandRun run;
    try {
        cli.parse(args);
        for (const commands::Command& c : all) {
            if (c.app->parsed())
                run.status = c.run();
        }
    } catch (const CLI::ParseError& e) {
        run.status = cli.exit(e);
    }
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    run.out = out.str();
    run.err = err.str();
    engine::Scene::resetCurrent();
    return run;
}

TEST(ShelfTextCommand, PrintsTheShelfTextOrRefuses) {
    CommandRun ok = shelfguide({"shelf-text", "2FE01020304"});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "总馆2F东1排2列3层\n");
    CommandRun bad = shelfguide({"shelf-text", "XYZ0102"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("XYZ0102"), std::string::npos);
}

class RouteCommand : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kMap / "points_1.json"))
            GTEST_SKIP() << "no sample building";
    }
};

TEST_F(RouteCommand, JsonGivesThePiecesOfEachFloor) {
    // From the main entrance (map point 0, -37.5) to a place on floor 2.
    CommandRun r = shelfguide(
        {"route", "--map", kMap.string(), "--floor", "1", "--at", "0,-2.4333", "--to", "LZ2F005", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_TRUE(j["link"] == "stairs" || j["link"] == "elevator");
    ASSERT_EQ(j["pieces"].size(), 2u);
    const auto& first = j["pieces"][0];
    const auto& second = j["pieces"][1];
    EXPECT_EQ(first["floor"], 1);
    EXPECT_EQ(first["nodes"][0], "LZ1F001");
    EXPECT_EQ(second["floor"], 2);
    EXPECT_EQ(second["nodes"].back(), "LZ2F005");
    EXPECT_EQ(first["nodes"].size(), first["points"].size());
    // Runs cover the piece from its first to its last point.
    EXPECT_EQ(first["runs"][0]["iSTA"], 0);
    EXPECT_EQ(first["runs"].back()["iEND"], first["nodes"].size() - 1);
    EXPECT_GT(first["metres"].get<int>(), 0);
}

TEST_F(RouteCommand, PreferenceChoosesTheFloorLink) {
    for (const char* prefer : {"stairs", "elevator"}) {
        CommandRun r = shelfguide({"route", "--map", kMap.string(), "--floor", "1", "--at", "0,-2.4333",
                                   "--to", "LZ3F005", "--prefer", prefer, "--json"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(nlohmann::json::parse(r.out)["link"], prefer);
    }
    CommandRun bad = shelfguide({"route", "--map", kMap.string(), "--floor", "1", "--at", "0,0", "--to",
                                 "LZ3F005", "--prefer", "lift"});
    EXPECT_NE(bad.status, 0);
}

TEST_F(RouteCommand, FailuresSayWhyAndExitWithOne) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::string map = kMap.string();
    const Case cases[] = {
        {{"--floor", "1", "--at", "0,-2.4333", "--to", "NOPE"}, "no road node answers to \"NOPE\""},
        {{"--floor", "1", "--at", "50,50", "--to", "LZ1F005"}, "no road node within 3.0"},
        {{"--floor", "2", "--at", "0,-2.4333", "--to", "LZ1F005"}, "路径规划失败"},
        {{"--floor", "7", "--at", "0,0", "--to", "LZ1F005"}, "floor 7 is not a floor"},
        {{"--floor", "1", "--at", "zero", "--to", "LZ1F005"}, "is not X,Y"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"route", "--map", map};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CommandRun r = shelfguide(args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    CommandRun missing =
        shelfguide({"route", "--map", "/nonexistent", "--floor", "1", "--at", "0,0", "--to", "X"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("map data"), std::string::npos) << missing.err;
}

TEST_F(RouteCommand, MapCheckOfTheSampleExitsCleanly) {
    CommandRun r = shelfguide({"mapcheck", kMap.string()});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(" 0 errors"), std::string::npos) << r.out;
}

}  // namespace
