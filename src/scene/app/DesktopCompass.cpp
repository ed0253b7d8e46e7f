/*
 * Turns successive reported positions into a compass heading. FixedUpdate polls the map's position
 * texts, parses them when they change and feeds the direction walked to the input.
 */
#include "scene/app/DesktopCompass.h"

#include <charconv>
#include <cmath>

#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "mapview/MapManager.h"

namespace {

// The whole text must be a number: "12.5m" fails, as does an empty text.
bool toDouble(const std::string& text, double& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

float DesktopCompass::headingOf(double x0, double y0, double x1, double y1) {
    // With x as the first argument, +y is 0 and +x is 90 degrees; a walk towards -x gives -90
    // before wrapping.
    const double degrees = std::atan2(x1 - x0, y1 - y0) * 180.0 / engine::kPi;
    return engine::mathf::repeatAngle(static_cast<float>(degrees));
}

void DesktopCompass::FixedUpdate() {
    MapManager* map = MapManager::I();
    if (map == nullptr || (map->pos_x == lastX_ && map->pos_y == lastY_))
        return;
    lastX_ = map->pos_x;
    lastY_ = map->pos_y;
    double x = 0;
    double y = 0;
    if (!toDouble(lastX_, x) || !toDouble(lastY_, y))
        return;
    if (!hasFrom_) {
        fromX_ = x, fromY_ = y, hasFrom_ = true;
        return;
    }
    // The start point stays put on short steps, so two of 0.3 in one direction add up to 0.6 and
    // count.
    if (std::hypot(x - fromX_, y - fromY_) < kLeastStep)
        return;
    scene().input().setCompassHeading(headingOf(fromX_, fromY_, x, y));
    fromX_ = x, fromY_ = y;
}
