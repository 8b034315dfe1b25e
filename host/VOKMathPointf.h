#pragma once
/// \file
/// The float point and its arithmetic.

/// Float point of three coordinates. Points and vectors are distinct types: a point moves by a
/// vector, and the difference of two points is a vector.

#include "VOKMathPoint.h"
#include "VOKMathVectorf.h"

class VOKMathPointf {
public:
    float x = 0.0f;  ///< The x coordinate.
    float y = 0.0f;  ///< The y coordinate.
    float z = 0.0f;  ///< The z coordinate.

    constexpr VOKMathPointf() = default;  ///< the origin
    constexpr VOKMathPointf(float ax, float ay, float az)
        : x(ax), y(ay), z(az) {}  ///< (ax, ay, az)
    /// The point with the vector's coordinates.
    constexpr explicit VOKMathPointf(const VOKMathVectorf& v) : x(v.x), y(v.y), z(v.z) {}

    /// Writes the coordinates, widened to double, into p.
    void GetValue(VOKMathPoint& p) const { p = VOKMathPoint(x, y, z); }
};

/// The point p moved by v, or by -v.
///@{
inline VOKMathPointf operator+(const VOKMathPointf& p, const VOKMathVectorf& v) {
    return {p.x + v.x, p.y + v.y, p.z + v.z};
}
inline VOKMathPointf operator-(const VOKMathPointf& p, const VOKMathVectorf& v) {
    return {p.x - v.x, p.y - v.y, p.z - v.z};
}
///@}
/// The vector from q to p.
inline VOKMathVectorf operator-(const VOKMathPointf& p, const VOKMathPointf& q) {
    return {p.x - q.x, p.y - q.y, p.z - q.z};
}
