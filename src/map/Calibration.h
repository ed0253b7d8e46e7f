#pragma once

#include <stdexcept>
#include <string>

#include "engine/Math.h"
#include "map/MapJson.h"
#include "platform/Decimal.h"

/// A positioning reference point as decimal texts.
struct MKTVectorStr {
    std::string x;
    std::string y;
};

/// A map data reference point.
struct MKTVector {
    double x = 0;
    double y = 0;
};

/// Reference points that cannot define a mapping (texts that are not decimals, or two references that
/// share an outside or a scene coordinate, which would make an axis scale zero or infinite).
class CalibrationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The two per-axis linear mappings onto floor-local scene points: positioning coordinates (decimal
/// texts around 13,100,000 / 4,740,000 metres, exact decimal arithmetic) and map data coordinates.
/// One set serves all floors; PostionCompare components compute it and read the shared one.
class Calibration {
public:
    static constexpr int kShiftX = 13100000;
    static constexpr int kShiftY = 4740000;
    static constexpr double kScale = 1e10;

    /// Computes the calibration from two positioning references (t1, t2: local positions of their
    /// scene references) and two map data references (m1, m2). Throws CalibrationError.
    static Calibration InitMKT(const MKTVectorStr& localstr_1, engine::Vector3 t1,
                               const MKTVectorStr& localstr_2, engine::Vector3 t2, const MKTVector& map_1,
                               engine::Vector3 m1, const MKTVector& map_2, engine::Vector3 m2);
    /// The same from a building's calibration.json record (exactly two references of each kind).
    static Calibration fromJson(const CalibrationJson& json);

    /// ((x - 13,100,000) * 10^10, (y - 4,740,000) * 10^10, 0), exact, then single precision.
    static engine::Vector3 getPositionDec(const platform::Decimal& x, const platform::Decimal& y);
    /// Floor-local scene point of a positioning coordinate pair.
    engine::Vector3 getWorldPointDec(const platform::Decimal& x, const platform::Decimal& y) const;
    /// Floor-local scene point of a map data coordinate pair.
    engine::Vector3 getMapWorldPoint(double x, double y) const;
    engine::Vector3 getMapWorldPoint(const ObstacleItem& mkt) const { return getMapWorldPoint(mkt.x, mkt.y); }
    /// Positioning coordinates of a scene point as "X,Y" in whole units (fractions cut off).
    std::string getDecimalPos(engine::Vector3 vector) const;

    // The shared set: the last InitMKT of any floor wins. shared() throws std::logic_error when unset.
    static void setShared(const Calibration& calibration);
    static const Calibration& shared();
    static bool hasShared();
    static void resetShared();

    engine::Vector3 vector_p1;  // scaled positioning point of reference 1
    engine::Vector3 tf_v1;      // local position of positioning reference 1's scene reference
    float x_offset = 0;         // scaled positioning units per scene unit along x
    float z_offset = 0;         // ... along scene y
    engine::Vector3 map_p1;     // scaled map point of map reference 1
    engine::Vector3 map_v1;     // local position of map reference 1's scene reference
    double mapx_offset = 0;     // scaled map units per scene unit along x
    double mapz_offset = 0;     // ... along scene y
};
