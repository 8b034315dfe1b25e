#pragma once
// Float vector of three components; value type, no invariant.

class VOKMathVectorf {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr VOKMathVectorf() = default;  // (0, 0, 0)
    constexpr VOKMathVectorf(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    float SquareNorm() const { return x * x + y * y + z * z; }

    VOKMathVectorf& operator+=(const VOKMathVectorf& v) {
        x += v.x, y += v.y, z += v.z;
        return *this;
    }
    VOKMathVectorf& operator-=(const VOKMathVectorf& v) {
        x -= v.x, y -= v.y, z -= v.z;
        return *this;
    }
    VOKMathVectorf& operator*=(float s) {
        x *= s, y *= s, z *= s;
        return *this;
    }
};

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
// Dot product, in float.
inline float operator*(const VOKMathVectorf& a, const VOKMathVectorf& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Cross product.
inline VOKMathVectorf operator^(const VOKMathVectorf& a, const VOKMathVectorf& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
