/*
 * Checks how UrlUtil builds the service's endpoint URLs from one base address that can change at
 * run time. The base is static state shared by the whole process, so the fixture puts the build's
 * own base back after each test. The tests set a base and then call the getters again, to show
 * that they follow it. The rest covers trailing slashes, refused bases, the plain-http warning and
 * lookup by name.
 */
#include "net/UrlUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Log.h"

namespace {

// The endpoint paths the service serves, written out independently of the table under test.
struct Expected {
    // A plain function pointer is enough because the getters are static. It is called at check
    // time, after the base is set, so a row never holds a URL from an earlier base.
    std::string (*get)();
    const char* path;
};

// The trailing slash of urlBookInfo belongs to its path and is all that sets it apart from
// urlBookSearch.
const Expected kExpected[] = {
    {&UrlUtil::urlInit, "/app/user/openApp"},
    {&UrlUtil::urlUserQuit, "/app/user/closeApp"},
    {&UrlUtil::urlUserInfo, "/app/user/userInfo"},
    {&UrlUtil::urlSendUserPosition, "/app/user/userPosition"},
    {&UrlUtil::urlUseReport, "/app/user/tj/useInfo"},
    {&UrlUtil::urlFeedback, "/app/suggest"},
    {&UrlUtil::urlNotice, "/app/notice/list"},
    {&UrlUtil::urlNoticeInfo, "/app/notice/info"},
    {&UrlUtil::urlReadNotice, "/app/notice/readNotice"},
    {&UrlUtil::urlManual, "/app/manual/list"},
    {&UrlUtil::urlManualInfo, "/app/manual/info"},
    {&UrlUtil::urlBookSearch, "/app/book"},
    {&UrlUtil::urlBookInfo, "/app/book/"},
    {&UrlUtil::urlBookInfoV3, "/app/book/bookDetail/v2"},
    {&UrlUtil::urlHot, "/app/book/hotSearch"},
    {&UrlUtil::urlHistoryV1, "/app/book/searchHistory"},
    {&UrlUtil::urlHistory, "/app/book/searchHistory/v2"},
    {&UrlUtil::urlDelHistory, "/app/book/deleteHistory"},
    {&UrlUtil::urlDelHistoryAll, "/app/book/deleteHistory/all"},
    {&UrlUtil::urlClassNo, "/app/book/classno"},
    {&UrlUtil::urlReport, "/app/book/userSearchInfo"},
    {&UrlUtil::urlMapRegionList, "/app/map/region/list"},
    {&UrlUtil::urlMapRegionInfo, "/app/map/region/info"},
    {&UrlUtil::urlMapCategoryList, "/app/map/mapCategory/list"},
    {&UrlUtil::urlMapCategoryInfo, "/app/map/mapCategory/info"},
    {&UrlUtil::urlMapHot, "/app/map/popularSearch"},
    {&UrlUtil::urlMapHistory, "/app/map/searchHistory"},
    {&UrlUtil::urlDelHistoryAll_l, "/app/map/deleteHistory/all"},
    {&UrlUtil::urlLocalSearch, "/app/map/searchLog"},
    {&UrlUtil::urlSearchHistory, "/app/map/userSearchInfo"},
    {&UrlUtil::urlNavigation, "/app/map/navigationLog"},
    {&UrlUtil::urlMoreLocalInfo, "/app/map/region"},
};

class UrlUtilTest : public ::testing::Test {
protected:
    void TearDown() override { UrlUtil::reset(); }
};

}  // namespace

TEST_F(UrlUtilTest, EveryUrlIsTheBaseFollowedByItsPath) {
    // The last base has a port and a path of its own, and both stay in front: ":8443/guide" and
    // "/app/suggest" give ":8443/guide/app/suggest".
    for (const char* base :
         {SG_EXPECTED_SERVICE_URL, "https://library.example.org", "https://library.example.org:8443/guide"}) {
        SCOPED_TRACE(base);
        UrlUtil::setUrlHeader(base);
        EXPECT_EQ(UrlUtil::urlHeader(), base);
        for (const auto& expected : kExpected) {
            EXPECT_EQ(expected.get(), std::string(base) + expected.path);
        }
    }
    // The loop proves just the rows it has. Comparing the sizes catches an endpoint that UrlUtil
    // has and the table above lacks, so a new endpoint needs a row there too.
    EXPECT_EQ(UrlUtil::endpoints().size(), std::size(kExpected));
}

TEST_F(UrlUtilTest, StartsFromTheBuildSettingAndResetsToIt) {
    EXPECT_EQ(UrlUtil::defaultUrlHeader(), SG_EXPECTED_SERVICE_URL);
    EXPECT_EQ(UrlUtil::urlHeader(), SG_EXPECTED_SERVICE_URL);
    // Another base goes in first, because a reset starting from the default would pass even if it
    // did nothing.
    UrlUtil::setUrlHeader("https://other.example");
    UrlUtil::reset();
    EXPECT_EQ(UrlUtil::urlBookSearch(), std::string(SG_EXPECTED_SERVICE_URL) + "/app/book");
}

TEST_F(UrlUtilTest, TrailingSlashesAreDropped) {
    // Two slashes show that the whole run is cut and not just the last one. The paths start with a
    // slash themselves, so one left on the base would give "//app/user/openApp".
    UrlUtil::setUrlHeader("https://library.example.org//");
    EXPECT_EQ(UrlUtil::urlHeader(), "https://library.example.org");
    EXPECT_EQ(UrlUtil::urlInit(), "https://library.example.org/app/user/openApp");
}

TEST_F(UrlUtilTest, BadBaseIsRefusedAndKeepsTheTable) {
    // A known base goes in first, so the check after each throw can tell that the refused one
    // changed nothing.
    UrlUtil::setUrlHeader("https://library.example.org");
    // In order: empty, no scheme, a scheme other than http or https, user info, a query, a
    // fragment and a space.
    for (const char* bad : {"", "library.example.org", "ftp://library.example.org", "https://u:p@h.example",
                            "https://h.example/?q=1", "https://h.example/#x", "https://h.example/a b"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(UrlUtil::setUrlHeader(bad), std::invalid_argument);
        EXPECT_EQ(UrlUtil::urlNotice(), "https://library.example.org/app/notice/list");
    }
}

TEST_F(UrlUtilTest, PlainHttpToAnotherHostIsWarnedAbout) {
    platform::LogCapture capture;
    // The loopback address has to come first: the capture keeps its lines, so a warning about the
    // other host would still be there when its absence is checked.
    UrlUtil::setUrlHeader("http://127.0.0.1:9000");
    EXPECT_FALSE(capture.contains("plain http"));
    UrlUtil::setUrlHeader("http://library.example.org");
    EXPECT_TRUE(capture.contains("plain http"));
}

TEST_F(UrlUtilTest, LookupByName) {
    EXPECT_EQ(UrlUtil::url("urlHot"), UrlUtil::urlHot());
    EXPECT_THROW(UrlUtil::url("urlMissing"), std::out_of_range);
}
