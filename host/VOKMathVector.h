#pragma once
/// Double vector of three components, with the signed angle between two vectors.

#include <cmath>

#include "VOKHostExport.h"

class VOKHOST_EXPORT VOKMathVector {
public:
    double x = 0.0;  ///< The x component.
    double y = 0.0;  ///< The y component.
    double z = 0.0;  ///< The z component.

    constexpr VOKMathVector() = default;  ///< (0, 0, 0)
    constexpr VOKMathVector(double ax, double ay, double az)
        : x(ax), y(ay), z(az) {}  ///< (ax, ay, az)

    /// The angle in radians from this vector to other, whatever their lengths, in [-pi, pi]:
    /// atan2 of the cross product's length and the dot product, negative when
    /// (this x other) . reference < 0 (a null or perpendicular reference: positive). Either
    /// vector null: 0. Finite input never gives NaN: vectors too long or too short for the
    /// products are first rescaled by a power of two, which changes no angle.
    double GetAngleTo(const VOKMathVector& other, const VOKMathVector& reference) const {
        if (InProductRange(*this) && InProductRange(other) && InProductRange(reference))
            return AngleBetween(*this, other, reference);
        return AngleBetween(Rescaled(*this), Rescaled(other), Rescaled(reference));
    }

private:
    // With every largest component between 2^-200 and 2^200 (any float vector), no product,
    // sum of squares or cross product overflows, and the cross product's square underflows only
    // for angles below 1e-33 radians.
    static bool InProductRange(const VOKMathVector& v) {
        const double m = LargestMagnitude(v);
        return m == 0.0 || (m >= 0x1p-200 && m <= 0x1p200);
    }
    static double LargestMagnitude(const VOKMathVector& v) {
        const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
        const double m = ax > ay ? ax : ay;
        return m > az ? m : az;
    }
    // v scaled by a power of two that brings its largest component near 1 (exact).
    static VOKMathVector Rescaled(const VOKMathVector& v);
    static double AngleBetween(const VOKMathVector& a, const VOKMathVector& b,
                               const VOKMathVector& reference) {
        const double cx = a.y * b.z - a.z * b.y;
        const double cy = a.z * b.x - a.x * b.z;
        const double cz = a.x * b.y - a.y * b.x;
        const double dot = a.x * b.x + a.y * b.y + a.z * b.z;
        const double crossLength = std::sqrt(cx * cx + cy * cy + cz * cz);
        if (crossLength == 0.0 && dot == 0.0) return 0.0;  // a null vector: no angle
        const double angle = std::atan2(crossLength, dot);
        const double side = cx * reference.x + cy * reference.y + cz * reference.z;
        return side < 0.0 ? -angle : angle;
    }
};
