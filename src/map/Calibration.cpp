/*
 * Converts outside coordinates to floor-local scene points with one scale and one reference point
 * per axis, separately for positioning and for map data. InitMKT derives both sets from two
 * reference pairs each and rejects pairs that would give a zero or infinite scale; fromJson feeds
 * it from the calibration record. The conversion methods divide by those scales, so they need an
 * object that InitMKT filled, not a default one. One copy is kept for the whole process and must
 * be set before shared is called.
 */
#include "map/Calibration.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace {

std::optional<Calibration> gShared;

platform::Decimal parseReference(const std::string& text, const char* what) {
    try {
        return platform::Decimal::parse(text);
    } catch (const platform::DecimalError&) {
        throw CalibrationError(std::string(what) + " \"" + text + "\" is not a decimal number");
    }
}

// The scales divide by the gap between scene values, so equality is refused. The test is exact: a
// tiny gap passes.
void requireApart(double a, double b, const std::string& what) {
    if (a == b) {
        throw CalibrationError(what + " are equal (" + std::to_string(a) +
                               "): the two reference points must lie apart on both axes");
    }
}

// Scaled map point: x * 10^10 in double, then single precision.
engine::Vector3 scaledMapPoint(double x, double y) {
    return {static_cast<float>(x * Calibration::kScale), static_cast<float>(y * Calibration::kScale), 0};
}

engine::Vector3 scenePoint(const std::vector<double>& scene, const std::string& what) {
    if (scene.size() != 2) {
        throw CalibrationError(what + ": \"scene\" must be [x, y], found " + std::to_string(scene.size()) +
                               " numbers");
    }
    return {static_cast<float>(scene[0]), static_cast<float>(scene[1]), 0};
}

}  // namespace

engine::Vector3 Calibration::getPositionDec(const platform::Decimal& x, const platform::Decimal& y) {
    const platform::Decimal scale(static_cast<std::int64_t>(10000000000));
    // The shift is subtracted in decimal because single precision steps by 1 near 13,100,000,
    // where 13100012.5 would lose its half. Here it gives 12.5, then 125000000000 after scaling,
    // and rounding waits until toFloat.
    platform::Decimal sx = (x - platform::Decimal(kShiftX)) * scale;
    platform::Decimal sy = (y - platform::Decimal(kShiftY)) * scale;
    return {sx.toFloat(), sy.toFloat(), 0};
}

Calibration Calibration::InitMKT(const MKTVectorStr& localstr_1, engine::Vector3 t1,
                                 const MKTVectorStr& localstr_2, engine::Vector3 t2, const MKTVector& map_1,
                                 engine::Vector3 m1, const MKTVector& map_2, engine::Vector3 m2) {
    Calibration c;
    platform::Decimal x1 = parseReference(localstr_1.x, "positioning reference 1: x");
    platform::Decimal y1 = parseReference(localstr_1.y, "positioning reference 1: y");
    platform::Decimal x2 = parseReference(localstr_2.x, "positioning reference 2: x");
    platform::Decimal y2 = parseReference(localstr_2.y, "positioning reference 2: y");
    requireApart(t1.x, t2.x, "positioning references: scene x of both");
    requireApart(t1.y, t2.y, "positioning references: scene y of both");
    requireApart(m1.x, m2.x, "map references: scene x of both");
    requireApart(m1.y, m2.y, "map references: scene y of both");

    c.vector_p1 = getPositionDec(x1, y1);
    engine::Vector3 p2 = getPositionDec(x2, y2);
    c.tf_v1 = t1;
    // With scaled references at 100 and 300 and scene x at 2 and 6, the scale is 200 / 4 = 50
    // scaled units per scene unit.
    c.x_offset = (p2.x - c.vector_p1.x) / (t2.x - t1.x);
    c.z_offset = (p2.y - c.vector_p1.y) / (t2.y - t1.y);
    // The scene gaps are already known to be nonzero, so a zero scale means the outside points
    // coincide; different texts can still do so once rounded to float. If both axes fail, only x
    // is named.
    if (c.x_offset == 0 || c.z_offset == 0) {
        throw CalibrationError("positioning references: both points have the same " +
                               std::string(c.x_offset == 0 ? "x" : "y") +
                               " (after single-precision scaling); they must lie apart on both axes");
    }

    c.map_p1 = scaledMapPoint(map_1.x, map_1.y);
    engine::Vector3 q2 = scaledMapPoint(map_2.x, map_2.y);
    c.map_v1 = m1;
    c.mapx_offset = static_cast<float>((q2.x - c.map_p1.x) / (m2.x - m1.x));
    c.mapz_offset = static_cast<float>((q2.y - c.map_p1.y) / (m2.y - m1.y));
    if (c.mapx_offset == 0 || c.mapz_offset == 0) {
        throw CalibrationError("map references: both points have the same " +
                               std::string(c.mapx_offset == 0 ? "x" : "y") +
                               " (after scaling); they must lie apart on both axes");
    }
    return c;
}

Calibration Calibration::fromJson(const CalibrationJson& json) {
    if (json.positioning.size() != 2) {
        throw CalibrationError("\"positioning\" must hold two reference points, found " +
                               std::to_string(json.positioning.size()));
    }
    if (json.map.size() != 2) {
        throw CalibrationError("\"map\" must hold two reference points, found " +
                               std::to_string(json.map.size()));
    }
    // List order matters: entry 0 becomes reference 1, whose points anchor the conversions.
    const auto& p = json.positioning;
    const auto& m = json.map;
    return InitMKT({p[0].x, p[0].y}, scenePoint(p[0].scene, "positioning reference 1"), {p[1].x, p[1].y},
                   scenePoint(p[1].scene, "positioning reference 2"), {m[0].x, m[0].y},
                   scenePoint(m[0].scene, "map reference 1"), {m[1].x, m[1].y},
                   scenePoint(m[1].scene, "map reference 2"));
}

engine::Vector3 Calibration::getWorldPointDec(const platform::Decimal& x, const platform::Decimal& y) const {
    engine::Vector3 s = getPositionDec(x, y);
    // Undoes the scale, then moves from the reference: with vector_p1.x 100, x_offset 50 and
    // tf_v1.x 2, a scaled 200 gives 100 / 50 + 2 = 4.
    float sceneX = (s.x - vector_p1.x) / x_offset + tf_v1.x;
    float sceneY = (s.y - vector_p1.y) / z_offset + tf_v1.y;
    return {sceneX, sceneY, 0};
}

engine::Vector3 Calibration::getMapWorldPoint(double x, double y) const {
    engine::Vector3 m = scaledMapPoint(x, y);
    // The differences are taken in single precision and the rest in double, so changing either
    // type can shift the resulting points slightly.
    float dx = m.x - map_p1.x;
    float dy = m.y - map_p1.y;
    double sceneX = static_cast<double>(dx) / mapx_offset + static_cast<double>(map_v1.x);
    double sceneY = static_cast<double>(dy) / mapz_offset + static_cast<double>(map_v1.y);
    return {static_cast<float>(sceneX), static_cast<float>(sceneY), 0};
}

std::string Calibration::getDecimalPos(engine::Vector3 vector) const {
    float a = (vector.x - tf_v1.x) * x_offset + vector_p1.x;
    float b = (vector.y - tf_v1.y) * z_offset + vector_p1.y;
    const std::int64_t scale = 10000000000;
    // 2^63 as a float bounds what an int64 holds.
    const float limit = 9223372036854775808.0f;
    // Written as a negated less-than so that NaN is refused too. A float outside the int64 range
    // must not reach the casts below, where converting it is undefined.
    if (!(std::fabs(a) < limit) || !(std::fabs(b) < limit)) {
        throw CalibrationError("scene point (" + std::to_string(vector.x) + ", " + std::to_string(vector.y) +
                               ") is too far from the references to express in positioning coordinates");
    }
    // Truncation toward zero at both steps, as the integer division does.
    std::int64_t x = static_cast<std::int64_t>(std::trunc(a)) / scale + kShiftX;
    // For b = -25000000000 the division gives -2 and the result is 4739998, where rounding down
    // would give 4739997.
    std::int64_t y = static_cast<std::int64_t>(std::trunc(b)) / scale + kShiftY;
    return std::to_string(x) + "," + std::to_string(y);
}

void Calibration::setShared(const Calibration& calibration) {
    gShared = calibration;
}

const Calibration& Calibration::shared() {
    if (!gShared)
        throw std::logic_error("the map calibration is not set: load calibration.json or run InitMKT first");
    // The reference leads into the shared object: a later setShared changes what it shows, and
    // resetShared ends its life.
    return *gShared;
}

bool Calibration::hasShared() {
    return gShared.has_value();
}
void Calibration::resetShared() {
    gShared.reset();
}
