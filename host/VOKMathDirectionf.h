#pragma once
/// \file
/// The float direction and its arithmetic.

/// Float direction: three components meant to have unit length. Nothing normalises implicitly;
/// Normalize() and the two-point constructor do. A direction converts to a VOKMathVectorf with
/// the same components, so dot products and scaling work on it as on a vector.

#include <cmath>

#include "VOKMathPointf.h"
#include "VOKMathVectorf.h"

class VOKMathDirectionf {
public:
    float x = 0.0f;  ///< The x component.
    float y = 0.0f;  ///< The y component.
    float z = 0.0f;  ///< The z component.

    constexpr VOKMathDirectionf() = default;  ///< (0, 0, 0): no direction until set
    constexpr VOKMathDirectionf(float ax, float ay, float az)
        : x(ax), y(ay), z(az) {}  ///< (ax, ay, az)
    /// The vector's components as they are, not normalised.
    constexpr explicit VOKMathDirectionf(const VOKMathVectorf& v) : x(v.x), y(v.y), z(v.z) {}
    /// Unit direction from a towards b; (0, 0, 0) when the points coincide.
    VOKMathDirectionf(const VOKMathPointf& a, const VOKMathPointf& b) : VOKMathDirectionf(b - a) {
        Normalize();
    }

    /// The vector with the same components.
    constexpr operator VOKMathVectorf() const { return {x, y, z}; }

    /// Rescales to unit length, the norm computed in double; a null direction stays null.
    void Normalize() {
        const double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
        if (n > 0.0 && std::isfinite(n)) {
            const double toUnit = 1.0 / n;
            x = float(x * toUnit), y = float(y * toUnit), z = float(z * toUnit);
        }
    }
};

/// The opposite direction.
inline VOKMathDirectionf operator-(const VOKMathDirectionf& d) {
    return {-d.x, -d.y, -d.z};
}
/// The direction scaled by s, a vector.
///@{
inline VOKMathVectorf operator*(float s, const VOKMathDirectionf& d) {
    return {s * d.x, s * d.y, s * d.z};
}
inline VOKMathVectorf operator*(const VOKMathDirectionf& d, float s) {
    return {d.x * s, d.y * s, d.z * s};
}
///@}
