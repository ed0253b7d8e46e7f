/*
 * Damages a small valid building in one way at a time and checks that checkMapFolder reports the
 * damage with the right severity, place and wording. The building is a map from file name to file
 * text, which a test edits in memory; the fixture then writes it to a temporary folder and runs
 * the checker on that. The fault cases rely on the clean case: because the untouched building
 * gives no findings, whatever a case reports comes from its own edit.
 */
#include "main/MapCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// A clean three-floor building:
//   floor 1: A <-> B <-> S1 (stairs to S2)      button "A"
//   floor 2: S2 (stairs to S1) <-> C
//   floor 3: D <-> YLQ#1,12 <-> YLQ#13,24              shelf codes YLQ_0501 (column 5), YLQ_1302 (column 13)
std::map<std::string, std::string> cleanBuilding() {
    // Files without entries are still written, because the checker reports an absent file as an
    // error, as the "missing file" case shows.
    const std::string empty = R"({"datas": []})";
    return {
        {"points_1.json", R"({"datas": [
            {"name": "A", "x": 0, "y": 0, "links": ["B"], "floor": 1, "localState": 2},
            {"name": "B", "x": 1, "y": 0, "links": ["A", "S1"], "floor": 1, "localState": 3},
            {"name": "S1", "x": 2, "y": 0, "links": ["B"], "floor": 1, "localState": 0,
             "linkFloors": [{"floor": 2, "name": "S2"}]}]})"},
        {"points_2.json", R"({"datas": [
            {"name": "S2", "x": 2, "y": 0, "links": ["C"], "floor": 2, "localState": 0,
             "linkFloors": [{"floor": 1, "name": "S1"}]},
            {"name": "C", "x": 3, "y": 0, "links": ["S2"], "floor": 2, "localState": 3}]})"},
        {"points_3.json", R"({"datas": [
            {"name": "D", "x": 0, "y": 0, "links": ["YLQ#1,12"], "floor": 3, "localState": 3},
            {"name": "YLQ#1,12", "x": 1, "y": 0, "links": ["D", "YLQ#13,24"], "floor": 3, "localState": 3},
            {"name": "YLQ#13,24", "x": 2, "y": 0, "links": ["YLQ#1,12"], "floor": 3, "localState": 3}]})"},
        // Full codes: the route key drops the last two characters (here the layer), leaving the column.
        {"shelf-codes.txt", "YLQ_0501\t3\tYLQ#1,12\nYLQ_1302\t3\tYLQ#13,24\n"},
        {"obstacles_1.json", empty},
        {"obstacles_2.json", empty},
        {"obstacles_3.json", empty},
        {"buttons_1.json", R"({"datas": [{"regenuid": "A", "x": 0, "y": 0,
            "obstacles": [{"x": 0, "y": 0}, {"x": 1, "y": 0}, {"x": 1, "y": 1}]}]})"},
        {"buttons_2.json", empty},
        {"buttons_3.json", empty},
        {"labels_1.json", empty},
        {"labels_2.json", empty},
        {"labels_3.json", empty},
        {"calibration.json", R"({"positioning": [{"x": "13100000", "y": "4740000", "scene": [0, 0]},
            {"x": "13100060", "y": "4740036", "scene": [3.9, 2.3]}],
            "map": [{"x": 0.0, "y": 0.0, "scene": [0, 0]}, {"x": 60.0, "y": 36.0, "scene": [3.9, 2.3]}]})"},
    };
}

// Owns one temporary folder per test, refilled on each call of check and deleted in TearDown.
class MapCheckFolder : public ::testing::Test {
protected:
    // Writes the given files and returns the checker's report on them. The process id in the
    // folder name keeps test processes running side by side out of each other's files.
    MapCheckReport check(const std::map<std::string, std::string>& files) {
        dir = fs::temp_directory_path() / ("mapcheck_" + std::to_string(::getpid()));
        // The fault cases call check repeatedly on the same path. Without this, a file that one
        // case erased from its map would still be there from the case before, and "missing file"
        // would find nothing missing.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& [name, text] : files)
            std::ofstream(dir / name) << text;
        return checkMapFolder(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Findings that are not errors fail this test too, since the loop does not look at the severity.
TEST_F(MapCheckFolder, CleanBuildingHasNoFindings) {
    MapCheckReport report = check(cleanBuilding());
    for (const MapIssue& i : report.issues)
        ADD_FAILURE() << i.where << ": " << i.text;
}

// Table of single edits to the clean building, each with the finding it must cause. Other findings
// may come along with it, so a case passes when one issue fits.
TEST_F(MapCheckFolder, EachFaultIsReportedWhereItIs) {
    struct Case {
        const char* fault;
        std::function<void(std::map<std::string, std::string>&)> make;
        // False means the finding must be reported as less than an error; the severity has to
        // match exactly.
        bool error;
        // Both are substrings of the issue's own texts, so a row can leave out the parts it does
        // not care about.
        std::string where, text;
    };
    // Changes the first occurrence only. A pattern that is no longer in the building's text fails
    // the test instead of leaving the building undamaged; the ASSERT returns from this lambda, not
    // from the test. Renaming "D" this way changes the node's name but not the link to it from
    // "YLQ#1,12".
    auto replace = [](std::string& text, const std::string& from, const std::string& to) {
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    const Case cases[] = {
        {"broken JSON", [&](auto& f) { f["points_2.json"] = "{\"datas\": [}"; }, true, "points_2.json",
         "not a"},
        {"missing file", [&](auto& f) { f.erase("labels_3.json"); }, true, "labels_3.json", "cannot be read"},
        {"name three times",
         [&](auto& f) {
             // Puts two more nodes in front of the existing one, which makes three of the same
             // name. Two are tolerated with a lesser finding, as the next row shows.
             replace(f["points_3.json"], R"({"name": "D")",
                     R"({"name": "D", "links": ["D"]}, {"name": "D", "links": ["D"]}, {"name": "D")");
         },
         true, "points_3.json", "more than twice"},
        {"name twice",
         [&](auto& f) {
             // The added node links to an existing name, so the repeated name is the point of the
             // finding and not a broken link.
             replace(f["points_3.json"], R"({"name": "D")", R"({"name": "D", "links": ["YLQ#1,12"]}, {"name": "D")");
         },
         false, "points_3.json: node \"D\"", "occurs twice on the floor"},
        {"link to a missing name",
         [&](auto& f) { replace(f["points_2.json"], R"(["S2"])", R"(["S2", "Z"])"); }, true, "node \"C\"",
         "links to \"Z\", which is not on floor 2"},
        {"one-way link",
         [&](auto& f) { replace(f["points_2.json"], R"("links": ["S2"])", R"("links": [])"); }, false,
         "node \"S2\"", "one way"},
        {"stairs without counterpart",
         [&](auto& f) {
             // Only the stairs' target changes: floor 2 has an S2 but no S9, so the ride from S1
             // has nowhere to arrive.
             replace(f["points_1.json"], R"({"floor": 2, "name": "S2"})", R"({"floor": 2, "name": "S9"})");
         },
         true, "node \"S1\"", "arrive at \"S9\" on floor 2"},
        {"unreachable node",
         [&](auto& f) {
             // The connection has to be cut from both ends. Dropping just this link would leave S1
             // still linking to B.
             replace(f["points_1.json"], R"("links": ["A", "S1"])", R"("links": ["A"])");
             // The localState in the pattern is what picks S1: A has the same links and floor but
             // localState 2, and it comes first in the file.
             replace(f["points_1.json"], R"("links": ["B"], "floor": 1, "localState": 0)",
                     R"("links": [], "floor": 1, "localState": 0)");
         },
         true, "points_1.json", "cannot be reached from the rest of the floor"},
        {"range bound not a number", [&](auto& f) { replace(f["points_3.json"], R"("D")", R"("D#a,3")"); },
         true, "node \"D#a,3\"", "not a whole number"},
        {"range bounds reversed", [&](auto& f) { replace(f["points_3.json"], R"("D")", R"("D#5,1")"); }, true,
         "node \"D#5,1\"", "lower bound above"},
        {"button without a place node", [&](auto& f) { replace(f["buttons_1.json"], R"("A")", R"("Q")"); },
         true, "place \"Q\"", "no road node on floor 1"},
        {"calibration scene x shared",
         [&](auto& f) {
             // The second positioning pair moves from scene x 3.9 to 0, where the first pair
             // already is. With no distance between them in x, no scale can be worked out for that
             // axis. The comma at the end of the pattern belongs to the positioning list; the map
             // list ends differently.
             replace(f["calibration.json"], R"("scene": [3.9, 2.3]}],)", R"("scene": [0, 2.3]}],)");
         },
         true, "calibration.json", "share the scene x"},
        {"key answered twice",
         [&](auto& f) {
             // The key "R101" is answered by the node of that name and also by "R10", whose name
             // is its beginning.
             replace(f["points_3.json"], R"({"name": "D")",
                     R"({"name": "R10", "links": ["D"]}, {"name": "R101", "links": ["D"]}, {"name": "D")");
         },
         false, "key \"R101\"", "answered by 2 nodes"},
        {"empty name part",
         [&](auto& f) { replace(f["points_2.json"], R"({"name": "C")", R"({"name": "C_")"); replace(f["points_2.json"], R"(["C"])", R"(["C_"])"); },
         true, "node \"C_\"", "empty name part"},
        {"empty name part answers every key, on every floor",
         [&](auto& f) { replace(f["points_2.json"], R"({"name": "C")", R"({"name": "C_")"); replace(f["points_2.json"], R"(["C"])", R"(["C_"])"); },
         false, "key \"A\"", "answered by 2 nodes"},
        {"shelf code taken by an empty name part",
         [&](auto& f) {
             // The node and the link to it are renamed together, so the rename leaves no link to a
             // missing name.
             replace(f["points_3.json"], R"({"name": "D")", R"({"name": "D_")");
             replace(f["points_3.json"], R"(["D", "YLQ#13,24"])", R"(["D_", "YLQ#13,24"])");
         },
         true, "shelf-codes.txt", "leads to \"D_\""},
        {"shelf code listed at another node",
         [&](auto& f) { replace(f["shelf-codes.txt"], "YLQ_1302\t3\tYLQ#13,24", "YLQ_1302\t3\tYLQ#1,12"); },
         true, "shelf-codes.txt",
         "1 codes do not lead to their listed node (YLQ_1302 (key YLQ_13) leads to \"YLQ#13,24\""},
        {"shelf code answered by no node", [&](auto& f) { f["shelf-codes.txt"] += "Z_0101\t3\tYLQ#1,12\n"; },
         true, "shelf-codes.txt", "Z_0101 (key Z_01) leads to no node"},
        {"shelf code line malformed", [&](auto& f) { f["shelf-codes.txt"] += "YLQ_0101 three\n"; }, true,
         "shelf-codes.txt", "1 lines are not \"code floor node\" (line 3)"},
        {"shelf code without shelf text",
         [&](auto& f) { f["shelf-codes.txt"] = "YLQ_0501\t3\tYLQ#1,12\nXYZ1302\t3\tYLQ#1,12\n"; }, false,
         "shelf-codes.txt", "1 codes have no shelf text (region and position) to show (XYZ1302)"},
        {"link listed twice", [&](auto& f) { replace(f["points_2.json"], R"(["S2"])", R"(["S2", "S2"])"); },
         false, "node \"C\"", "lists the link \"S2\" twice"},
    };
    // Each case edits its own fresh copy, so faults do not add up from row to row.
    for (const Case& c : cases) {
        std::map<std::string, std::string> files = cleanBuilding();
        c.make(files);
        MapCheckReport report = check(files);
        bool found = false;
        for (const MapIssue& i : report.issues) {
            // Severity, place and text must all fit the same issue; a match spread over two issues
            // does not count.
            if (i.error == c.error && i.where.find(c.where) != std::string::npos &&
                i.text.find(c.text) != std::string::npos) {
                found = true;
            }
        }
        EXPECT_TRUE(found) << c.fault;
        // Checks the report's total as well as the single issue, since a caller may look at the
        // error count alone.
        if (c.error) {
            EXPECT_GT(report.errors(), 0) << c.fault;
        }
        if (!found) {
            // Lists what was reported instead, so a changed wording can be told from a fault that
            // went unnoticed.
            for (const MapIssue& i : report.issues)
                ADD_FAILURE() << c.fault << " got: " << i.where << ": " << i.text;
        }
    }
}

}  // namespace
