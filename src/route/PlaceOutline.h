#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

// The tappable outline of a place button: one closed polygon in the button's local x and y.
class PlaceOutline : public engine::Component {
public:
    std::vector<engine::Vector2> points;
};
