/*
 * Pins down the arithmetic of platform::Decimal, a signed decimal number with at most 28 places
 * and a largest value of 2^96 - 1. Many checks compare the text as well as the value, because
 * equality ignores the scale while toString shows it. The tests go from parsing through
 * arithmetic, rounding and overflow to the conversions from and to binary numbers. Errors are
 * expected as DecimalError throughout.
 */
#include "platform/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using platform::Decimal;
using platform::DecimalError;

namespace {

Decimal d(const char* text) {
    return Decimal::parse(text);
}

const char* kMax = "79228162514264337593543950335";  // 2^96 - 1

}  // namespace

TEST(Decimal, SumsOfTenthsAreExact) {
    EXPECT_EQ(d("0.1") + d("0.2"), d("0.3"));
    EXPECT_EQ((d("0.1") + d("0.2")).toString(), "0.3");
    Decimal total;
    for (int i = 0; i < 1000; ++i) {
        // A thousand additions would pile up a visible error in binary floating point. Here the
        // sum equals 1 and keeps the three places of its terms, hence "1.000".
        total += d("0.001");
    }
    EXPECT_EQ(total, Decimal(1));
    EXPECT_EQ(total.toString(), "1.000");
    EXPECT_EQ((d("13100010.5") - 13100000).toString(), "10.5");
}

TEST(Decimal, ParsesDecimalTextKeepingItsScale) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // Trailing zeros are kept, leading zeros and the sign of zero are not. In the last row one
    // decimal place would need the digits 79228162514264337593543950336, one more than kMax, so
    // the value drops to no places and .56 rounds it up to ...034. In the row ending in a far-off
    // 1, that digit lifts the value above the tie, so it rounds to 3 where the plain 25 gives 2.
    const Case cases[] = {
        {"13100010.5", "13100010.5"},
        {"4740000.25", "4740000.25"},
        {"-0.25", "-0.25"},
        {"0.000", "0.000"},
        {"007", "7"},
        {"-0", "0"},
        {"0.1000", "0.1000"},
        {kMax, kMax},
        {"-79228162514264337593543950335", "-79228162514264337593543950335"},
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001"},
        // More digits than fit are rounded half to even.
        {"0.00000000000000000000000000025", "0.0000000000000000000000000002"},
        {"0.00000000000000000000000000035", "0.0000000000000000000000000004"},
        {"0.000000000000000000000000000250000000000000000000000000000000000000001",
         "0.0000000000000000000000000003"},
        {"1.23456789012345678901234567890123", "1.2345678901234567890123456789"},
        {"7922816251426433759354395033.56", "7922816251426433759354395034"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Decimal::parse(c.text).toString(), c.shown);
        ASSERT_TRUE(Decimal::tryParse(c.text).has_value());
    }
}

TEST(Decimal, RejectsAnythingButDigitsSignAndPoint) {
    // What is accepted is an optional minus, digits, and a point only with digits on both sides.
    // The last entry is a digit outside ASCII, which does not count as one.
    const char* inputs[] = {"",    "-",     "+1",   " 1",  "1 ",  "1.", ".5",  "-.5", "1e5", "1,5",
                            "--1", "1.2.3", "0x10", "NaN", "inf", "1-", "12a", "1\n", "١"};
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        EXPECT_FALSE(Decimal::tryParse(input).has_value());
        try {
            Decimal::parse(input);
            // FAIL returns from the test, so an accepted input ends it here and the inputs after
            // it are not tried.
            FAIL() << "accepted";
        } catch (const DecimalError& e) {
            EXPECT_NE(std::string(e.what()).find("not a decimal number"), std::string::npos) << e.what();
        }
    }
    // This is 2^96, the first whole number that does not fit.
    EXPECT_THROW(Decimal::parse("79228162514264337593543950336"), DecimalError);
    EXPECT_THROW(Decimal::parse("100000000000000000000000000000.0"), DecimalError);
}

// Two-point calibration of positioning coordinates: reference 1 (13100000, 4740000) at scene (0, 0),
// reference 2 (13100001, 4740001) at scene (1, 1).
TEST(Decimal, PositioningCalibrationIsExact) {
    const Decimal shiftX = 13100000;
    const Decimal shiftY = 4740000;
    // Ten to the tenth power does not fit a 32-bit int, so the literal is given as int64_t.
    const Decimal scale = int64_t{10000000000};
    auto scaled = [&](const char* x, const char* y) {
        return std::pair{(d(x) - shiftX) * scale, (d(y) - shiftY) * scale};
    };
    const auto p1 = scaled("13100000", "4740000");
    const auto p2 = scaled("13100001", "4740001");
    EXPECT_EQ(p2.first - p1.first, scale);
    const float xOffset = (p2.first - p1.first).toFloat() / (1.0f - 0.0f);
    const float zOffset = (p2.second - p1.second).toFloat() / (1.0f - 0.0f);
    // The float is exact here: 10^10 is 9765625 * 2^10, and 9765625 fits the 24 bits of a float's
    // significand.
    EXPECT_EQ(xOffset, 1e10f);

    const auto s = scaled("13100000.5", "4740000.25");
    EXPECT_EQ(s.first.toString(), "5000000000.0");
    EXPECT_EQ(s.second.toString(), "2500000000.00");
    // Worked through: 0.5 * 10^10 is 5000000000, and dividing by the offset 10^10 gives back 0.5.
    // The shift is taken off as Decimal, before the change to float, because a float near 13100000
    // has steps of a whole unit.
    EXPECT_EQ((s.first.toFloat() - p1.first.toFloat()) / xOffset + 0.0f, 0.5f);
    EXPECT_EQ((s.second.toFloat() - p1.second.toFloat()) / zOffset + 0.0f, 0.25f);

    // Survey texts with many digits keep every one through the shift and the scaling.
    const auto fine = scaled("13100123.123456789", "4740456.000000001");
    EXPECT_EQ(fine.first, Decimal(int64_t{1231234567890}));
    EXPECT_EQ(fine.second, Decimal(int64_t{4560000000010}));
    // The same in doubles would not be exact.
    EXPECT_NE((13100123.123456789 - 13100000) * 1e10, 1231234567890.0);
}

TEST(Decimal, ResultScalesFollowTheOperands) {
    struct Case {
        Decimal value;
        const char* shown;
    };
    // Sums and differences take the larger scale of the two operands, and products add the scales:
    // 1.5 * 2.0 is "3.00". Exact quotients use the places they need, so 10 / 2 is "5" and 1 / 4 is
    // "0.25".
    const Case cases[] = {
        {d("1.10") + d("2.20"), "3.30"}, {d("1.5") * d("2.0"), "3.00"},
        {d("1.00") / 4, "0.25"},         {Decimal(1) / 4, "0.25"},
        {Decimal(10) / 2, "5"},          {d("-5.5") - d("2.25"), "-7.75"},
        {d("-1.5") * d("-1.5"), "2.25"}, {d("2.5") * -2, "-5.0"},
        {Decimal(1) / d("0.01"), "100"}, {-d("0.5"), "-0.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toString(), c.shown);
    }
}

TEST(Decimal, QuotientsKeepTwentyEightDigitsRoundedHalfToEven) {
    EXPECT_EQ((Decimal(1) / 3).toString(), "0.3333333333333333333333333333");
    EXPECT_EQ((Decimal(2) / 3).toString(), "0.6666666666666666666666666667");
    EXPECT_EQ((Decimal(10) / 3).toString(), "3.3333333333333333333333333333");
    EXPECT_EQ((Decimal(-1) / 7).toString(), "-0.1428571428571428571428571429");
    EXPECT_EQ((d(kMax) / 2).toString(), "39614081257132168796771975168");  // .5 rounds to even
    // The quotient was already cut to 28 threes, so multiplying by 3 gives 28 nines and not 1.
    EXPECT_EQ((Decimal(1) / 3 * 3).toString(), "0.9999999999999999999999999999");
    // 28 significant digits survive a product that needs rounding.
    EXPECT_EQ((d("1.0000000000000000000000000001") * d("1.0000000000000000000000000001")).toString(),
              "1.0000000000000000000000000002");
    // The exact product is 2.5 units of the 28th place, a tie, and goes to the even 2.
    EXPECT_EQ((d("0.0000000000000000000000000005") * d("0.5")).toString(), "0.0000000000000000000000000002");
}

TEST(Decimal, OverflowAndDivisionByZeroAreErrors) {
    EXPECT_THROW(d(kMax) + 1, DecimalError);
    EXPECT_THROW(d(kMax) * 2, DecimalError);
    EXPECT_THROW(d(kMax) / d("0.5"), DecimalError);
    EXPECT_THROW(-d(kMax) - 1, DecimalError);
    EXPECT_THROW(Decimal(1) / 0, DecimalError);
    // The divisor is tested by value, so a zero written with places is refused too, even under a
    // zero dividend.
    EXPECT_THROW(Decimal(0) / d("0.000"), DecimalError);
    // Below one unit of the last place, an excess is rounded away instead.
    EXPECT_EQ(d(kMax) + d("0.4"), d(kMax));
    // Half a unit is a tie. kMax is odd, so half to even goes up to 2^96, which does not fit.
    EXPECT_THROW(d(kMax) + d("0.5"), DecimalError);
}

TEST(Decimal, ComparesValuesAcrossScales) {
    EXPECT_EQ(d("0.3"), d("0.30"));
    EXPECT_LT(d("-1"), d("0.5"));
    EXPECT_LT(d("0.29999999999999999999999999"), d("0.3"));
    EXPECT_GT(d("13100000.0000000001"), Decimal(13100000));
    EXPECT_LT(-d(kMax), d(kMax));
    EXPECT_EQ(d("-0.0"), Decimal(0));
}

TEST(Decimal, IntegerConversionTruncatesTowardZero) {
    struct Case {
        const char* text;
        int64_t expected;
    };
    // The fraction is cut before the range is checked, so the largest and smallest int64_t may
    // carry one: 9223372036854775807.9 is accepted, while ...808 is not.
    const Case cases[] = {
        {"2.7", 2},
        {"-2.7", -2},
        {"-0.5", 0},
        {"13100000.999999999", 13100000},
        {"9223372036854775807.9", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808.99", std::numeric_limits<int64_t>::min()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decimal::parse(c.text).toInt64(), c.expected) << c.text;
    }
    EXPECT_THROW(d("9223372036854775808").toInt64(), DecimalError);
    EXPECT_THROW(d("-9223372036854775809").toInt64(), DecimalError);
}

TEST(Decimal, BinaryConversionsGiveTheNearestValue) {
    EXPECT_EQ(d("0.1").toDouble(), 0.1);
    EXPECT_EQ(d("-13100000.123456789").toDouble(), -13100000.123456789);
    EXPECT_EQ(d("13100000.5").toFloat(), 13100000.5f);
    EXPECT_EQ(d("0.1").toFloat(), 0.1f);
    // Rounded once from the exact value: a float read of the double 16777217.000000001 would round twice.
    EXPECT_EQ(d("16777217.000000001").toFloat(), 16777218.0f);
    EXPECT_EQ(d(kMax).toDouble(), 79228162514264337593543950335.0);
}

TEST(Decimal, FromDoubleKeepsFifteenSignificantDigits) {
    struct Case {
        double value;
        const char* shown;
    };
    // Fifteen digits hide the binary error, so 0.1 comes out as "0.1", and 13100000.123456789
    // keeps seven places. 1e-30 is below the 28th place and becomes 0.
    const Case cases[] = {
        {0.1, "0.1"},
        {0.5, "0.5"},
        {100.0, "100"},
        {1.0 / 3.0, "0.333333333333333"},
        {-13100000.5, "-13100000.5"},
        {13100000.123456789, "13100000.1234568"},
        {1e-30, "0"},
        {0.0, "0"},
        {1e20, "100000000000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decimal::fromDouble(c.value).toString(), c.shown);
    }
    EXPECT_THROW(Decimal::fromDouble(std::nan("")), DecimalError);
    // 1e29 is above kMax, about 7.9e28, so it is refused like NaN and infinity.
    EXPECT_THROW(Decimal::fromDouble(1e29), DecimalError);
    EXPECT_THROW(Decimal::fromDouble(-std::numeric_limits<double>::infinity()), DecimalError);
}
