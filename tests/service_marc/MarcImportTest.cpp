/*
 * Runs importMarc against a copy of the seeded database and checks both the summary it returns and
 * the rows it leaves behind. The input is mostly the generated MARC files, with a few small files
 * written on the spot for broken, cut or changed records. Together the tests hold the import to
 * three rules: a repeated import writes nothing, a bad record is skipped whole, and a failed
 * import leaves the catalogue as it was.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "MarcFixtures.h"
#include "ServiceTestStore.h"
#include "service/Database.h"
#include "service/marc/MarcImport.h"

namespace service::marc {
namespace {

// Each test gets a fresh fixture object and so its own database copy, which lets a test replace
// the whole catalogue without touching the others.
class MarcImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = std::make_unique<Db>(servicetest::seededDatabaseCopy(dir.path()).string());
        shelves = ShelfRanges::read(marctest::generatedMarc() / "shelf-ranges.txt");
    }

    // A name that starts with a slash is used as a path; other names are looked up in the
    // generated folder. The name must not be empty, because front() is called on it. Faults are
    // added to skipped and never cleared, so the list covers all imports of one test.
    MarcImportSummary import(const std::string& name, bool replace = false) {
        MarcImportOptions options;
        options.file = name.front() == '/' ? std::filesystem::path(name) : marctest::generatedMarc() / name;
        options.shelves = shelves;
        options.replace = replace;
        MarcImportEvents events;
        events.skipped = [this](const std::string& position, const std::string& fault) {
            skipped.push_back(position + ": " + fault);
        };
        return importMarc(*store, options, events);
    }

    // Gives the first column of the first row as a number, so it also serves to read a single
    // value such as navigate_status.
    int64_t count(const std::string& sql) {
        auto stmt = store->prepare(sql);
        EXPECT_TRUE(stmt.step());
        return stmt.getInt(0);
    }

    // Every book and holding row, as text, to compare a store before and after.
    std::string catalogue() {
        // The fixed ORDER BY makes two calls comparable. In SQLite, joining with || gives NULL as
        // soon as one operand is NULL, so a NULL column would hide the rest of its row from the
        // comparison.
        std::string text;
        for (const char* sql :
             {"SELECT "
              "recno||'|'||title||'|'||author||'|'||classno||'|'||isbn||'|'||page||'|'||price||'|'||"
              "publisher||'|'||"
              "pubdate||'|'||subject||'|'||booktype||'|'||cover||'|'||catalog||'|'||summary||'|'||preview "
              "FROM books ORDER BY recno",
              "SELECT id||'|'||recno||'|'||state||'|'||callno||'|'||curlocal_name||'|'||shelfno_name||'|'||"
              "curlib_name||'|'||volnum||'|'||shelfno||'|'||book_count||'|'||navigate_status||'|'||lib_count "
              "FROM holdings ORDER BY id"}) {
            auto rows = store->prepare(sql);
            while (rows.step()) {
                text += rows.getText(0) + "\n";
            }
        }
        return text;
    }

    // Declared before store, so it is destroyed after it: the database is closed before the folder
    // that holds its file goes.
    servicetest::TempDir dir;
    std::unique_ptr<Db> store;
    ShelfRanges shelves;
    std::vector<std::string> skipped;
    static constexpr int64_t kSeedBooks = 2400;
};

TEST_F(MarcImportTest, BooksOfBothFormatsGetTheShelvesTheirRangesGive) {
    MarcImportSummary marc21 = import("marc21.mrc");
    EXPECT_EQ(marc21.records, 13u);
    EXPECT_EQ(marc21.added, 13u);
    EXPECT_EQ(marc21.skipped, 0u);
    EXPECT_EQ(marc21.holdings, 14u);     // 500007 stands in two places; copies of one place are one holding
    EXPECT_EQ(marc21.withoutShelf, 1u);  // American literature has no range
    MarcImportSummary cnmarc = import("cnmarc.xml");
    EXPECT_EQ(cnmarc.added, 13u);
    EXPECT_EQ(cnmarc.withoutShelf, 1u);
    // 2400 seeded books and 13 from each file make 2426, so no imported number may coincide with a
    // seeded one.
    EXPECT_EQ(count("SELECT count(*) FROM books"), kSeedBooks + 26);

    struct Holding {
        int64_t recno;
        const char* callno;
        const char* shelfno;  // "" on no shelf
        int64_t copies;
    };
    const Holding expected[] = {
        {500001, "TP301.6/C81", "3FW01A010101", 2},
        {500007, "I247.57/Y63", "2FE01A110101", 2},
        {500013, "I712.45/H48", "", 1},
        {600005, "TP311.12/Y38", "3FW01A010101", 2},
        {600007, "TP18/L88", "3FW01A060101", 1},
        {600008, "O13/T66", "3FS01A010101", 1},
        {600013, "I775.45/M31", "", 1},
    };
    // Reads just the first holding by id, which matters for 500007 with its two. A holding with a
    // shelf must have navigate_status 1 and a shelf name; one without has 0 and an empty name.
    for (const Holding& h : expected) {
        auto row = store->prepare(
            "SELECT callno, shelfno, navigate_status, book_count, lib_count, shelfno_name FROM holdings "
            "WHERE recno = ?1 ORDER BY id");
        row.bind(1, h.recno);
        ASSERT_TRUE(row.step()) << h.recno;
        EXPECT_EQ(row.getText(0), h.callno) << h.recno;
        EXPECT_EQ(row.getText(1), h.shelfno) << h.recno;
        EXPECT_EQ(row.getInt(2), std::string(h.shelfno).empty() ? 0 : 1) << h.recno;
        EXPECT_EQ(row.getInt(3), h.copies) << h.recno;
        EXPECT_EQ(row.getInt(4), h.copies) << h.recno;
        EXPECT_EQ(row.getText(5).empty(), std::string(h.shelfno).empty()) << h.recno;
    }
}

// Also checks that the ISO 2709 and XML forms of a file map to the same books: cnmarc.xml and
// marc21.xml count as unchanged after only the .mrc files were imported.
TEST_F(MarcImportTest, ASecondImportOfTheSameFileChangesNothing) {
    import("marc21.mrc");
    import("cnmarc.mrc");
    std::string before = catalogue();
    // SQLite counts the rows written over the life of the connection. Comparing the text alone
    // would miss a row rewritten with the same values; this count would not.
    int changes = sqlite3_total_changes(store->handle());
    for (const char* file : {"marc21.mrc", "cnmarc.mrc", "cnmarc.xml", "marc21.xml"}) {
        MarcImportSummary again = import(file);
        EXPECT_EQ(again.unchanged, 13u) << file;
        EXPECT_EQ(again.added + again.updated + again.removed, 0u) << file;
    }
    EXPECT_EQ(sqlite3_total_changes(store->handle()), changes);
    EXPECT_EQ(catalogue(), before);
}

TEST_F(MarcImportTest, BrokenRecordsAreSkippedAndNeverHalfStored) {
    MarcImportSummary summary = import("broken.mrc");
    // The 9 records split into 3 added and 6 skipped: a broken record does not stop the ones after
    // it from being read.
    EXPECT_EQ(summary.records, 9u);
    EXPECT_EQ(summary.added, 3u);
    EXPECT_EQ(summary.skipped, 6u);
    ASSERT_EQ(skipped.size(), 6u);
    // rfind with position 0 tests for a prefix. The first fault belongs to the second record, so
    // positions count from 1.
    EXPECT_EQ(skipped[0].rfind("record 2 at byte ", 0), 0u) << skipped[0];
    // The broken records are copies of 500004 and 500005: neither is stored in any part.
    EXPECT_EQ(count("SELECT count(*) FROM books WHERE recno IN (500004, 500005)"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM holdings WHERE recno IN (500004, 500005)"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM books WHERE recno IN (500001, 500002, 500003)"), 3);
}

// Replacing removes the books whose numbers are not in the file, along with their holdings and
// search entries. Books that are in the file and unchanged stay, so a second run has nothing to
// remove.
TEST_F(MarcImportTest, ReplacingKeepsOnlyTheFilesBooks) {
    import("marc21.mrc");
    MarcImportSummary summary = import("cnmarc.mrc", true);
    EXPECT_EQ(summary.added, 13u);
    // All 2400 seeded books and the 13 of marc21.mrc go, 2413 in all, since none of their numbers
    // occur in cnmarc.mrc.
    EXPECT_EQ(summary.removed, kSeedBooks + 13);
    EXPECT_EQ(count("SELECT count(*) FROM books"), 13);
    EXPECT_EQ(count("SELECT count(*) FROM holdings WHERE recno NOT BETWEEN 600001 AND 600013"), 0);
    // The search indexes follow: a removed title is gone, an imported one is found.
    EXPECT_EQ(count("SELECT count(*) FROM books_fts WHERE books_fts MATCH '\"Introduction to Algorithms\"'"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM books_fts WHERE books_fts MATCH '\"明朝那些事儿\"'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM book_grams WHERE recno < 600000"), 0);
    EXPECT_GT(count("SELECT count(*) FROM book_grams WHERE recno = 600003"), 0);
    // Replacing again with the same file changes nothing.
    MarcImportSummary again = import("cnmarc.mrc", true);
    EXPECT_EQ(again.unchanged, 13u);
    EXPECT_EQ(again.removed, 0u);
}

// Both imports fail by throwing, one before any usable record and one after several good ones. The
// single comparison at the end covers both.
TEST_F(MarcImportTest, AFailedImportLeavesTheCatalogueAsItWas) {
    std::string before = catalogue();
    servicetest::TempDir files;
    std::string onlyBroken = (files.path() / "broken-only.mrc").string();
    {
        // The block closes the stream, so the bytes are on disk before the import opens the file.
        // The same holds for the blocks below.
        std::ofstream out(onlyBroken, std::ios::binary);
        out << "12x45nam a2200000 i 4500\x1e\x1d"
            << "00010\x1d";
    }
    // Run with replace on: if a file with no usable record were accepted, replacing would leave an
    // empty catalogue.
    EXPECT_THROW(import(onlyBroken, true), MarcImportError);
    // XML cut short after good records: not even those are kept.
    std::ifstream in(marctest::generatedMarc() / "cnmarc.xml");
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string cut = (files.path() / "cut.xml").string();
    {
        std::ofstream out(cut);
        // Keeps the text up to the last record, then opens a record that is never closed. The
        // earlier records are whole, so the parser meets the error only after reading them.
        out << xml.substr(0, xml.rfind("<record>")) << "<record><leader>";
    }
    EXPECT_THROW(import(cut), MarcImportError);
    EXPECT_EQ(catalogue(), before);
}

TEST_F(MarcImportTest, AChangedRecordIsUpdatedAndARepeatedNumberSkipped) {
    import("marc21.mrc");
    const std::string leader = "00000nam a2200000 i 4500";
    // Makes a record with a title and one 852 field: location $b, class $h and book number $i,
    // which is C81 throughout. The literals are split after \x1f where the next letter is a hex
    // digit and would join the escape.
    auto book = [&leader](const char* recno, const char* title, const char* call) {
        return marctest::iso2709(leader, {{"001", recno},
                                          {"245", std::string("10\x1f"
                                                              "a") +
                                                      title},
                                          {"852", std::string("  \x1f"
                                                              "b外文书库\x1fh") +
                                                      call + "\x1fiC81"}});
    };
    servicetest::TempDir files;
    std::string file = (files.path() / "changed.mrc").string();
    {
        // Three records: a new title for a stored book, the same number again, and a number not
        // yet stored. They should come out as one updated, one skipped and one added.
        std::ofstream out(file, std::ios::binary);
        out << book("500001", "Introduction to Algorithms, third edition", "TP301.6")
            << book("500001", "A second record with the same number", "TP301.6")
            << book("500099", "Logic", "B81");
    }
    MarcImportSummary summary = import(file);
    EXPECT_EQ(summary.updated, 1u);
    EXPECT_EQ(summary.added, 1u);
    EXPECT_EQ(summary.skipped, 1u);
    // The import of marc21.mrc above shares this list, so a size of 1 also shows that it skipped
    // nothing.
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_NE(skipped[0].find("record number 500001 was already read in record 1 at byte 0"),
              std::string::npos)
        << skipped[0];
    // The first record with a number wins; the title of the repeated one must not reach the store.
    auto row = store->prepare("SELECT title FROM books WHERE recno = 500001");
    ASSERT_TRUE(row.step());
    EXPECT_EQ(row.getText(0), "Introduction to Algorithms, third edition");
    EXPECT_EQ(count("SELECT count(*) FROM books_fts WHERE books_fts MATCH '\"third edition\"'"), 1);
    // An update replaces the holdings of the book; adding to them would leave two rows here.
    EXPECT_EQ(count("SELECT count(*) FROM holdings WHERE recno = 500001"), 1);
    // Its call number B81/C81 is expected to fall in no shelf range, and a holding without a shelf
    // has status 0.
    EXPECT_EQ(count("SELECT navigate_status FROM holdings WHERE recno = 500099"), 0);
}

}  // namespace
}  // namespace service::marc
