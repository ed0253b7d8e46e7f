#include "map/MathTool.h"

#include <cmath>

namespace {

// Sign of the turn a -> b -> c. Float inputs differ exactly in double and their products of such
// differences keep (nearly) every bit, so the sign is reliable where a float product is not.
int orientation(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c) {
    double abx = static_cast<double>(b.x) - a.x, aby = static_cast<double>(b.y) - a.y;
    double acx = static_cast<double>(c.x) - a.x, acy = static_cast<double>(c.y) - a.y;
    double cross = abx * acy - aby * acx;
    return (cross > 0) - (cross < 0);
}

}  // namespace

bool MathTool::isSameLocal(engine::Vector3 p1, engine::Vector3 p2) {
    return std::fabs(p1.x - p2.x) < 0.1f && std::fabs(p1.y - p2.y) < 0.1f;
}

bool MathTool::GetPointIsInLine(engine::Vector3 pf, engine::Vector3 p1, engine::Vector3 p2) {
    float dx = p2.x - p1.x, dy = p2.y - p1.y;
    float t = (pf.x - p1.x) * dx + (pf.y - p1.y) * dy;
    if (t <= 0)
        return false;
    float len2 = dx * dx + dy * dy;
    if (t >= len2)
        return false;
    float k = t / len2;
    float qx = p1.x + dx * k, qy = p1.y + dy * k;
    float ex = pf.x - qx, ey = pf.y - qy;
    return std::sqrt(ex * ex + ey * ey) <= 0.1f;
}

engine::Vector3 MathTool::getFootPoint(engine::Vector3 point, engine::Vector3 pnt1, engine::Vector3 pnt2,
                                       int& state) {
    float A = pnt2.y - pnt1.y;
    float B = pnt1.x - pnt2.x;
    float C = pnt1.y * pnt2.x - pnt1.x * pnt2.y;
    state = 0;
    if (static_cast<double>(A * A + B * B) < 1e-13)
        return pnt1;
    if (std::fabs(A * point.x + B * point.y + C) < 1e-13) {
        state = 1;
        return point;
    }
    state = 2;
    float den = A * A + B * B;
    float x = (B * B * point.x - A * B * point.y - A * C) / den;
    float y = (A * A * point.y - A * B * point.x - B * C) / den;
    return {x, y, 0};
}

int MathTool::GetIntersection(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 d,
                              engine::Vector3& contractPoint) {
    contractPoint = {0, 0, 0};
    float dxab = b.x - a.x, dyab = b.y - a.y;
    float dxcd = d.x - c.x, dycd = d.y - c.y;
    if (std::fabs(dyab) + std::fabs(dxab) == 0 || std::fabs(dycd) + std::fabs(dxcd) == 0)
        return 0;
    // In double: the differences of float inputs are exact there, so a nearly parallel pair is not
    // taken for a parallel one.
    double ax = a.x, ay = a.y, cx = c.x, cy = c.y, dx = d.x, dy = d.y;
    double xab = static_cast<double>(b.x) - ax, yab = static_cast<double>(b.y) - ay;
    double den = yab * (cx - dx) - xab * (cy - dy);
    if (den == 0)
        return 0;
    float x =
        static_cast<float>((yab * ax * (cx - dx) + (cy - ay) * xab * (cx - dx) - xab * cx * (cy - dy)) / den);
    float y = static_cast<float>((xab * ay * (cy - dy) + (cx - ax) * yab * (cy - dy) - yab * cy * (cx - dx)) /
                                 -den);
    contractPoint = {x, y, 0};
    // Whether the crossing lies on both segments is decided by orientation signs, not by the rounded
    // crossing point: on an axis-parallel edge the point's y is rarely exactly the edge's y, and a wall
    // would be missed.
    int o1 = orientation(a, b, c), o2 = orientation(a, b, d);
    int o3 = orientation(c, d, a), o4 = orientation(c, d, b);
    return (o1 * o2 <= 0 && o3 * o4 <= 0) ? 1 : -1;
}

bool MathTool::IsIntersectionPolygon(engine::Vector3 a, engine::Vector3 b,
                                     const std::vector<engine::Vector3>& vertexs) {
    engine::Vector3 crossing;
    for (std::size_t k = 0; k < vertexs.size(); ++k) {
        const auto& next = vertexs[(k + 1) % vertexs.size()];
        if (GetIntersection(a, b, vertexs[k], next, crossing) == 1)
            return true;
    }
    return false;
}
