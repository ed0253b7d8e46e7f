/*
 * Checks the list that assigns ranges of call numbers to shelves. Text is parsed into ranges, and
 * find returns the range that holds a call number, or null. A faulty line or a missing file throws
 * ShelfRangesError.
 */
#include <gtest/gtest.h>

#include "service/marc/ShelfRanges.h"

namespace service::marc {
namespace {

TEST(ShelfRanges, FirstRangeHoldingACallNumberGivesItsShelf) {
    // The comment and the blank line give no range, which leaves three. Tabs, repeated or leading
    // blanks and a carriage return only separate fields, while a name keeps its inner blank.
    ShelfRanges shelves = ShelfRanges::parse(
        "# FROM TO SHELFCODE NAME\n"
        "\n"
        "TP18 TP18 3FW01A060101 总馆3F西1排A面6列1层\n"
        "TP  TP9\t3FW01A010101\r\n"
        "  I247 I247.8 2FE01A110101 总馆2F东 1排\n",
        "ranges.txt");
    ASSERT_EQ(shelves.ranges().size(), 3u);
    struct Case {
        const char* callNumber;
        const char* shelf;  // nullptr: on no shelf
        const char* name;
    };
    // TP18/L88 lies in both TP ranges, since 18 sorts before 9 digit by digit, so the order of
    // lines decides. It also shows that a range ending at TP18 includes what continues it.
    const Case cases[] = {
        {"TP18/L88", "3FW01A060101", "总馆3F西1排A面6列1层"},
        {"TP311.12/Y38", "3FW01A010101", "3FW01A010101"},  // no name: the code
        {"I247.57/Y63", "2FE01A110101", "总馆2F东 1排"},
        {"I565.45/M94", nullptr, nullptr},
        {"not a call number", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const ShelfRange* found = shelves.find(c.callNumber);
        if (c.shelf == nullptr) {
            EXPECT_EQ(found, nullptr) << c.callNumber;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.callNumber;
        EXPECT_EQ(found->shelfCode, c.shelf) << c.callNumber;
        EXPECT_EQ(found->shelfName, c.name) << c.callNumber;
    }
}

TEST(ShelfRanges, AFaultyLineIsNamedByFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"TP3 TP39\n", "r.txt:1: a line reads FROM TO SHELFCODE"},
        {"# ok\nTP3 39 3FW01\n", "r.txt:2: \"39\" is not a call number"},
        {"TP39 TP3 3FW01\n", "r.txt:1: TP39 comes after TP3 in call-number order"},
        {"TP3 TP18 3FW01\n", "r.txt:1: TP3 comes after TP18"},
    };
    for (const Case& c : cases) {
        try {
            ShelfRanges::parse(c.text, "r.txt");
            // Reached only when parse did not throw.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ShelfRangesError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(ShelfRanges, AMissingFileIsAnError) {
    EXPECT_THROW(ShelfRanges::read("/nonexistent/ranges.txt"), ShelfRangesError);
}

}  // namespace
}  // namespace service::marc
