/*
 * Turns the pieces of a route into worded steps. buildDirections walks each piece's runs in order
 * and adds up their lengths until TurnRule::between reports a real turn or the last run is
 * reached; the sum then becomes one sentence with the words from turnWords. Each piece closes with
 * a ride to the next piece's floor or, for the last one, with the arrival.
 */
#include "route/RouteDirections.h"

#include <cmath>

#include "map/MapUtil.h"

Turn TurnRule::between(float fromAngle, float toAngle) {
    // fmod keeps the sign of the difference and leaves it inside (-360, 360), so one correction by
    // 360 is enough. From 350 to 10 gives -340, then 20: a slight left, since 20 is not below
    // kJitter.
    float change = std::fmod(toAngle - fromAngle, 360.0f);
    if (change <= -180)
        change += 360;
    else if (change > 180)
        change -= 360;
    const float size = std::fabs(change);
    const bool left = change > 0;
    if (size < kJitter)
        return Turn::Straight;
    if (size <= kSlight)
        return left ? Turn::SlightLeft : Turn::SlightRight;
    if (size <= kNormal)
        return left ? Turn::Left : Turn::Right;
    if (size <= kSharp)
        return left ? Turn::SharpLeft : Turn::SharpRight;
    return Turn::UTurn;
}

const char* turnWords(Turn turn) {
    switch (turn) {
        case Turn::Straight: return "";
        case Turn::SlightLeft: return "向左前方转";
        case Turn::Left: return "左转";
        case Turn::SharpLeft: return "向左后方急转";
        case Turn::SlightRight: return "向右前方转";
        case Turn::Right: return "右转";
        case Turn::SharpRight: return "向右后方急转";
        case Turn::UTurn: return "掉头";
    }
    return "";
}

namespace {

std::string metres(float m) {
    return std::to_string(static_cast<int>(std::lround(m)));
}

}  // namespace

std::vector<Direction> buildDirections(const std::vector<DirectionPiece>& pieces, LocalState link,
                                       const std::string& target) {
    std::vector<Direction> out;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const DirectionPiece& piece = pieces[k];
        const bool last = k + 1 == pieces.size();
        float stretch = 0;
        int stretchFrom = -1;
        for (size_t i = 0; i < piece.runs.size(); ++i) {
            const LineJson& run = piece.runs[i];
            // Checked before the casts to size_t below, where a negative index would become a huge
            // one.
            if (run.iSTA < 0 || run.iEND >= static_cast<int>(piece.points.size()))
                continue;
            // Joined runs keep the first run's start, so the direction becomes current where the
            // whole stretch begins.
            if (stretchFrom < 0)
                stretchFrom = run.iSTA;
            stretch += MapUtil::getDis(piece.points[static_cast<size_t>(run.iSTA)],
                                       piece.points[static_cast<size_t>(run.iEND)]);
            const Turn turn = i + 1 < piece.runs.size() ? TurnRule::between(run.angle.z, piece.runs[i + 1].angle.z)
                                                        : Turn::Straight;
            if (i + 1 < piece.runs.size() && turn == Turn::Straight)
                continue;  // a jitter: the stretch goes on into the next run
            std::string text = "直行 " + metres(stretch) + " 米";
            if (turn != Turn::Straight)
                text += std::string("后") + turnWords(turn);
            out.push_back({text, piece.floor, stretchFrom});
            stretch = 0;
            stretchFrom = -1;
        }
        // The closing step sits at the piece's last point; an empty piece gets 0 instead of -1.
        const int end = piece.points.empty() ? 0 : static_cast<int>(piece.points.size()) - 1;
        if (!last) {
            const char* by = link == LocalState::Elevator ? "乘电梯到 " : "乘楼梯到 ";
            out.push_back({by + std::to_string(pieces[k + 1].floor) + " 楼", piece.floor, end});
        } else {
            out.push_back({"到达 " + target, piece.floor, end});
        }
    }
    return out;
}
