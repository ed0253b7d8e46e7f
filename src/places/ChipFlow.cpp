/*
 * Puts each chip after an earlier row's last chip if one of `gaps_` fits it, otherwise after
 * `last_`, otherwise at the left of a new row.
 */
#include "places/ChipFlow.h"

std::optional<engine::Vector2> ChipFlow::place(float w) {
    if (!last_) {
        last_ = Placed{w / 2 - kHalfRow, y0_, w};
        return engine::Vector2{last_->x, last_->y};
    }
    for (size_t i = 0; i < gaps_.size(); ++i) {
        const Placed g = gaps_[i];
        const float x = g.right() + kGap + w / 2;
        // Both sides are centres: a chip 100 wide fits up to 315 - 50 = 265.
        if (x <= kHalfRow - w / 2) {
            gaps_.erase(gaps_.begin() + static_cast<std::ptrdiff_t>(i));
            const Placed chip{x, g.y, w};
            if (kHalfRow - chip.right() > kGap)
                gaps_.push_back(chip);
            return engine::Vector2{x, g.y};
        }
    }
    float x = last_->right() + kGap + w / 2;
    float y = last_->y;
    if (x > kHalfRow - w / 2) {
        y = last_->y - kRowStep;
        // Returns before any state changes, so a narrower chip can still be placed later.
        if (y < yMin_)
            return std::nullopt;
        x = w / 2 - kHalfRow;
        if (kHalfRow - last_->right() > kGap)
            gaps_.push_back(*last_);
    }
    last_ = Placed{x, y, w};
    return engine::Vector2{x, y};
}

void ChipFlow::clear() {
    last_.reset();
    gaps_.clear();
}
