#pragma once
// Double vector of three components, with the signed angle between two vectors.

#include "VOKHostExport.h"

class VOKHOST_EXPORT VOKMathVector {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr VOKMathVector() = default;  // (0, 0, 0)
    constexpr VOKMathVector(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

    // The angle in radians from this vector to other, whatever their lengths, in [-pi, pi]:
    // atan2 of the cross product's length and the dot product, negative when
    // (this x other) . reference < 0. Either vector null: 0. Never NaN from finite input.
    double GetAngleTo(const VOKMathVector& other, const VOKMathVector& reference) const;
};
