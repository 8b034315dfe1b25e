/*
 * Builds quaternions from frames and from an axis with an angle, composes them and turns vectors
 * with them. The flight makes one for each end, takes the turn between them, and multiplies a
 * share of it back on at each step. Rotate's formula holds for unit quaternions only, so callers
 * must supply orthonormal frames and unit axes.
 */
#include "flight/VOKFlightQuaternion.h"

#include <cmath>

VOKFlightQuaternion VOKFlightQuaternion::FromFrame(const double a[3], const double b[3],
                                                   const double c[3]) {
    // m[row][column]: the columns are a, b, c.
    const double m00 = a[0], m10 = a[1], m20 = a[2];
    const double m01 = b[0], m11 = b[1], m21 = b[2];
    const double m02 = c[0], m12 = c[1], m22 = c[2];
    const double trace = m00 + m11 + m22;
    VOKFlightQuaternion q;
    // For a rotation the trace is 4w² - 1, so here s equals 4w and exceeds 2, which keeps the
    // divisions well away from zero. The identity has trace 3, giving s = 4 and w = 1. A half turn
    // about x has diagonal 1, -1, -1 and takes the next branch, with s = 4 and x = 1.
    if (trace > 0.0) {
        const double s = 2.0 * std::sqrt(trace + 1.0);
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

VOKFlightQuaternion VOKFlightQuaternion::AboutAxis(const double axis[3], double angle) {
    const double half = 0.5 * angle;
    const double s = std::sin(half);
    return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(half)};
}

VOKFlightQuaternion VOKFlightQuaternion::operator*(const VOKFlightQuaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

void VOKFlightQuaternion::Rotate(const double v[3], double out[3]) const {
    // v + 2w (q x v) + 2 q x (q x v), q the vector part.
    const double tx = 2.0 * (y * v[2] - z * v[1]);
    const double ty = 2.0 * (z * v[0] - x * v[2]);
    const double tz = 2.0 * (x * v[1] - y * v[0]);
    const double rx = v[0] + w * tx + (y * tz - z * ty);
    const double ry = v[1] + w * ty + (z * tx - x * tz);
    const double rz = v[2] + w * tz + (x * ty - y * tx);
    // Stored only once all three results are complete, which is what lets out be v.
    out[0] = rx, out[1] = ry, out[2] = rz;
}
