// Search chips in rows: left to right, narrow chips fill the room left at a row's end, two rows.
#include <gtest/gtest.h>

#include "places/ChipFlow.h"

TEST(ChipFlow, RowsGapsAndFull) {
    ChipFlow flow(15, -82);
    struct Step {
        float width;
        bool placed;
        float x, y;
    };
    const Step steps[] = {
        {300, true, -165, 15},  // first chip at the row start
        {300, true, 155, 15},   // beside it: ends at 305, 10 left (no gap kept)
        {400, true, -115, -67}, // starts row 2
        {200, true, 205, -67},  // beside it: ends at 305
        {100, false, 0, 0},     // a third row is below -82: full
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.width);
        const auto at = flow.place(s.width);
        ASSERT_EQ(at.has_value(), s.placed);
        if (at) {
            EXPECT_FLOAT_EQ(at->x, s.x);
            EXPECT_FLOAT_EQ(at->y, s.y);
        }
    }
}

TEST(ChipFlow, NarrowChipFillsTheRoomLeftAtARowEnd) {
    ChipFlow flow(15, -82);
    ASSERT_TRUE(flow.place(400));                  // -115, ends at 85: 230 left
    const auto wide = flow.place(300);             // does not fit: row 2, the first chip keeps a gap
    ASSERT_TRUE(wide);
    EXPECT_FLOAT_EQ(wide->y, -67);
    const auto narrow = flow.place(100);           // goes back beside the first chip
    ASSERT_TRUE(narrow);
    EXPECT_FLOAT_EQ(narrow->x, 85 + 20 + 50);
    EXPECT_FLOAT_EQ(narrow->y, 15);
    flow.clear();
    EXPECT_FLOAT_EQ(flow.place(100)->x, 50 - 315);
}
