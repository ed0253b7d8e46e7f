#include "route/NodeNames.h"

#include <gtest/gtest.h>

namespace {

TEST(RoadNodeNames, PartsGiveEntriesAndRanges) {
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::vector<LimitMax> ranges;
    };
    const Case cases[] = {
        {"2FE0103#1,12_S12*", {"2FE0103", "S12"}, {{1, 12}}},
        {"X#", {"X"}, {}},
        {"A#1,5,9", {"A"}, {{1, 5}}},
        {"A#5", {"A5"}, {}},
        {"B##", {"B"}, {}},
        {"S12**", {"S12"}, {}},
        {"a*b", {"a*b"}, {}},
        {"R1001", {"R1001"}, {}},
        {"K#2,3_L#4,9", {"K", "L"}, {{2, 3}, {4, 9}}},
    };
    for (const Case& c : cases) {
        NodeNames n = NodeNames::parse(c.name);
        EXPECT_EQ(n.names, c.names) << c.name;
        EXPECT_EQ(n.limitMaxes, c.ranges) << c.name;
        EXPECT_EQ(n.ownRange.size(), n.names.size()) << c.name;
    }
}

TEST(RoadNodeNames, BadBoundsAreDataErrors) {
    for (const char* bad : {"A#x,5", "A#1,", "A#1,5q", "A#-3,5", "A# 1,5"}) {
        EXPECT_THROW(NodeNames::parse(bad), NodeNameError) << bad;
    }
}

TEST(RoadNodeNames, KeysAnswerByEntryPrefixAndRange) {
    struct Case {
        const char* node;
        const char* key;
        bool answers;
    };
    const Case cases[] = {
        {"2FE0103#1,12_S12*", "2FE010307", true},
        {"2FE0103#1,12_S12*", "2FE010313", false},
        {"2FE0103#1,12_S12*", "2FE0103", true},
        {"2FE0103#1,12_S12*", "S12", true},
        {"2FE0103#1,12_S12*", "S12x", true},
        {"2FE0103#1,12_S12*", "S1", false},
        {"A01#1,12", "A0105", true},
        {"A01#1,12", "A0113", false},
        {"A01#1,12", "A015", false},
        {"A01#1,12", "A0110", true},
        {"A01#1,12", "A0112", true},
        {"A01#1,10", "A015", true},
        {"A01#1,10", "A0110", true},
        {"A01#1,10", "A0105", true},  // ends with 5, which the range writes without a zero
        {"A01#1,10", "A0111", true},  // ends with 1
        {"A01#1,10", "A0120", false},
        {"A01#12,30", "A0129", true},
        {"A01#12,30", "A0131", false},
        {"A01#-1,5", "A0199", true},  // -1 marks an open range
        {"A01#5,1", "A0103", false},  // an empty range answers only to its own entry
        {"A01#5,1", "A01", true},
        {"X#", "X9", true},
        {"ZZ", "Z", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NodeNames::parse(c.node).matches(c.key), c.answers) << c.node << " / " << c.key;
    }
}

// A range belongs to the key it is written in: a plain key before it keeps matching by prefix,
// and the range key itself is limited by its own columns.
TEST(RoadNodeNames, RangeBelongsToItsOwnPart) {
    NodeNames n = NodeNames::parse("S12_3F1Q05#1,12");
    EXPECT_TRUE(n.matches("S1299"));
    EXPECT_TRUE(n.matches("3F1Q0507"));
    EXPECT_FALSE(n.matches("3F1Q0513"));
}

TEST(RoadNodeNames, ColumnSuffixMatchesTheWrittenColumns) {
    // Wide ranges are answered without writing every column.
    EXPECT_TRUE(endsWithColumnOf("Q1000000", {1, 2000000000}));
    EXPECT_FALSE(endsWithColumnOf("Q", {1, 2000000000}));
    EXPECT_TRUE(endsWithColumnOf("Q0", {0, 0}));
    EXPECT_TRUE(endsWithColumnOf("Q00", {0, 12}));
    EXPECT_FALSE(endsWithColumnOf("Q0", {0, 12}));
}

}  // namespace
