#include <gtest/gtest.h>

#include "service/marc/CallNumberOrder.h"

namespace service::marc {
namespace {

CallNumber number(const char* text) {
    auto parsed = parseCallNumber(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(CallNumber{});
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

struct OrderCase {
    const char* a;
    const char* b;
    int order;  // -1: a files before b
};

// Each pair in shelf order; the cases marked "text" are the ones plain text comparison gets wrong.
const OrderCase kOrder[] = {
    {"A", "B", -1},
    {"TP18", "TP3", -1},         // digits as a decimal fraction
    {"TP3", "TP3-62", -1},       // a bare class before its subdivisions
    {"TP3-62", "TP30", -1},      // subdivisions before subclasses
    {"TP3/12", "TP3-62/5", -1},  // text: "-" sorts before "/"
    {"TP3-62", "TP3(2)", -1},    // subdivision marks in their order
    {"TP3(2)", "TP3=5", -1},
    {"TP3:G", "TP3+F", -1},
    {"I247.5/45", "I247.5/123", -1},  // text: book numbers by value
    {"I247.57/Y63", "I247.57/Y100", -1},
    {"I247/045", "I247/45", 0},  // leading zeros of a book number do not count
    {"I247.5", "I2475", 0},      // dots only group digits
    {"i247.57/y63", "I247.57/Y63", 0},
    {" TP312 / K39 ", "TP312/K39", 0},
    {"I247.57", "I247.57/1", -1},  // a bare class before its books
    {"I247.57/45", "I247.57/45-2", -1},
    {"I247.57/45-2", "I247.57/45:2", -1},
    {"I247.57/45:2", "I247.57/46", -1},
    {"TP312JA", "TP3121", -1},  // a letter extension before a digit extension
    {"T", "TB", -1},
    {"TN", "TP", -1},
    {"Z8", "TP3", 1},
};

TEST(CallNumberOrder, FilesInTheClassificationsOrder) {
    for (const OrderCase& c : kOrder) {
        EXPECT_EQ(sign(compareCallNumbers(number(c.a), number(c.b))), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(compareCallNumbers(number(c.b), number(c.a))), -c.order) << c.b << " vs " << c.a;
    }
}

TEST(CallNumberOrder, RefusesTextThatIsNoCallNumber) {
    for (const char* text : {"", "   ", "123/45", "/12", "-TP3"}) {
        EXPECT_FALSE(parseCallNumber(text)) << "\"" << text << "\"";
    }
}

struct RangeCase {
    const char* number;
    const char* low;
    const char* high;
    bool inside;
};

const RangeCase kRanges[] = {
    {"TP391.4/12", "TP3", "TP39", true},  // filed under the upper bound
    {"TP39", "TP3", "TP39", true},
    {"TP3", "TP3", "TP39", true},
    {"TP4/1", "TP3", "TP39", false},
    {"TP18/L88", "TP3", "TP39", false},  // text order would put it inside: "TP18" < "TP3"
    {"TP3-62/5", "TP3", "TP3", true},
    {"I246.5/Q21", "I240", "I246.9", true},
    {"I246.91/3", "I240", "I246.9", true},
    {"I247/1", "I240", "I246.9", false},
    {"I247.57/120", "I247.57/100", "I247.57/199", true},
    {"I247.57/99", "I247.57/100", "I247.57/199", false},    // text order would put it inside
    {"I247.57/1990", "I247.57/100", "I247.57/199", false},  // a bound with a book number is exact
};

TEST(CallNumberOrder, RangesHoldWhatIsFiledBetweenTheirBounds) {
    for (const RangeCase& c : kRanges) {
        EXPECT_EQ(inCallNumberRange(number(c.number), number(c.low), number(c.high)), c.inside)
            << c.number << " in " << c.low << " .. " << c.high;
    }
}

}  // namespace
}  // namespace service::marc
