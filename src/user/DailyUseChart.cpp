/*
 * Rebuilds the whole chart on each Show: sorts a copy of the days, removes the old columns, finds
 * the longest day and clones one column per day. hoursOf feeds both the scale and the bar heights,
 * so text it cannot read counts as zero in both, though the figure over the bar still shows that
 * text.
 */
#include "user/DailyUseChart.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "toolkit/Text.h"

double DailyUseChart::hoursOf(const std::string& stayTime) {
    double hours = 0;
    const char* end = stayTime.data() + stayTime.size();
    // The whole text has to parse: "2.5" gives 2.5, while "2.5h", "-1", "inf" and the empty text
    // give 0.
    auto [ptr, ec] = std::from_chars(stayTime.data(), end, hours);
    if (ec != std::errc() || ptr != end || !std::isfinite(hours) || hours < 0)
        return 0;
    return hours;
}

std::string DailyUseChart::shortDay(const std::string& day) {
    if (day.size() == 10 && day[4] == '-' && day[7] == '-')
        return day.substr(5);
    return day;
}

void DailyUseChart::Show(const std::vector<UseReportJson>& reply) {
    // Time runs left to right, whatever order the service lists the days in.
    std::vector<UseReportJson> days = reply;
    // Comparing as text matches calendar order for "YYYY-MM-DD" days; entries of the same day keep
    // the order of the reply.
    std::stable_sort(days.begin(), days.end(),
                     [](const UseReportJson& a, const UseReportJson& b) { return a.operate_day < b.operate_day; });
    // Runs before the empty check, so an empty reply clears the chart. Counting down keeps the
    // remaining indices valid even if a child leaves at once.
    for (int i = mTfBars->childCount() - 1; i >= 0; --i) {
        engine::GameObject& bar = mTfBars->child(i)->gameObject();
        bar.setActive(false);
        bar.destroy();
    }
    auto* area = dynamic_cast<engine::RectTransform*>(mTfBars);
    if (area == nullptr || days.empty())
        return;
    const engine::Vector2 size = area->rect().size();
    double longest = 0;
    for (const UseReportJson& d : days)
        longest = std::max(longest, hoursOf(d.stay_time));
    // Seven days in a 700 x 240 area with valueSpace 40 give a slot of 100 and a plot of 200; 3
    // hours against a longest day of 6 then make a bar 100 high.
    const float slot = size.x / static_cast<float>(days.size());
    const float plot = size.y - valueSpace;
    for (size_t i = 0; i < days.size(); ++i) {
        const double hours = hoursOf(days[i].stay_time);
        // A day without use still gets a bar 4 high, and the test on `longest` avoids dividing
        // zero by zero.
        const float height = longest > 0 ? std::max(4.0f, static_cast<float>(hours / longest) * plot) : 4.0f;
        engine::GameObject* column = mObjBar.instantiate(mTfBars);
        column->setActive(true);
        auto* rect = dynamic_cast<engine::RectTransform*>(&column->transform());
        rect->setAnchors({0, 0}, {0, 1});
        rect->setPivot({0.5f, 0.5f});
        rect->setSizeDelta({slot, 0});
        // Centres column i in its slot: with a slot of 100 the columns sit at 50, 150, 250.
        rect->setAnchoredPosition({slot * (static_cast<float>(i) + 0.5f), 0});
        if (engine::Transform* bar = column->transform().find("Bar")) {
            auto* r = dynamic_cast<engine::RectTransform*>(bar);
            r->setAnchors({0.5f, 0}, {0.5f, 0});
            r->setPivot({0.5f, 0});
            // Capped at 70% of the slot so that neighbours stay apart: barWidth 44 holds at slot
            // 100, but slot 40 gives 28.
            r->setSizeDelta({std::min(barWidth, slot * 0.7f), height});
            r->setAnchoredPosition({0, 0});
        }
        if (engine::Transform* value = column->transform().find("Value")) {
            auto* r = dynamic_cast<engine::RectTransform*>(value);
            r->setAnchors({0.5f, 0}, {0.5f, 0});
            r->setPivot({0.5f, 0});
            r->setSizeDelta({slot, 32});
            r->setAnchoredPosition({0, height + 4});
            if (auto* t = value->gameObject().getComponent<toolkit::Text>())
                t->setText(days[i].stay_time);
        }
        if (engine::Transform* day = column->transform().find("Day")) {
            if (auto* t = day->gameObject().getComponent<toolkit::Text>())
                t->setText(shortDay(days[i].operate_day));
        }
    }
}
