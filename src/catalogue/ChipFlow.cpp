/*
 * Packs chips of varying width into rows from left to right and reuses the room left at row ends.
 * place tries the gap list first, even when the current row still has room. last_ marks the end of
 * the current row, so a chip put into a gap leaves it unchanged.
 */
#include "catalogue/ChipFlow.h"

std::optional<engine::Vector2> ChipFlow::place(float w) {
    if (!last_) {
        chips_.push_back({w / 2 - kHalfRow, y0_, w});
        last_ = chips_.size() - 1;
        return engine::Vector2{chips_.back().x, chips_.back().y};
    }
    for (size_t i = 0; i < gaps_.size(); ++i) {
        // A copy, because push_back below may move the stored chips while g.y is still needed for
        // the result.
        const Chip g = chips_[gaps_[i]];
        const float x = g.x + g.w / 2 + kGap + w / 2;
        if (x > kHalfRow - w / 2)
            continue;
        chips_.push_back({x, g.y, w});
        gaps_.erase(gaps_.begin() + static_cast<std::ptrdiff_t>(i));
        if (kHalfRow - (x + w / 2) > kGap)
            gaps_.push_back(chips_.size() - 1);
        return engine::Vector2{x, g.y};
    }
    const Chip last = chips_[*last_];
    // After a chip of 100 at -265, one of 200 lands at -265 + 50 + 20 + 100 = -95 and ends at 5. A
    // third of 400 would be centred at 225, beyond its limit of 115, so it starts a new row and
    // leaves a gap of 310.
    float x = last.x + last.w / 2 + kGap + w / 2;
    float y = last.y;
    if (x > kHalfRow - w / 2) {
        y = last.y - kRowStep;
        // Checked before anything is stored, so a refused chip changes neither the rows nor the
        // gaps.
        if (y < yMin_)
            return std::nullopt;
        x = w / 2 - kHalfRow;
        if (kHalfRow - (last.x + last.w / 2) > kGap)
            gaps_.push_back(*last_);
    }
    chips_.push_back({x, y, w});
    last_ = chips_.size() - 1;
    return engine::Vector2{x, y};
}

void ChipFlow::clear() {
    chips_.clear();
    last_.reset();
    gaps_.clear();
}
