#pragma once

// Approximate comparison of engine vectors for the engine tests.

#include <gtest/gtest.h>

#include "engine/Math.h"

inline void expectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
