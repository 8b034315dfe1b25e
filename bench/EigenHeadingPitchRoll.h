#pragma once
// Eigen's eulerAngles(2, 0, 1) mapped to heading, pitch and roll in the library's ranges.

#include <cmath>

#include <Eigen/Core>

// e = m.eulerAngles(2, 0, 1), so that m = Rz(e0) . Rx(e1) . Ry(e2), with e0 in [0, pi] and e1, e2
// in [-pi, pi]. The same rotation with pitch in [-pi/2, pi/2] is (e0 + pi, +-pi - e1, e2 + pi);
// heading and roll are then wrapped into (-pi, pi]. Computed in double and rounded once, so the
// mapping adds no error of its own.
inline void EigenAnglesToHeadingPitchRoll(const Eigen::Vector3f& e, float& heading, float& pitch,
                                          float& roll) {
    constexpr double pi = 3.14159265358979323846;
    double h = e[0], p = e[1], r = e[2];
    if (std::fabs(p) > pi / 2) {
        h += pi;
        p = (p > 0 ? pi : -pi) - p;
        r += pi;
    }
    if (h > pi) h -= 2 * pi;
    if (r > pi) r -= 2 * pi;
    if (r <= -pi) r += 2 * pi;
    heading = float(h);
    pitch = float(p);
    roll = float(r);
}
