// The catalogue's search client: wire names, the history's search types, record numbers.
#include <gtest/gtest.h>

#include "catalogue/RetrieveUtil.h"

TEST(RetrieveUtil, SearchTypesOnTheWire) {
    // The last case is a value outside the enumeration, which must give an empty name and not one
    // of the four.
    const std::pair<SearchEnum, const char*> cases[] = {
        {SearchEnum::Title, "title"},
        {SearchEnum::Author, "author"},
        {SearchEnum::ISBN, "isbn"},
        {SearchEnum::Type, "bookClass"},
        {static_cast<SearchEnum>(7), ""},
    };
    for (const auto& [type, name] : cases)
        EXPECT_EQ(RetrieveUtil::searchType(type), name);
}

TEST(RetrieveUtil, HistoryGivesTheTypeAWordWasFirstListedUnder) {
    // The history is static, so it is emptied before the first check, which needs it empty, and
    // again at the end for the tests that follow.
    RetrieveUtil::reset();
    EXPECT_EQ(RetrieveUtil::getSearchEnum("T"), SearchEnum::Title);
    // "T" is listed under two types to show that the earlier entry decides. The unknown type
    // "other" falls back to Title, like a word that is not listed.
    RetrieveUtil::history = {{"bookClass", "T"}, {"author", "T"}, {"isbn", "978-7-111"}, {"author", "鲁迅"},
                             {"other", "x"}};
    EXPECT_EQ(RetrieveUtil::getSearchEnum("T"), SearchEnum::Type);
    EXPECT_EQ(RetrieveUtil::getSearchEnum("978-7-111"), SearchEnum::ISBN);
    EXPECT_EQ(RetrieveUtil::getSearchEnum("鲁迅"), SearchEnum::Author);
    EXPECT_EQ(RetrieveUtil::getSearchEnum("x"), SearchEnum::Title);
    EXPECT_EQ(RetrieveUtil::getSearchEnum("t"), SearchEnum::Title);  // case matters
    EXPECT_EQ(RetrieveUtil::getSearchEnum("never"), SearchEnum::Title);
    RetrieveUtil::reset();
}

TEST(RetrieveUtil, RecordNumbersAreDecimalIntegers) {
    EXPECT_EQ(RetrieveUtil::parseRecno("10231"), 10231);
    // The whole string must be digits: trailing letters, a leading space, a hex prefix and a
    // fraction are refused. The last value has 20 digits and is too large for 64 bits.
    for (const char* bad : {"", "12a", " 12", "0x10", "1.5", "99999999999999999999"})
        EXPECT_FALSE(RetrieveUtil::parseRecno(bad)) << bad;
}

TEST(RetrieveUtil, SearchBodyKeepsItsKeysInOrder) {
    RetrieveUtil::SearchJson body;
    body.searchWord = " 三体 ";
    body.searchWay = RetrieveUtil::searchType(SearchEnum::Title);
    // Page number and size come from the struct's defaults, as just two fields are set here. The
    // spaces around the word must go out untrimmed.
    EXPECT_EQ(platform::writeJson(body),
              "{\"pageNum\":1,\"pageSize\":100,\"searchWord\":\" 三体 \",\"searchWay\":\"title\"}");
}
