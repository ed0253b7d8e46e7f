/*
 * Tests the check that tells which holdings a reader can be guided to, first through checkCoverage
 * and then through the admin coverage command. Most tests pair a small handwritten building with a
 * store whose holdings are swapped for kCases, so each reason has a known cause; the others run
 * the real seed on the sample map. The function is judged by its report, the command by its output
 * and exit status: 0 for no fault, 1 for faults found, 2 for wrong usage.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ServiceTestStore.h"
#include "service/Coverage.h"
#include "service/Database.h"

using namespace servicetest;
using service::CoverageReason;

namespace {

const std::string kExecutable = std::string(SG_BINARY_DIR) + "/service/shelfguide-service";
const std::filesystem::path kSampleMap = std::filesystem::path(SG_SOURCE_DIR) / "data/map";

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be read right after.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// A building of a few nodes: the entrance LZ1F001 and shelf node S1 on floor 1, stairs to floor 2
// where shelf node R2 stands, and shelf node S2 on floor 1 that no link reaches.
void writeFixtureBuilding(const std::filesystem::path& dir) {
    // Must come first: copy_file and ofstream do not create missing folders.
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(kSampleMap / "calibration.json", dir / "calibration.json");
    // Links are listed from both ends, as S1 and LZ1F001 name each other; S2 neither lists a link
    // nor appears in one. The linkFloors entries of ST1 and ST2 are the only way between the
    // floors.
    writeFile(dir / "points_1.json", R"({"datas": [
        {"name": "LZ1F001", "x": 0, "y": 0, "links": ["S1", "ST1"], "floor": 1, "localState": 2, "linkFloors": []},
        {"name": "S1", "x": 5, "y": 0, "links": ["LZ1F001"], "floor": 1, "localState": 3, "linkFloors": []},
        {"name": "ST1", "x": 0, "y": 5, "links": ["LZ1F001"], "floor": 1, "localState": 0,
         "linkFloors": [{"floor": 2, "name": "ST2"}]},
        {"name": "S2", "x": 9, "y": 9, "links": [], "floor": 1, "localState": 3, "linkFloors": []}]})");
    writeFile(dir / "points_2.json", R"({"datas": [
        {"name": "ST2", "x": 0, "y": 5, "links": ["R2"], "floor": 2, "localState": 0,
         "linkFloors": [{"floor": 1, "name": "ST1"}]},
        {"name": "R2", "x": 3, "y": 5, "links": ["ST2"], "floor": 2, "localState": 3, "linkFloors": []}]})");
    writeFile(dir / "points_3.json", R"({"datas": []})");
}

// One row for the holdings table together with the verdict expected for it. navigateStatus is what
// the store claims; reason is what the map check should find.
struct HoldingCase {
    const char* shelfno;
    int navigateStatus;
    std::optional<CoverageReason> reason;  // none: guidable
};

// The last two digits are the layer and are cut before the lookup: S10101 becomes S101, which
// belongs to node S1, and R20301 becomes R203, which belongs to R2. Tests below depend on the
// order of these rows, on their positions 0, 1 and 3, and on the totals, so a new case means
// changing those numbers too.
const std::vector<HoldingCase> kCases = {
    {"S10101", 1, std::nullopt},                  // on floor 1 beside the entrance
    {"R20301", 1, std::nullopt},                  // on floor 2, by the stairs
    {"", 1, CoverageReason::NoShelf},             // shown as navigable, yet on no shelf
    {"", 0, CoverageReason::NoShelf},             // shown as not navigable: not a fault
    {"Q10101", 1, CoverageReason::UnknownCode},   // no node answers Q101
    {"S1", 1, CoverageReason::UnknownCode},       // too short to name a node once the layer is cut
    {"S20101", 1, CoverageReason::Unreachable},   // S2 has no road to it
};

// A seeded store whose holdings are replaced by `cases`, all on one book.
std::filesystem::path storeWith(const TempDir& dir, const std::vector<HoldingCase>& cases) {
    // Writes service.db in the folder, replacing one already there, so two stores needed at the
    // same time must have two folders.
    const std::filesystem::path db = seededDatabaseCopy(dir.path());
    service::Db store(db);
    store.exec("DELETE FROM holdings");
    for (const HoldingCase& c : cases) {
        // recno comes from a book that exists in the seed. Only the shelf code and the navigable
        // flag vary; the other columns are fixed filler.
        service::Statement insert = store.prepare(
            "INSERT INTO holdings(recno, state, callno, curlocal_name, shelfno_name, curlib_name, volnum, "
            "shelfno, book_count, navigate_status, lib_count) "
            "VALUES((SELECT MIN(recno) FROM books), 1, 'TP3/1', '', '', '', 0, ?1, 1, ?2, 1)");
        insert.bind(1, c.shelfno).bind(2, c.navigateStatus);
        insert.step();
    }
    return db;
}

}  // namespace

TEST(Coverage, SeedCatalogueIsGuidableOnTheSampleBuilding) {
    TempDir dir;
    service::Db store(seededDatabaseCopy(dir.path()));
    const service::CoverageReport report = service::checkCoverage(store, kSampleMap, "LZ1F001");
    EXPECT_GT(report.holdings, 4000);
    EXPECT_EQ(report.unguidableMarkedNavigable(), 0);
    // Each holding must be counted once, either as guidable or in the unguidable list.
    EXPECT_EQ(report.guidable + static_cast<int>(report.unguidable.size()), report.holdings);
    // The seed's holdings without a shelf are shown as not navigable; nothing else fails.
    for (const service::UnguidableHolding& h : report.unguidable) {
        EXPECT_EQ(h.reason, CoverageReason::NoShelf) << h.holding << " " << h.shelfno;
        EXPECT_FALSE(h.markedNavigable) << h.holding;
    }
}

TEST(Coverage, EachHoldingGetsItsReason) {
    TempDir dir;
    writeFixtureBuilding(dir.path() / "map");
    service::Db store(storeWith(dir, kCases));
    const service::CoverageReport report = service::checkCoverage(store, dir.path() / "map", "LZ1F001");
    EXPECT_EQ(report.holdings, static_cast<int>(kCases.size()));
    // Compared as vectors, so the report must list the holdings in the order they were inserted.
    // The two empty shelf codes must both appear.
    std::vector<std::pair<std::string, CoverageReason>> expected, found;
    for (const HoldingCase& c : kCases) {
        if (c.reason)
            expected.emplace_back(c.shelfno, *c.reason);
    }
    for (const service::UnguidableHolding& h : report.unguidable)
        found.emplace_back(h.shelfno, h.reason);
    EXPECT_EQ(found, expected);
    // Of the seven cases, S10101 and R20301 have no reason and count as guidable.
    EXPECT_EQ(report.guidable, 2);
    // Five cases fail, but the empty shelf with status 0 was never offered as navigable, which
    // leaves four.
    EXPECT_EQ(report.unguidableMarkedNavigable(), 4);
}

TEST(Coverage, AnEntranceNoNodeAnswersIsAMapError) {
    TempDir dir;
    writeFixtureBuilding(dir.path() / "map");
    service::Db store(storeWith(dir, kCases));
    // A missing entrance and a missing map folder raise the same error, even though the store
    // itself is good.
    EXPECT_THROW(service::checkCoverage(store, dir.path() / "map", "LZ9F999"), service::CoverageMapError);
    EXPECT_THROW(service::checkCoverage(store, dir.path() / "none", "LZ1F001"), service::CoverageMapError);
}

TEST(CoverageCommand, ListsTheUnguidableAndTellsByExitStatus) {
    TempDir dir;
    writeFixtureBuilding(dir.path() / "map");
    const std::string admin = kExecutable + " admin --db " + storeWith(dir, kCases).string() + " coverage";
    // No --entrance is passed, so the command's default has to name a node of this small building.
    // The output holds standard error as well.
    auto [status, out] = runCommand(admin + " --map " + (dir.path() / "map").string());
    EXPECT_EQ(status, 1) << out;
    // The numbers follow from kCases: 2 + 5 = 7 holdings, and 2 + 2 + 1 = 5 failures by reason.
    EXPECT_NE(out.find("holdings 7, guidable 2, not guidable 5 (no shelf 2, unknown code 2, unreachable 1)"),
              std::string::npos)
        << out;
    // An empty shelf code is printed as "-". The line break right after "no shelf" makes the
    // fourth text match only the row shown as navigable; the fifth matches the other one.
    for (const char* line : {"\tQ10101\tunknown code\n", "\tS1\tunknown code\n", "\tS20101\tunreachable\n",
                             "\t-\tno shelf\n", "\t-\tno shelf\t(shown as not navigable)\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
    }

    // A folder of its own: storing into the first one would overwrite the database that admin
    // still names further down.
    TempDir fine;
    // Two guidable holdings and one without a shelf that is shown as not navigable. Exit status 0
    // here shows that such a holding does not count as a fault.
    const std::string guidable = kExecutable + " admin --db " +
                                 storeWith(fine, {kCases[0], kCases[1], kCases[3]}).string() + " coverage";
    auto [fineStatus, fineOut] = runCommand(guidable + " --map " + (dir.path() / "map").string());
    EXPECT_EQ(fineStatus, 0) << fineOut;

    // Usage errors: no --map, no building there, an entrance the building lacks.
    EXPECT_EQ(runCommand(admin).first, 2);
    EXPECT_EQ(runCommand(admin + " --map " + (dir.path() / "none").string()).first, 2);
    EXPECT_EQ(runCommand(admin + " --map " + (dir.path() / "map").string() + " --entrance LZ9F999").first, 2);
}

TEST(CoverageCommand, SeedCatalogueOnTheSampleBuildingExitsZero) {
    TempDir dir;
    // The seed does have holdings without a shelf, yet the command exits with 0 because none of
    // them is shown as navigable.
    auto [status, out] = runCommand(kExecutable + " admin --db " + seededDatabaseCopy(dir.path()).string() +
                                    " coverage --map " + kSampleMap.string());
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("shown as navigable but not guidable 0"), std::string::npos) << out;
}
