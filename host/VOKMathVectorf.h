#pragma once
/// \file
/// The float vector and its arithmetic.

/// Float vector of three components; value type, no invariant.

class VOKMathVectorf {
public:
    float x = 0.0f;  ///< The x component.
    float y = 0.0f;  ///< The y component.
    float z = 0.0f;  ///< The z component.

    constexpr VOKMathVectorf() = default;  ///< (0, 0, 0)
    constexpr VOKMathVectorf(float ax, float ay, float az)
        : x(ax), y(ay), z(az) {}  ///< (ax, ay, az)

    /// The squared length, in float.
    float SquareNorm() const { return x * x + y * y + z * z; }

    /// Adds v, component by component.
    VOKMathVectorf& operator+=(const VOKMathVectorf& v) {
        x += v.x, y += v.y, z += v.z;
        return *this;
    }
    /// Subtracts v, component by component.
    VOKMathVectorf& operator-=(const VOKMathVectorf& v) {
        x -= v.x, y -= v.y, z -= v.z;
        return *this;
    }
    /// Scales every component by s.
    VOKMathVectorf& operator*=(float s) {
        x *= s, y *= s, z *= s;
        return *this;
    }
};

/// Sum, difference, opposite and product by a scalar, component by component.
///@{
inline VOKMathVectorf operator+(const VOKMathVectorf& a, const VOKMathVectorf& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline VOKMathVectorf operator-(const VOKMathVectorf& a, const VOKMathVectorf& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline VOKMathVectorf operator-(const VOKMathVectorf& v) {
    return {-v.x, -v.y, -v.z};
}
inline VOKMathVectorf operator*(const VOKMathVectorf& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
inline VOKMathVectorf operator*(float s, const VOKMathVectorf& v) {
    return {s * v.x, s * v.y, s * v.z};
}
///@}
/// Dot product, in float.
inline float operator*(const VOKMathVectorf& a, const VOKMathVectorf& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
/// Cross product.
inline VOKMathVectorf operator^(const VOKMathVectorf& a, const VOKMathVectorf& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
