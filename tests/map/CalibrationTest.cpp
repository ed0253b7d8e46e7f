/*
 * Checks how two reference pairs turn positioning and map coordinates into scene points, and scene
 * points back into whole positioning coordinates. Most tests share one calibration with round
 * scales, so the expected values can be worked out by hand. The rest cover references that give no
 * usable scale, the JSON form of the references, and the shared calibration, which has to be set
 * before it is read.
 */
#include <gtest/gtest.h>

#include "map/Calibration.h"

namespace {

using platform::Decimal;

// Positioning reference 1 = (13,100,000, 4,740,000) at scene (0, 0), reference 2 one metre further on
// both axes at scene (1, 1); map reference 1 = (0, 0) at (0, 0), reference 2 = (0.001, 0.002) at (10, 20).
Calibration unitCalibration() {
    return Calibration::InitMKT({"13100000", "4740000"}, {0, 0, 0}, {"13100001", "4740001"}, {1, 1, 0},
                                {0, 0}, {0, 0, 0}, {0.001, 0.002}, {10, 20, 0});
}

TEST(Calibration, PositioningScalesAndExamplePoint) {
    Calibration c = unitCalibration();
    // One metre per scene unit is stored as 1e10, so the scale carries a factor of 1e10.
    EXPECT_EQ(c.x_offset, 1e10f);
    EXPECT_EQ(c.z_offset, 1e10f);
    engine::Vector3 p = c.getWorldPointDec(Decimal::parse("13100000.5"), Decimal::parse("4740000.25"));
    // Exact comparison works because 0.5 and 0.25 have exact binary forms.
    EXPECT_EQ(p, engine::Vector3(0.5f, 0.25f, 0));
}

TEST(Calibration, DecimalPosCutsFractions) {
    Calibration c = unitCalibration();
    EXPECT_EQ(c.getDecimalPos({0.5f, 0.25f, 0}), "13100000,4740000");
    EXPECT_EQ(c.getDecimalPos({3.9f, 2.0f, 0}), "13100003,4740002");
    // West and south of the reference: both truncations go toward zero.
    EXPECT_EQ(c.getDecimalPos({-1.5f, -0.5f, 0}), "13099999,4740000");
}

TEST(Calibration, MapScalesAndExamplePoint) {
    Calibration c = unitCalibration();
    // 0.001 over 10 scene units is 0.0001 per unit, and times 1e10 that is 1e6; y gives the same
    // from 0.002 over 20.
    EXPECT_DOUBLE_EQ(c.mapx_offset, 1e6);
    EXPECT_DOUBLE_EQ(c.mapz_offset, 1e6);
    engine::Vector3 p = c.getMapWorldPoint(0.0005, 0.001);
    EXPECT_NEAR(p.x, 5, 1e-5);
    EXPECT_NEAR(p.y, 10, 1e-5);
    EXPECT_EQ(p.z, 0);
}

TEST(Calibration, ReferenceTransformOffsetsAndExactDecimals) {
    // References at scene (2, 3) and (4, 7), positioning 20 m and 40 m apart: 10 m and 10 m per unit.
    Calibration c = Calibration::InitMKT({"13100010", "4740020"}, {2, 3, 0}, {"13100030", "4740060"},
                                         {4, 7, 0}, {0, 0}, {0, 0, 0}, {1, 1}, {1, 1, 0});
    engine::Vector3 p = c.getWorldPointDec(Decimal::parse("13100020"), Decimal::parse("4740040"));
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 5);
    // x: 15.125 m / 10 + 2 = 3.5125. y: 10.5 m / 10 + 3 = 4.05.
    engine::Vector3 q = c.getWorldPointDec(Decimal::parse("13100025.125"), Decimal::parse("4740030.5"));
    EXPECT_FLOAT_EQ(q.x, 3.5125f);
    EXPECT_FLOAT_EQ(q.y, 4.05f);
    // The way back: (3.05 - 2) * 10 = 10.5 is cut to 10, and (5.05 - 3) * 10 = 20.5 to 20. The
    // half metre keeps float error away from a whole number.
    EXPECT_EQ(c.getDecimalPos({3.05f, 5.05f, 0}), "13100020,4740040");
}

TEST(Calibration, RejectsReferencesThatDefineNoMapping) {
    struct Case {
        const char* what;
        MKTVectorStr p2;
        engine::Vector3 t2;
        engine::Vector3 m2;
    };
    // Each row spoils one value of an otherwise valid set. The row with commas also requires a
    // number that cannot be parsed to surface as CalibrationError.
    const Case cases[] = {
        {"shared scene x", {"13100001", "4740001"}, {0, 1, 0}, {10, 20, 0}},
        {"shared scene y", {"13100001", "4740001"}, {1, 0, 0}, {10, 20, 0}},
        {"same positioning x", {"13100000", "4740001"}, {1, 1, 0}, {10, 20, 0}},
        {"map scene x shared", {"13100001", "4740001"}, {1, 1, 0}, {0, 20, 0}},
        {"not a decimal", {"13,100,001", "4740001"}, {1, 1, 0}, {10, 20, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(Calibration::InitMKT({"13100000", "4740000"}, {0, 0, 0}, c.p2, c.t2, {0, 0}, {0, 0, 0},
                                          {0.001, 0.002}, c.m2),
                     CalibrationError)
            << c.what;
    }
}

TEST(Calibration, FromJsonNeedsTwoPairsWithScenePoints) {
    CalibrationJson json;
    json.positioning = {{"13100000", "4740000", {0, 0}}, {"13100001", "4740001", {1, 1}}};
    json.map = {{0, 0, {0, 0}}, {0.001, 0.002, {10, 20}}};
    EXPECT_EQ(Calibration::fromJson(json).x_offset, 1e10f);

    // Works on copies, so the second failure is not caused by the pair removed for the first.
    CalibrationJson oneMap = json;
    oneMap.map.pop_back();
    EXPECT_THROW(Calibration::fromJson(oneMap), CalibrationError);
    CalibrationJson badScene = json;
    badScene.positioning[1].scene = {1};
    EXPECT_THROW(Calibration::fromJson(badScene), CalibrationError);
}

TEST(Calibration, SharedSetMustBeSetBeforeUse) {
    // The shared calibration outlives a single test, so it is cleared both before and after.
    Calibration::resetShared();
    EXPECT_FALSE(Calibration::hasShared());
    EXPECT_THROW(Calibration::shared(), std::logic_error);
    Calibration::setShared(unitCalibration());
    EXPECT_EQ(Calibration::shared().x_offset, 1e10f);
    Calibration::resetShared();
}

}  // namespace
