// The import through the service's own command, the books through its book search, and a route to
// one of their shelves through the app's route command.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "MarcFixtures.h"
#include "ServiceTestStore.h"
#include "service/AppService.h"

namespace service::marc {
namespace {

using Json = nlohmann::json;

// The tests of this suite share one database copy, made once before the first and dropped with its
// directory after the last. Imports therefore add up: what one command stores, later commands and
// the service see.
class MarcServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<servicetest::TempDir>();
        db_ = servicetest::seededDatabaseCopy(dir_->path());
    }
    static void TearDownTestSuite() { dir_.reset(); }

    // Returns the exit status and the printed output. The extra options are appended as they
    // stand, so they must begin with a space, as in " --format unimarc".
    static std::pair<int, std::string> importMarc(const std::string& file, const std::string& more = "") {
        const auto& marc = marctest::generatedMarc();
        return servicetest::runCommand(std::string(SG_SERVICE_EXE) + " admin --db " + db_.string() +
                                       " import-marc " + (marc / file).string() + " --shelf-ranges " +
                                       (marc / "shelf-ranges.txt").string() + more);
    }

    // Returns only the "data" part of the reply. With no reply at all, the test is marked as
    // failed and a null value comes back.
    static Json post(httplib::Client& client, const std::string& path, const Json& body) {
        auto reply = client.Post(path, {{"APPUSERID", "0"}}, body.dump(), "application/json;charset=utf-8");
        EXPECT_TRUE(reply) << path;
        if (!reply) {
            return {};
        }
        EXPECT_EQ(reply->status, 200) << path << " " << reply->body;
        return Json::parse(reply->body)["data"];
    }

    static std::unique_ptr<servicetest::TempDir> dir_;
    static std::filesystem::path db_;
};

std::unique_ptr<servicetest::TempDir> MarcServiceTest::dir_;
std::filesystem::path MarcServiceTest::db_;

TEST_F(MarcServiceTest, ImportedBooksAreFoundWithTheirShelvesAndCanBeRoutedTo) {
    auto [status, output] = importMarc("marc21.mrc");
    ASSERT_EQ(status, 0) << output;
    // There is one holding more than there are records, so holdings are counted by themselves. A
    // holding that no range covers is still imported and is counted as on no shelf.
    EXPECT_NE(
        output.find(
            "13 records, 13 added, 0 updated, 0 unchanged, 0 removed, 0 skipped; 14 holdings, 1 on no shelf"),
        std::string::npos)
        << output;
    // The tie assigns to the two names bound above, so each check looks at the latest command
    // only.
    std::tie(status, output) = importMarc("cnmarc.xml", " --format unimarc");
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("13 added"), std::string::npos) << output;
    std::tie(status, output) = importMarc("marc21-marc8.mrc");
    ASSERT_EQ(status, 0) << output;

    // Importing the same files again changes nothing.
    for (const char* file : {"marc21.mrc", "cnmarc.xml"}) {
        // This time cnmarc.xml is imported without its format, so "unchanged" also shows that the
        // format told from the file gives the same books. "0 removed" shows that importing one
        // file leaves the books of the others alone.
        std::tie(status, output) = importMarc(file);
        ASSERT_EQ(status, 0) << output;
        EXPECT_NE(output.find("0 added, 0 updated, 13 unchanged, 0 removed, 0 skipped"), std::string::npos)
            << output;
    }
    // Broken records are reported with their place and skipped; the import still succeeds.
    std::tie(status, output) = importMarc("broken.mrc");
    ASSERT_EQ(status, 0) << output;
    // The offset belongs to the generated file: a first record of another length would move it.
    EXPECT_NE(output.find("skipped record 2 at byte 598: the record length \"12x45\" is not five digits"),
              std::string::npos)
        << output;
    // These are the six faulty records among the nine that the reader test lists for the same
    // file.
    EXPECT_NE(output.find("6 skipped"), std::string::npos) << output;
    // A record's bytes quoted in a message are shown, never sent to the terminal as they are.
    std::string escape = (dir_->path() / "escape.mrc").string();
    // The temporary stream closes at the end of this statement, before the command reads the file.
    // Field 001 holds an escape sequence that clears a terminal. The 245 literal is split because
    // \x1f followed directly by "a" would be read as one longer hex number.
    std::ofstream(escape, std::ios::binary)
        << marctest::iso2709("00000nam a2200000 i 4500", {{"001", "\x1b[2J"},
                                                          {"245",
                                                           "10\x1f"
                                                           "aT"}});
    // The command is spelled out because importMarc looks for its file among the generated ones.
    std::tie(status, output) = servicetest::runCommand(std::string(SG_SERVICE_EXE) + " admin --db " +
                                                       db_.string() + " import-marc " + escape);
    ASSERT_EQ(status, 0) << output;
    // The message must spell the escape byte as the four visible characters \x1b; the next check
    // makes sure the raw byte is nowhere in the output.
    EXPECT_NE(output.find("field 001 \"\\x1b[2J\" is not a record number"), std::string::npos) << output;
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;

    ServiceOptions options;
    // Port 0 lets the system pick a free port, so the address is known only after start().
    options.port = 0;
    options.db = db_;
    AppService app(options);
    app.start();
    httplib::Client client(app.baseUrl());
    struct Search {
        const char* way;
        const char* word;
        int64_t recno;
    };
    // Each row must find a book stored by the imports above. One ISBN is given with hyphens and
    // one without, and both have to match.
    const Search searches[] = {
        {"title", "深入理解计算机系统", 500005},
        {"title", "活着", 500007},  // two characters: the short-text index
        {"title", "Café society", 510001},
        {"title", "明朝那些事儿", 600004},
        {"author", "曹雪芹", 600001},
        {"author", "Kernighan", 500002},
        {"isbn", "9787020002207", 600001},
        {"isbn", "0-201-65788-0", 500012},
        {"bookClass", "TP18", 600007},
    };
    for (const Search& s : searches) {
        Json hits = post(
            client, "/app/book",
            {{"pageNum", 1}, {"pageSize", 100}, {"searchWord", s.word}, {"searchWay", s.way}})["content"];
        bool found = false;
        for (const Json& hit : hits) {
            // Comparing the dumped text works whether the number arrives as a JSON number or as a
            // string.
            found = found || hit["bookrecno"].dump().find(std::to_string(s.recno)) != std::string::npos;
        }
        EXPECT_TRUE(found) << s.way << " " << s.word << ": " << hits.dump();
    }

    Json book = post(client, "/app/book/bookDetail/v2", {{"bookrecno", 600005}});
    EXPECT_EQ(book["title"], "数据结构 : C语言版");
    // The holding is taken by index next, so a wrong count has to stop the test here.
    ASSERT_EQ(book["holdings"].size(), 1u) << book.dump();
    const Json& holding = book["holdings"][0];
    EXPECT_EQ(holding["callno"], "TP311.12/Y38");
    EXPECT_EQ(holding["shelfno"], "3FW01A010101");
    EXPECT_EQ(holding["shelfnoName"], "总馆3F西1排A面1列1层");
    EXPECT_EQ(holding["curlocalName"], "总馆3F西");
    EXPECT_EQ(holding["bookCount"], 2);
    EXPECT_NE(holding["navigateStatus"], 0);
    Json foreign = post(client, "/app/book/bookDetail/v2", {{"bookrecno", 500013}});
    ASSERT_EQ(foreign["holdings"].size(), 1u);
    // The counterpart of the check above: this book's only holding reports 0, the shelved one
    // another value.
    EXPECT_EQ(foreign["holdings"][0]["navigateStatus"], 0);
    // The holding refers into the parsed reply, not into the service, so it can still be used
    // after the stop.
    app.stop();

#ifdef SHELFGUIDE_BIN
    // The app routes to a shelf by its code without the last two characters, which the building
    // resolves to a road node beside the shelf (data/map/shelf-codes.txt: code, floor, node).
    std::string shelf = holding["shelfno"].get<std::string>();
    // For example, 3FW01A010101 becomes 3FW01A0101.
    std::string target = shelf.substr(0, shelf.size() - 2);
    std::ifstream codes(std::string(SG_SOURCE_DIR) + "/data/map/shelf-codes.txt");
    std::string code, node;
    int floor = 0;
    // The loop stops right after reading the shelf's own line, which leaves its floor and node in
    // the variables. Without such a line it runs to the end of the file, and the check below
    // fails.
    while (codes >> code >> floor >> node && code != shelf) {
    }
    ASSERT_EQ(code, shelf) << "the shelf is not in the sample building";
    std::tie(status, output) =
        servicetest::runCommand(std::string(SHELFGUIDE_BIN) + " route --map " + SG_SOURCE_DIR +
                                "/data/map --floor 1 --at 0,-2.4 --to " + target + " --json");
    ASSERT_EQ(status, 0) << output;
    // Parsing starts at the first brace, so text printed ahead of the JSON does no harm.
    Json route = Json::parse(output.substr(output.find('{')));
    ASSERT_FALSE(route["pieces"].empty()) << output;
    // The route starts on floor 1, and its last piece must lie on the shelf's floor and end at the
    // shelf's node.
    EXPECT_EQ(route["pieces"].back()["floor"], floor) << output;
    EXPECT_EQ(route["pieces"].back()["nodes"].back(), node) << output;
#endif
}

}  // namespace
}  // namespace service::marc
