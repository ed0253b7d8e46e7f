#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "ServiceTestStore.h"
#include "service/ShortTextIndex.h"

namespace servicetest {
namespace {

using Row = std::tuple<int64_t, std::string, int64_t, int64_t, int64_t>;

TEST(ShortTextIndex, BulkBuildWritesEveryEntryInKeyOrder) {
    TempDir dir;
    service::Db db(seededDatabaseCopy(dir.path()).string());
    service::Transaction transaction(db);
    service::rebuildShortTextIndex(db);
    std::vector<Row> expected;
    for (const auto& entry : service::shortTextEntries(db)) {
        expected.emplace_back(entry.column, service::entryPiece(entry), entry.starts, entry.length, entry.recno);
    }
    ASSERT_GT(expected.size(), 1000u);
    std::vector<Row> stored;
    // Table order is key order: the entries come back as they were given.
    auto rows = db.prepare("SELECT col, gram, starts, len, recno FROM book_grams");
    while (rows.step()) {
        stored.emplace_back(rows.getInt(0), rows.getText(1), rows.getInt(2), rows.getInt(3), rows.getInt(4));
    }
    EXPECT_EQ(stored, expected);
    // A second build replaces the rows rather than adding to them.
    service::rebuildShortTextIndex(db);
    auto count = db.prepare("SELECT count(*) FROM book_grams");
    count.step();
    EXPECT_EQ(static_cast<size_t>(count.getInt(0)), expected.size());
}

}  // namespace
}  // namespace servicetest
