/*
 * Implements the rotation, transform and projection maths declared in the header. Quaternions and
 * matrices share one convention: column vectors, with the right-hand factor of a product applied
 * first. Quaternion::euler() and eulerAngles() depend on the same axis order, so a change to one
 * must be made in the other. Most rotation code expects unit quaternions, and degenerate input
 * such as a zero-length direction or a singular matrix gets a fixed fallback instead of a division
 * by zero.
 */
#include "engine/Math.h"

#include <algorithm>

namespace engine {

// Any axis length works except zero, which leaves only w = cos(h). The half angle is what
// quaternions store: 90 degrees about up gives about (0, 0.707, 0, 0.707).
Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    Vector3 a = axis.normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quaternion Quaternion::euler(Vector3 d) {
    Quaternion qx = angleAxis(d.x, Vector3::right());
    Quaternion qy = angleAxis(d.y, Vector3::up());
    Quaternion qz = angleAxis(d.z, Vector3::forward());
    // The rightmost factor acts first. eulerAngles() takes its formulas from exactly this product.
    return qy * qx * qz;
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    // Reusing t saves a second quaternion product. The shortcut equals the full rotation only for
    // a unit quaternion.
    Vector3 t = Vector3::cross(q, v) * 2.0f;
    return v + t * w + Vector3::cross(q, t);
}

// A quaternion of almost no length has no direction to keep, so it becomes the identity.
Quaternion Quaternion::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < 1e-12f) {
        return identity();
    }
    return {x / n, y / n, z / n, w / n};
}

// Works on elements of the rotation matrix, named r plus row and column. For the y * x * z order,
// r12 is -sin(x), r02 / r22 is tan(y) and r10 / r11 is tan(z). Since asin returns -90 to 90, other
// inputs come back as an equal rotation with different numbers: (100, 0, 0) reads as about (80,
// 180, 180).
Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    float r02 = 2 * (q.x * q.z + q.w * q.y);
    float r10 = 2 * (q.x * q.y + q.w * q.z);
    float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float r12 = 2 * (q.y * q.z - q.w * q.x);
    float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    float sx = std::clamp(-r12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Near 90 degrees cos(x) vanishes, and with it both arguments of each atan2 below, so this
    // form works only away from there.
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: z folds into y.
        float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        float r20 = 2 * (q.x * q.z - q.w * q.y);
        // With z taken as 0, y carries the whole remaining turn: (90, 30, 10) comes back as about
        // (90, 20, 0).
        ey = std::atan2(-r20, r00);
        ez = 0;
    }
    return {mathf::repeatAngle(ex * kRad2Deg), mathf::repeatAngle(ey * kRad2Deg),
            mathf::repeatAngle(ez * kRad2Deg)};
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. The cap at 1
    // keeps rounding from giving acos an invalid argument.
    float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
    float d = dot(a, b);
    // Flipping the sign of b leaves its rotation unchanged but makes the path take the shorter
    // arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal inputs sin(th) approaches 0 and the division below loses precision. A
    // straight blend, normalized again, is close enough there.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    // The weights follow the arc: with th at 60 degrees and t = 0.5 both are about 0.577. t is not
    // clamped, so values outside 0 to 1 continue past the ends.
    float wa = std::sin((1 - t) * th) / s;
    float wb = std::sin(t * th) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

// Builds three perpendicular axes from the two directions, then converts that matrix to a
// quaternion. A zero forward gives the identity.
Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-12f) {
        return identity();
    }
    Vector3 r = Vector3::cross(up, f).normalized();
    // up is zero or parallel to f, so the cross product has no direction. Another reference axis
    // replaces it: looking straight up with the default up gives r = (-1, 0, 0). If f also lies
    // along z, right is perpendicular and serves.
    if (r.sqrMagnitude() < 1e-12f) {
        r = Vector3::cross(Vector3::forward(), f).normalized();
        if (r.sqrMagnitude() < 1e-12f) {
            r = Vector3::right();
        }
    }
    Vector3 u = Vector3::cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component known to be large, because s is four times that
    // component and divides the others. A half turn about y has diagonal (-1, 1, -1) and trace -1,
    // so it takes the m11 branch with s = 4 and y = 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Matrix4 Matrix4::identity() {
    Matrix4 r;
    for (int i = 0; i < 4; ++i) {
        r.m[i][i] = 1;
    }
    return r;
}

Matrix4 Matrix4::translation(Vector3 t) {
    Matrix4 r = identity();
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

// Expects a unit quaternion. The columns are the rotated x, y and z axes.
Matrix4 Matrix4::rotation(Quaternion q) {
    Matrix4 r = identity();
    r.at(0, 0) = 1 - 2 * (q.y * q.y + q.z * q.z);
    r.at(0, 1) = 2 * (q.x * q.y - q.w * q.z);
    r.at(0, 2) = 2 * (q.x * q.z + q.w * q.y);
    r.at(1, 0) = 2 * (q.x * q.y + q.w * q.z);
    r.at(1, 1) = 1 - 2 * (q.x * q.x + q.z * q.z);
    r.at(1, 2) = 2 * (q.y * q.z - q.w * q.x);
    r.at(2, 0) = 2 * (q.x * q.z - q.w * q.y);
    r.at(2, 1) = 2 * (q.y * q.z + q.w * q.x);
    r.at(2, 2) = 1 - 2 * (q.x * q.x + q.y * q.y);
    return r;
}

Matrix4 Matrix4::scaling(Vector3 s) {
    Matrix4 r = identity();
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

// Scaling the columns of the rotation equals multiplying by a scale matrix on the right, so scale
// acts first and translation last, without two full matrix products.
Matrix4 Matrix4::trs(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4 r = rotation(q);
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) *= s.x;
        r.at(row, 1) *= s.y;
        r.at(row, 2) *= s.z;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

// Needs n and f to differ and a nonzero aspect. With n = 1 and f = 3 the depth row is 2z - 3: z =
// 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
Matrix4 Matrix4::perspective(float fovYDegrees, float aspect, float n, float f) {
    Matrix4 r;
    float t = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
    r.at(0, 0) = t / aspect;
    r.at(1, 1) = t;
    r.at(2, 2) = (f + n) / (f - n);
    r.at(2, 3) = -2 * f * n / (f - n);
    // Copies view z into w, so the later divide shrinks distant points.
    r.at(3, 2) = 1;
    return r;
}

// w stays 1, so size does not depend on depth. With halfHeight 5 and aspect 2, x = 10 lands on 1;
// with n = 1 and f = 3, depth is z - 2.
Matrix4 Matrix4::orthographic(float halfHeight, float aspect, float n, float f) {
    Matrix4 r = identity();
    r.at(0, 0) = 1.0f / (halfHeight * aspect);
    r.at(1, 1) = 1.0f / halfHeight;
    r.at(2, 2) = 2.0f / (f - n);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

// The product applies o first and this matrix second.
Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) {
                s += at(row, k) * o.at(k, c);
            }
            r.at(row, c) = s;
        }
    }
    return r;
}

Vector3 Matrix4::multiplyPoint(Vector3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // A w of 1 needs no divide, and a w of 0 cannot be divided by, so both return the undivided
    // coordinates.
    if (w != 0 && w != 1) {
        return {x / w, y / w, z / w};
    }
    return {x, y, z};
}

// Ignores the bottom row, so the result is right only when that row is (0, 0, 0, 1), as trs()
// leaves it.
Vector3 Matrix4::multiplyPoint3x4(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out the translation column, as suits directions and offsets. Scale still applies, so the
// length can change.
Vector3 Matrix4::multiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

// Fills inv with the transposed cofactors and divides them by the determinant. Callers have to
// expect the all-zero result for a singular matrix.
Matrix4 Matrix4::inverse() const {
    // Cofactor expansion on a flat row-major copy.
    float a[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r * 4 + c] = at(r, c);
        }
    }
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first row, reusing cofactors already computed, so these four entries must
    // be filled before this line.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4 r;
    if (std::fabs(det) < 1e-30f) {
        return r;  // singular: all zeros
    }
    for (int i = 0; i < 16; ++i) {
        r.at(i / 4, i % 4) = inv[i] / det;
    }
    return r;
}

namespace mathf {

// fmod keeps the sign of its input, so -90 stays -90 and then becomes 270, while 450 becomes 90.
float repeatAngle(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0) {
        r += 360.0f;
    }
    // Adding 360 to a tiny negative remainder can round to exactly 360, which is outside the
    // range.
    if (r >= 360.0f) {
        r -= 360.0f;
    }
    // Tiny negative values from float noise print as 360 otherwise.
    if (std::fabs(r - 360.0f) < 1e-4f || std::fabs(r) < 1e-4f) {
        r = 0;
    }
    return r;
}

// Wrapping first makes the crossing at 0 harmless: from 350 to 10 gives 20, and from 10 to 350
// gives 340, then -20.
float deltaAngle(float a, float b) {
    float d = repeatAngle(b - a);
    return d > 180.0f ? d - 360.0f : d;
}

}  // namespace mathf
}  // namespace engine
