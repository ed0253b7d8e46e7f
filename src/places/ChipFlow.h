#pragma once

#include <optional>
#include <vector>

#include "engine/Math.h"

// Lays search chips out in rows, left to right, filling room left at a row's end by later narrow
// chips. Rows span x -315..315, chips are 20 apart, rows 82 apart from y0 down to no lower than yMin.
class ChipFlow {
public:
    ChipFlow(float y0, float yMin) : y0_(y0), yMin_(yMin) {}

    // The centre of a new chip `width` wide, or none when it would start a row below yMin (full).
    std::optional<engine::Vector2> place(float width);
    void clear();

    static constexpr float kHalfRow = 315;
    static constexpr float kGap = 20;
    static constexpr float kRowStep = 82;

private:
    struct Placed {
        float x, y, w;
        float right() const { return x + w / 2; }
    };
    float y0_, yMin_;
    std::optional<Placed> last_;
    std::vector<Placed> gaps_;  // chips with room to their right at the end of their row
};
