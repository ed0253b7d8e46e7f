#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "user/UserCentreJson.h"

// Daily use over the period as bars: one bar a day, oldest on the left, its height the hours of
// that day against the longest day, the hours over it and the day under it.
class DailyUseChart : public engine::Component {
public:
    engine::Transform* mTfBars = nullptr;  // the plot area; bars stand on its lower edge
    // A bar: an object with children "Bar" (image), "Value" and "Day" (texts).
    engine::Template mObjBar;
    float barWidth = 44;
    float valueSpace = 40;  // room kept above the tallest bar for its figure

    void Show(const std::vector<UseReportJson>& reply);

    // Hours of a day's `stay_time` text; 0 for text that is not a non-negative number.
    static double hoursOf(const std::string& stayTime);
    // The day as shown under its bar: "MM-DD" of a "YYYY-MM-DD" day, else the text itself.
    static std::string shortDay(const std::string& day);
};
