// The chip flow with the home screen's rows (55 down to -160): rows from the left, the gap list,
// the list full at the fourth row.
#include <gtest/gtest.h>

#include "places/ChipFlow.h"

namespace {

std::vector<std::optional<engine::Vector2>> flow(const std::vector<float>& widths) {
    ChipFlow f(55, -160);
    std::vector<std::optional<engine::Vector2>> out;
    for (float w : widths)
        out.push_back(f.place(w));
    return out;
}

}  // namespace

TEST(HomeChipFlow, FirstRowFromTheLeftTwentyApart) {
    const auto at = flow({100, 200});
    ASSERT_TRUE(at[0] && at[1]);
    EXPECT_FLOAT_EQ(at[0]->x, -265);
    EXPECT_FLOAT_EQ(at[0]->y, 55);
    EXPECT_FLOAT_EQ(at[1]->x, -215 + 20 + 100);
    EXPECT_FLOAT_EQ(at[1]->y, 55);
}

TEST(HomeChipFlow, LongChipsFillThreeRowsThenTheListIsFull) {
    // 400 wide: one a row; the fourth does not fit under -160.
    const auto at = flow({400, 400, 400, 400});
    ASSERT_TRUE(at[0] && at[1] && at[2]);
    EXPECT_FLOAT_EQ(at[0]->y, 55);
    EXPECT_FLOAT_EQ(at[1]->y, -27);
    EXPECT_FLOAT_EQ(at[2]->y, -109);
    EXPECT_FALSE(at[3]);
}

TEST(HomeChipFlow, ShortChipAfterARowBreakFillsTheEarlierRowsRoom) {
    // 400 leaves 230 on row 1; 300 does not fit there and breaks the row; 150 then fills row 1.
    const auto at = flow({400, 300, 150, 150});
    ASSERT_TRUE(at[0] && at[1] && at[2] && at[3]);
    EXPECT_FLOAT_EQ(at[1]->y, -27);
    EXPECT_FLOAT_EQ(at[2]->y, 55);
    EXPECT_FLOAT_EQ(at[2]->x, -115 + 200 + 20 + 75);
    // Row 1 has 60 left now, too little for another 150: the next goes on after the last chip.
    EXPECT_FLOAT_EQ(at[3]->y, -27);
    EXPECT_FLOAT_EQ(at[3]->x, -15 + 20 + 75);
}

TEST(HomeChipFlow, ClearStartsOver) {
    ChipFlow f(15, -82);
    ASSERT_TRUE(f.place(600));
    ASSERT_TRUE(f.place(600));
    EXPECT_FALSE(f.place(600));  // the place search's two rows
    f.clear();
    const auto again = f.place(100);
    ASSERT_TRUE(again);
    EXPECT_FLOAT_EQ(again->y, 15);
}
