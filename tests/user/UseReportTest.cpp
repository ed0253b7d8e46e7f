// The usage report: its three sections, the daily rows and the chart.
#include "UserCentreFixture.h"
#include "engine/RectTransform.h"
#include "user/UseReportUtil.h"
#include "user/UseReportWindow.h"

using namespace usertest;

namespace {

// Checks the usage report against scripted replies: the daily rows with their chart, then the two
// sections of search figures. The daily reply is scripted before the window opens, and the rows
// are read once the list has children and a further frame has run. The search figures are instead
// fetched by explicit calls and reach the widgets when InitData is called again. Fetched figures
// are held outside the window, so they are reset after each test. The last test calls the chart's
// text helpers directly, without an app.
const char* kDaily = "/app/user/tj/useInfo";

struct ReportFixture : UserCentreFixture {
    // Each test assigns this before calling rows() or bars(), which use it without a null check.
    UseReportWindow* window = nullptr;
    void TearDown() override {
        // The figures outlive the window, and a leftover would break the test that expects zeros
        // before any reply.
        UseReportUtil::reset();
        UserCentreFixture::TearDown();
    }
    // The rows of the daily list as their texts, and whether each has the raised separator.
    std::vector<std::pair<std::vector<std::string>, bool>> rows() {
        std::vector<std::pair<std::vector<std::string>, bool>> out;
        for (int i = 0; i < window->layoutGroup->childCount(); ++i) {
            engine::GameObject& row = window->layoutGroup->child(i)->gameObject();
            if (!row.activeSelf() || row.destroyPending())
                continue;
            auto* item = row.getComponent<ReportItem>();
            std::vector<std::string> texts;
            for (auto* t : item->mTexts)
                texts.push_back(t->text());
            // An exact comparison works here because 5.5 has an exact binary form.
            out.emplace_back(texts, item->mImgLine->rectTransform()->offsetMin().y == 5.5f);
        }
        return out;
    }
    int bars() {
        int n = 0;
        for (int i = 0; i < window->mChart->mTfBars->childCount(); ++i) {
            const engine::GameObject& bar = window->mChart->mTfBars->child(i)->gameObject();
            // The && binds tighter than the ?:, so a bar counts as one only if it is active and
            // not about to be destroyed.
            n += bar.activeSelf() && !bar.destroyPending() ? 1 : 0;
        }
        return n;
    }
};

}  // namespace

TEST_F(ReportFixture, ThreeDaysGiveAHeaderThreeRowsTheLastRaisedAndThreeBars) {
    // The days come out of order, 22, 24, 23, so that reply order and date order give different
    // results.
    service.reply(kDaily, R"({"code":200,"msg":"ok","data":{"content":[
      {"operate_day":"2026-12-22","stay_time":"1.0"},{"operate_day":"2026-12-24","stay_time":"0.5"},
      {"operate_day":"2026-12-23","stay_time":"2.5"}]}})");
    window = open<UseReportWindow>("UseReportWindow");
    ASSERT_TRUE(runUntil([&] { return window->layoutGroup->childCount() > 0; }));
    frames(1);
    using R = std::pair<std::vector<std::string>, bool>;
    // The raised separator goes to the row in last place, not to the latest day: here that is the
    // 23rd.
    EXPECT_EQ(rows(), (std::vector<R>{{{"日期", "使用时长"}, false},
                                      {{"2026-12-22", "1.0小时"}, false},
                                      {{"2026-12-24", "0.5小时"}, false},
                                      {{"2026-12-23", "2.5小时"}, true}}));
    // Asserted because the helpers below fetch children 0 to 2 without checking that they exist.
    ASSERT_EQ(bars(), 3);
    // The rows keep the reply's order; the bars run oldest first, each as tall as its hours allow.
    auto height = [&](int i) {
        return window->mChart->mTfBars->child(i)->find("Bar")->gameObject().getComponent<toolkit::Image>()
            ->rectTransform()->sizeDelta().y;
    };
    // Ratios keep the test independent of the chart's pixel height: 1.0 of 2.5 hours gives 0.4,
    // and 0.5 of 2.5 gives 0.2.
    EXPECT_NEAR(height(0) / height(1), 1.0 / 2.5, 1e-3);
    EXPECT_NEAR(height(2) / height(1), 0.5 / 2.5, 1e-3);
    auto day = [&](int i) {
        return window->mChart->mTfBars->child(i)->find("Day")->gameObject().getComponent<toolkit::Text>()->text();
    };
    EXPECT_EQ(day(0), "12-22");
    EXPECT_EQ(day(1), "12-23");
    EXPECT_EQ(day(2), "12-24");
}

TEST_F(ReportFixture, NoDaysGiveAHeaderAndOneNoInformationRow) {
    service.reply(kDaily, R"({"code":200,"msg":"ok","data":{"content":[]}})");
    window = open<UseReportWindow>("UseReportWindow");
    ASSERT_TRUE(runUntil([&] { return window->layoutGroup->childCount() > 0; }));
    frames(1);
    using R = std::pair<std::vector<std::string>, bool>;
    // The placeholder is the last row, so it takes the raised separator, yet it adds no bar to the
    // chart.
    EXPECT_EQ(rows(), (std::vector<R>{{{"日期", "使用时长"}, false}, {{"无信息", "0小时"}, true}}));
    EXPECT_EQ(bars(), 0);
}

TEST_F(ReportFixture, SectionsTwoAndThreeShowZerosUntilTheirRepliesThenTheirFigures) {
    window = open<UseReportWindow>("UseReportWindow");
    window->InitData(2);
    // Sections are numbered from 1 but the array from 0, so section 2 is element 1.
    EXPECT_TRUE(window->mObjTempalte[1]->activeSelf());
    EXPECT_FALSE(window->mObjTempalte[0]->activeSelf());
    auto texts = [](ReportItem* item) {
        std::vector<std::string> out;
        for (auto* t : item->mTexts)
            out.push_back(t->text());
        return out;
    };
    EXPECT_EQ(texts(window->reportItem_2), (std::vector<std::string>{"0", "0", "0"}));

    service.reply("/app/book/userSearchInfo",
                  R"({"code":200,"msg":"ok","data":{"failureCount":1,"successCount":4,"totalCount":5,"navigationCount":2}})");
    // The code is 500, yet the figures are expected below: this reply is used whatever its code.
    service.reply("/app/map/userSearchInfo",
                  R"({"code":500,"msg":"ok","data":{"serviceCount":3,"featuresCount":6,"navigationCount":1}})");
    bool books = false;
    bool places = false;
    UseReportUtil::GetReport(window, [&] { books = true; });
    UseReportUtil::GetSearchReport(window, [&] { places = true; });
    // The two replies may arrive in either order, so each callback sets its own flag and the wait
    // needs both.
    ASSERT_TRUE(runUntil([&] { return books && places; }));
    window->InitData(2);
    // The order is success, failure, navigation, which differs from the reply's; the total of 5 is
    // not among the texts.
    EXPECT_EQ(texts(window->reportItem_2), (std::vector<std::string>{"4", "1", "2"}));
    window->InitData(3);
    EXPECT_TRUE(window->mObjTempalte[2]->activeSelf());
    EXPECT_EQ(texts(window->reportItem_3), (std::vector<std::string>{"6", "3", "1"}));
}

TEST(DailyUseChart, ReadsHoursAndShortensDays) {
    EXPECT_EQ(DailyUseChart::hoursOf("2.5"), 2.5);
    EXPECT_EQ(DailyUseChart::hoursOf(""), 0);
    EXPECT_EQ(DailyUseChart::hoursOf("-1"), 0);
    // Trailing text voids the whole value, so this gives 0 and not 2, just as empty and negative
    // input do.
    EXPECT_EQ(DailyUseChart::hoursOf("2h"), 0);
    EXPECT_EQ(DailyUseChart::shortDay("2026-12-24"), "12-24");
    // Text that is not a full date comes back unchanged.
    EXPECT_EQ(DailyUseChart::shortDay("周一"), "周一");
}
