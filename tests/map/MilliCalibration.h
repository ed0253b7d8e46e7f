#pragma once

#include "map/Calibration.h"

namespace maptest {

// Sets the shared calibration to map data units of 0.001 per scene unit on both axes, origin at the
// scene's origin, so map points (0.003, 0.004) and (0, 0) lie 5 scene units apart.
inline void setMilliCalibration() {
    Calibration::setShared(Calibration::InitMKT({"13100000", "4740000"}, {0, 0, 0}, {"13100001", "4740001"},
                                                {1, 1, 0}, {0, 0}, {0, 0, 0}, {0.001, 0.001}, {1, 1, 0}));
}

}  // namespace maptest
