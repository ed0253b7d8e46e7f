// Text fitting with the faces that draw, and the class cells' positions.
#include <gtest/gtest.h>

#include "catalogue/BookClassNoUtil.h"
#include "toolkit/Font.h"

namespace {

constexpr int kSize = 22;

}  // namespace

// Both characters are full-width and share one advance, so four of them must measure exactly four
// times the one; an empty string measures 0.
TEST(BookClassNoUtil, FontLengthIsTheSumOfTheAdvances) {
    const int one = BookClassNoUtil::GetFontlen("", kSize, "图");
    EXPECT_GT(one, 0);
    EXPECT_EQ(BookClassNoUtil::GetFontlen("", kSize, "图书图书"), 4 * one);
    EXPECT_EQ(BookClassNoUtil::GetFontlen("", kSize, ""), 0);
}

TEST(BookClassNoUtil, TextThatFitsIsKeptWithItsLineCount) {
    const int w = BookClassNoUtil::GetFontlen("", kSize, "哲学、宗教");
    int line = 0;
    // The extra 1 keeps rounding from pushing text of exactly the measured width onto a second
    // line. The line count comes back through the last argument.
    EXPECT_EQ(BookClassNoUtil::getValue("", kSize, static_cast<float>(w) + 1, 2, "哲学、宗教", line), "哲学、宗教");
    EXPECT_EQ(line, 1);
    // Wider than one line of the box, within two.
    EXPECT_EQ(BookClassNoUtil::getValue("", kSize, static_cast<float>(w) * 0.6f, 2, "哲学、宗教", line), "哲学、宗教");
    EXPECT_EQ(line, 2);
}

TEST(BookClassNoUtil, LongTextEndsInAnEllipsisWithTwiceTheFontSizeFree) {
    const std::string text = "马克思主义、列宁主义、毛泽东思想、邓小平理论";
    const float box = 200;
    int line = 0;
    const std::string fitted = BookClassNoUtil::getValue("", kSize, box, 2, text, line);
    EXPECT_EQ(line, 2);
    ASSERT_GE(fitted.size(), 3u);
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
    const std::string kept = fitted.substr(0, fitted.size() - 3);
    EXPECT_EQ(text.rfind(kept, 0), 0u);  // a beginning of the text
    // The text has 2 x 200 = 400 to fill and cutting starts once less than 2 x 22 = 44 is left.
    // The last character added may overshoot that limit by its own width: with an advance of 22,
    // used may reach 379.
    const int used = BookClassNoUtil::GetFontlen("", kSize, kept);
    // Stopped as soon as less than twice the font size was left.
    EXPECT_LE(2 * kSize, 2 * box - static_cast<float>(used) + BookClassNoUtil::GetFontlen("", kSize, "列") + 1);
    EXPECT_LT(used, 2 * box);
}

TEST(BookClassNoUtil, CellsStackSixteenApartInTwoColumns) {
    const engine::Vector3 first = BookClassNoUtil::modelPos(0, std::nullopt, 80);
    EXPECT_FLOAT_EQ(first.x, 175);
    EXPECT_FLOAT_EQ(first.y, -56);
    const engine::Vector3 right = BookClassNoUtil::modelPos(1, BookClassNoUtil::Cell{first, 80}, 80);
    EXPECT_FLOAT_EQ(right.x, 495);
    EXPECT_FLOAT_EQ(right.y, -56);
    // The y values step by half of each height plus the gap: 80 / 2 + 120 / 2 + 16 = 116 below
    // -56. The first cell's -56 is 16 plus half of 80.
    const engine::Vector3 next = BookClassNoUtil::modelPos(0, BookClassNoUtil::Cell{right, 80}, 120);
    EXPECT_FLOAT_EQ(next.y, -56 - 100 - 16);
}
