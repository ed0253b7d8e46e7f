#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/Math.h"

// Lays out search chips in rows across a 630-wide area: chips are centred on their positions, 20
// apart on a row, rows 82 apart from y0 down to yMin. A chip that does not fit at the end of the
// current row first tries the free room left at the end of earlier rows (the gap list).
class ChipFlow {
public:
    static constexpr float kHalfRow = 315;
    static constexpr float kGap = 20;
    static constexpr float kRowStep = 82;

    ChipFlow(float y0, float yMin) : y0_(y0), yMin_(yMin) {}

    // The centre of a new chip of width w, or none when the list is full (the chip is not kept).
    std::optional<engine::Vector2> place(float w);
    // Forgets every chip.
    void clear();

    size_t count() const { return chips_.size(); }

private:
    struct Chip {
        float x, y, w;
    };
    float y0_, yMin_;
    std::vector<Chip> chips_;
    std::optional<size_t> last_;
    std::vector<size_t> gaps_;
};
