#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "toolkit/Image.h"
#include "toolkit/Text.h"

// A row of the usage report (a day and its hours) or a block of figures: its labels in order and
// the separator line under it.
class ReportItem : public engine::Component {
public:
    std::vector<toolkit::Text*> mTexts;
    toolkit::Image* mImgLine = nullptr;

    // Label i shows values[i], or nothing when there are fewer values; the last row's separator
    // is raised (its lower-left offset becomes (0, 5.5)).
    void Init(const std::vector<std::string>& values, bool isEnd);
};
