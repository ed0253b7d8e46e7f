#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "map/MapEnums.h"
#include "route/LineJson.h"

// Directions in words from a route's straight runs: "直行 23 米后左转", "乘电梯到 3 楼",
// "到达 参考咨询台". Pure: no scene.

// How the walking direction changes from one run to the next.
enum class Turn { Straight, SlightLeft, Left, SharpLeft, SlightRight, Right, SharpRight, UTurn };

// The turn rule, written once. The change is the signed difference of the two runs' direction
// angles (0 = +y, angles grow counter-clockwise, so a positive change turns left), brought into
// (-180, 180]. Below kJitter degrees either way the walk goes on straight; up to kSlight a slight
// turn; up to kNormal a turn; up to kSharp a sharp turn; beyond that a U-turn.
struct TurnRule {
    static constexpr float kJitter = 20;
    static constexpr float kSlight = 45;
    static constexpr float kNormal = 120;
    static constexpr float kSharp = 170;
    static Turn between(float fromAngle, float toAngle);
};

// The words of a turn ("左转", "向右前方转", "掉头"); "" for straight on.
const char* turnWords(Turn turn);

// One floor's piece of a route as drawn: its points and the runs merged from them.
struct DirectionPiece {
    int floor = 0;
    std::vector<engine::Vector3> points;
    std::vector<LineJson> runs;
};

// One direction, and the point of its piece from which it is the current one.
struct Direction {
    std::string text;
    int floor = 0;
    int fromPoint = 0;
};

// The directions of a route in walking order across its pieces: a straight stretch to each turn,
// the ride by `link` (Stairs or Elevator) to the next piece's floor, and the arrival at `target`.
// Turns smaller than the jitter angle join the stretches on both sides.
std::vector<Direction> buildDirections(const std::vector<DirectionPiece>& pieces, LocalState link,
                                       const std::string& target);
