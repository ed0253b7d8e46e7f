#include <gtest/gtest.h>

#include "map/MapUtil.h"

namespace {

TEST(ShelfText, BookNameByRegionAndLayout) {
    struct Case {
        const char* code;
        const char* text;
    };
    const Case cases[] = {
        {"3F1Q01A020301", "3F1区1排A面2列3层"},  // 9: row, side, column, layer + suffix
        {"3F1Q0102", "3F1区1列2层"},             // 4: column, layer
        {"2FE01020304", "总馆2F东1排2列3层"},    // 8: row, column, layer + suffix
        {"YLQ_0102", "阅览区1列2层"},            // four characters dropped
        {"QCZ_0310", "晴川主题馆3列10层"},
        {"STET12B0405", "生态儿童馆12排B面4列5层"},  // 7: row, side, column, layer
        {"SKGJ010201", "社会科学工具书1列2层"},      // 6: column, layer + suffix
        {"ZKGJ0101", "自然科学工具书1列1层"},
        {"4F4Q0101", "4F4区1列1层"},
        {"3F2Q0101", "3F2区1列1层"},
        {"3F3Q0101", "3F3区1列1层"},
        {"3F4Q0101", "3F4区1列1层"},
        {"3F5Q0101", "3F5区1列1层"},
        {"2FW0101", "总馆2F西1列1层"},
        {"2FS0101", "总馆2F南1列1层"},
        {"3FE0101", "总馆3F东1列1层"},
        {"3FW0101", "总馆3F西1列1层"},
        {"3FS0101", "总馆3F南1列1层"},
        {"XYZ0102", ""},       // unlisted prefix
        {"3F1Q123", "3F1区"},  // unlisted length: region alone
        {"3F1Q", "3F1区"},
        {"QCZ", "晴川主题馆"},    // shorter than what is dropped
        {"2FEab02", "总馆2F东"},  // digit positions that are not digits
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapUtil::getBookName(c.code, true), c.text) << c.code;
}

TEST(ShelfText, PositionTextByLength) {
    struct Case {
        const char* digits;
        const char* text;
    };
    const Case cases[] = {
        {"01A0203", "1排A面2列3层"},
        {"0102", "1列2层"},
        {"120304", "12列3层"},  // the last two characters are the suffix
        {"01020304", "1排2列3层"},
        {"10B111299", "10排B面11列12层"},
        {"01", ""},
        {"0102030405", ""},
        {"0x02", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapUtil::getQY(c.digits), c.text) << c.digits;
}

}  // namespace
