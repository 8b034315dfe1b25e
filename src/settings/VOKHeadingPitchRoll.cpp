/*
 * Converts between three angles and the images of the x, y and z axes, using elementary rotation
 * matrices multiplied so that the left factor acts first. Fill multiplies the three and reads the
 * axes off the product. Extract recovers heading, then pitch, then roll, each measured from
 * reference axes already turned by the angles found before it. Wrapping comes last, so the
 * intermediate matrices use the angles as measured.
 */
#include "settings/VOKHeadingPitchRoll.h"

#include <cmath>

#include "VOK4x4Matrix.h"
#include "VOKMathConstants.h"
#include "VOKMathVector.h"

namespace {
// Sine and cosine computed in double, each rounded to float where it is stored.
struct SinCos {
    float s, c;
    explicit SinCos(float angle)
        : s(float(std::sin(double(angle)))), c(float(std::cos(double(angle)))) {}
};

VOK4x4Matrix Heading(float h) {
    const SinCos a(h);
    return VOK4x4Matrix({a.c, a.s, 0}, {-a.s, a.c, 0}, {0, 0, 1}, {0, 0, 0});
}
VOK4x4Matrix Pitch(float p) {
    const SinCos a(p);
    return VOK4x4Matrix({1, 0, 0}, {0, a.c, a.s}, {0, -a.s, a.c}, {0, 0, 0});
}
VOK4x4Matrix Roll(float r) {
    const SinCos a(r);
    return VOK4x4Matrix({a.c, 0, -a.s}, {0, 1, 0}, {a.s, 0, a.c}, {0, 0, 0});
}

VOKMathVector Wide(const VOKMathVectorf& v) {
    return VOKMathVector(v.x, v.y, v.z);
}
}  // namespace

void VOKHeadingPitchRoll::Fill(float heading, float pitch, float roll, VOKMathDirectionf& d1,
                               VOKMathDirectionf& d2, VOKMathDirectionf& d3) {
    const VOK4x4Matrix rotation = (Roll(roll) * Pitch(pitch)) * Heading(heading);
    VOKMathPointf origin;
    rotation.GetComponents(d1, d2, d3, origin);
}

void VOKHeadingPitchRoll::Extract(VOKMathDirectionf, VOKMathDirectionf d2, VOKMathDirectionf d3,
                                  float& heading, float& pitch, float& roll) {
    // Roll leaves y in place and pitch tilts it within the yz plane, so d2 is (-sin h cos p, cos h
    // cos p, sin p). Its projection on the xy plane therefore gives the heading: d2 = (-1, 0, 0)
    // gives pi/2.
    heading = float(
        VOKMathVector(0, 1, 0).GetAngleTo(VOKMathVector(d2.x, d2.y, 0), VOKMathVector(0, 0, 1)));
    const VOK4x4Matrix h = Heading(heading);
    const VOKMathDirectionf rx = h * VOKMathDirectionf(1, 0, 0);
    const VOKMathDirectionf ry = h * VOKMathDirectionf(0, 1, 0);
    pitch = float(Wide(ry).GetAngleTo(Wide(d2), Wide(rx)));

    // This is the orientation without roll. What still separates rz2 from d3 is a turn about ry2,
    // and that turn is the roll.
    const VOK4x4Matrix q = Pitch(pitch) * h;
    const VOKMathDirectionf ry2 = q * VOKMathDirectionf(0, 1, 0);
    const VOKMathDirectionf rz2 = q * VOKMathDirectionf(0, 0, 1);
    roll = float(Wide(rz2).GetAngleTo(Wide(d3), Wide(ry2)));

    KeepAngleInRange(heading);
    KeepAngleInRange(pitch);
    KeepAngleInRange(roll);
}

void VOKHeadingPitchRoll::KeepAngleInRange(float& angle) {
    for (int pass = 0;; ++pass) {
        if (-VOKPI < angle && angle <= VOKPI) return;
        if (pass == 10) return;  // at most ten corrections; the angle may stay outside
        if (angle <= -VOKPI) angle = float(double(angle) + VOK2PI);
        // For example, 4.0 becomes 4.0 - 6.2832 = -2.2832, and the next pass returns.
        if (angle > VOKPI) angle = float(double(angle) - VOK2PI);
    }
}
