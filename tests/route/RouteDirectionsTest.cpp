// Directions in words from a route's runs: the turn rule's thresholds and the texts across floors.
#include <gtest/gtest.h>

#include "route/RouteDirections.h"
#include "route/RouteGeometry.h"

TEST(TurnRule, ThresholdsEitherWay) {
    struct Case {
        float from, to;
        Turn turn;
    };
    // Angles: 0 = +y (north), 90 = west, 180 = south, 270 = east; left turns add.
    const Case cases[] = {
        {0, 0, Turn::Straight},          {0, 19.9f, Turn::Straight},     {0, -19.9f, Turn::Straight},
        {0, 20, Turn::SlightLeft},       {0, 45, Turn::SlightLeft},      {0, 45.1f, Turn::Left},
        {0, 90, Turn::Left},             {0, 120, Turn::Left},           {0, 121, Turn::SharpLeft},
        {0, 170, Turn::SharpLeft},       {0, 171, Turn::UTurn},          {0, 180, Turn::UTurn},
        {0, 270, Turn::Right},           {0, -90, Turn::Right},          {0, -30, Turn::SlightRight},
        {0, -150, Turn::SharpRight},     {270, 0, Turn::Left},           {90, 0, Turn::Right},
        {-250, 110, Turn::Straight},     // the formula's range and the table's meet: -250 is 110
        {-250, 90, Turn::SlightRight},   {350, 5, Turn::Straight},       {5, 350, Turn::Straight},
        {350, 10, Turn::SlightLeft},     {180, -90, Turn::Left},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TurnRule::between(c.from, c.to), c.turn) << c.from << " -> " << c.to;
}

namespace {

// One scene unit is 12 / 0.7786475 = 15.41 metres.
constexpr float kUnit = 0.7786475f / 12;  // one metre

DirectionPiece piece(int floor, std::vector<engine::Vector3> points) {
    DirectionPiece p;
    p.floor = floor;
    p.points = points;
    p.runs = routegeo::mergeRuns(points);
    return p;
}

std::vector<std::string> texts(const std::vector<Direction>& ds) {
    std::vector<std::string> out;
    for (const Direction& d : ds)
        out.push_back(d.text);
    return out;
}

}  // namespace

TEST(RouteDirections, TurnsRideAndArrivalInWalkingOrder) {
    // Floor 1: 23 m north, left (west) 10 m to the elevator. Floor 3: 5 m east... then a jitter of
    // 10 degrees that does not count, 7 m on, right (south) 4 m to the target.
    const float m = kUnit;
    const DirectionPiece first = piece(1, {{0, 0, 0}, {0, 23 * m, 0}, {-10 * m, 23 * m, 0}});
    const float jx = 7 * m * std::cos(10 * 3.1415927f / 180);
    const float jy = 7 * m * std::sin(10 * 3.1415927f / 180);
    const DirectionPiece second =
        piece(3, {{0, 0, 0}, {5 * m, 0, 0}, {5 * m + jx, jy, 0}, {5 * m + jx, jy - 4 * m, 0}});
    const auto ds = buildDirections({first, second}, LocalState::Elevator, "参考咨询台");
    EXPECT_EQ(texts(ds), (std::vector<std::string>{"直行 23 米后左转", "直行 10 米", "乘电梯到 3 楼",
                                                    "直行 12 米后右转", "直行 4 米", "到达 参考咨询台"}));
    // Each becomes current at the start of its stretch, the ride and the arrival at the piece's end.
    EXPECT_EQ(ds[0].fromPoint, 0);
    EXPECT_EQ(ds[1].fromPoint, 1);
    EXPECT_EQ(ds[2].fromPoint, 2);
    EXPECT_EQ(ds[2].floor, 1);
    EXPECT_EQ(ds[3].floor, 3);
    EXPECT_EQ(ds[5].fromPoint, 3);
}

TEST(RouteDirections, OnePointPieceIsTheArrivalAlone) {
    const auto ds = buildDirections({piece(2, {{1, 1, 0}})}, LocalState::Place, "自习室");
    EXPECT_EQ(texts(ds), (std::vector<std::string>{"到达 自习室"}));
}
