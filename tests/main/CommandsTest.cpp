// The shelfguide commands driven as from the command line, with their output captured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/RunState.h"
#include "engine/Scene.h"
#include "main/Commands.h"
#include "map/MapUtil.h"
#include "positioning/PlayerControll.h"
#include "route/RoadNodeUtil.h"

namespace {

const std::filesystem::path kMap = std::filesystem::path(SG_SOURCE_DIR) / "data/map";

struct CommandRun {
    // Stays -1 when no command ran, which matches neither success (0) nor a refusal (1).
    int status = -1;
    std::string out, err;
};

// Runs one command line inside the test process: a fresh parser gets the staff commands, both
// streams are captured, and the parsed subcommand is run. A parse error ends up as a status and
// captured text just like a command's own failure, so tests read both through CommandRun.
CommandRun shelfguide(std::vector<std::string> args) {
    engine::resetRunState();
    CLI::App cli{"shelfguide"};
    cli.require_subcommand(1);
    std::vector<commands::Command> all = commands::addStaffCommands(cli);
    // CLI11's vector overload of parse takes its arguments from the back, so the subcommand name
    // has to be the last element.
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
        // exit prints the parser's message, so it has to run while cout and cerr still write into
        // the captured buffers. The status is then CLI11's own code for the error.
        run.status = cli.exit(e);
    }
    // The captured buffers belong to the local streams, so cout and cerr must point back to their
    // old buffers before this function returns.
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
    // The code is read in parts: 2F, E as 东, 01 as 1排, 02 as 2列, 03 as 3层. The final 04 does not
    // show in the text.
    EXPECT_EQ(ok.out, "总馆2F东1排2列3层\n");
    CommandRun bad = shelfguide({"shelf-text", "XYZ0102"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("XYZ0102"), std::string::npos);
}

class RouteCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // points_1.json stands for the whole sample folder; a skip raised in SetUp keeps the test
        // body from running.
        if (!std::filesystem::exists(kMap / "points_1.json"))
            GTEST_SKIP() << "no sample building";
    }
};

TEST_F(RouteCommand, JsonGivesThePiecesOfEachFloor) {
    // From the main entrance (map point 0, -37.5) to a place on floor 2.
    CommandRun r = shelfguide(
        {"route", "--map", kMap.string(), "--floor", "1", "--at", "0,-2.4333", "--to", "LZ2F005", "--json"});
    // The start is given in scene units: -37.5 * 0.7786475 / 12 = -2.4333. The test stops here on
    // failure, because parsing the output of a failed run as JSON would throw.
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    // No preference is passed, so either way up is accepted; the ride text expected further down
    // follows whichever was chosen.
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
    // iEND is an inclusive index: in a piece of 5 nodes the last run ends at 4.
    EXPECT_EQ(first["runs"].back()["iEND"], first["nodes"].size() - 1);
    EXPECT_GT(first["metres"].get<int>(), 0);

    // The exact form: keys in this order, points as [x, y], metres as the remaining-distance display
    // counts the piece (planar scene lengths, 12 m per 0.7786475 units, truncated).
    auto keysOf = [](const nlohmann::ordered_json& o) {
        std::vector<std::string> keys;
        for (const auto& item : o.items())
            keys.push_back(item.key());
        return keys;
    };
    // Parsed a second time because nlohmann::json sorts object keys, while ordered_json keeps them
    // as written, which the key order checks need.
    nlohmann::ordered_json o = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(keysOf(o), (std::vector<std::string>{"link", "pieces", "directions"}));
    // Directions in walking order across both pieces: the ride to floor 2 between them, the
    // arrival last.
    const auto& directions = o["directions"];
    // A first walk, the ride and the arrival make three; front and back below also need a
    // non-empty list.
    ASSERT_GE(directions.size(), 3u);
    const std::string ride = o["link"] == "elevator" ? "乘电梯到 2 楼" : "乘楼梯到 2 楼";
    EXPECT_EQ(std::count(directions.begin(), directions.end(), ride), 1);
    EXPECT_EQ(directions.back(), "到达 LZ2F005");
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with the prefix.
    EXPECT_EQ(directions.front().get<std::string>().rfind("直行 ", 0), 0u);
    for (const auto& piece : o["pieces"]) {
        EXPECT_EQ(keysOf(piece), (std::vector<std::string>{"floor", "nodes", "points", "runs", "metres"}));
        EXPECT_TRUE(piece["metres"].is_number_integer());
        double length = 0;
        for (size_t k = 0; k < piece["points"].size(); ++k) {
            const auto& p = piece["points"][k];
            ASSERT_TRUE(p.is_array() && p.size() == 2u && p[0].is_number() && p[1].is_number()) << p;
            // The first point has no predecessor and gets just the shape check. Each later one
            // adds its leg: 1.5 units give 1.5 / 0.7786475 * 12 = 23.1 m.
            if (k > 0) {
                const auto& q = piece["points"][k - 1];
                length += std::hypot(p[0].get<double>() - q[0].get<double>(),
                                     p[1].get<double>() - q[1].get<double>()) /
                          0.7786475 * 12;
            }
        }
        // One metre of slack, because the sum over the printed points can land on the other side
        // of a whole number: 23.9999 floors to 23, 24.0001 to 24.
        EXPECT_NEAR(piece["metres"].get<int>(), std::floor(length), 1.0);
        for (const auto& run : piece["runs"]) {
            EXPECT_EQ(keysOf(run), (std::vector<std::string>{"iSTA", "iEND", "angle", "length"}));
            EXPECT_TRUE(run["angle"].is_number());
        }
    }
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
    // Not pinned to 1, since a value refused by the parser would come back with CLI11's own error
    // code.
    EXPECT_NE(bad.status, 0);
}

TEST_F(RouteCommand, FailuresSayWhyAndExitWithOne) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::string map = kMap.string();
    // The rows hold just the arguments that vary; the loop puts the subcommand and the map folder
    // in front. The third row asks for floor 1 from floor 2 and fails in planning, so its message
    // differs from that of an unknown target.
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
    // A node name with bad range bounds elsewhere on the floor fails the check as well.
    const std::filesystem::path faulty =
        std::filesystem::temp_directory_path() / ("route_faulty_" + std::to_string(::getpid()));
    // Copying without an overwrite option fails on files that already exist, so leftovers under
    // the same process id have to go first.
    std::filesystem::remove_all(faulty);
    std::filesystem::copy(kMap, faulty);
    {
        std::ifstream in(faulty / "points_1.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string from = "\"YLQ#1,12\"", to = "\"YLQ#a,12\"";
        ASSERT_NE(text.find(from), std::string::npos);
        // Links to the node are renamed along with its name; otherwise they would point at a
        // missing node and add to the single fault expected below. The search resumes behind the
        // replacement.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the command reads it.
        std::ofstream(faulty / "points_1.json") << text;
    }
    CommandRun bad = shelfguide(
        {"route", "--map", faulty.string(), "--floor", "1", "--at", "0,-2.4333", "--to", "LZ1F005"});
    std::filesystem::remove_all(faulty);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("route: map data: 1 faults"), std::string::npos) << bad.err;

    CommandRun missing =
        shelfguide({"route", "--map", "/nonexistent", "--floor", "1", "--at", "0,0", "--to", "X"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("map data"), std::string::npos) << missing.err;
}

TEST_F(RouteCommand, MapCheckOfTheSampleExitsCleanly) {
    CommandRun r = shelfguide({"mapcheck", kMap.string()});
    EXPECT_EQ(r.status, 0) << r.out;
    // The leading space keeps a count such as "10 errors" from matching.
    EXPECT_NE(r.out.find(" 0 errors"), std::string::npos) << r.out;
}

}  // namespace
