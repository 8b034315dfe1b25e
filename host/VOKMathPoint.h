#pragma once
/// Double point of three coordinates.

class VOKMathPoint {
public:
    double x = 0.0;  ///< The x coordinate.
    double y = 0.0;  ///< The y coordinate.
    double z = 0.0;  ///< The z coordinate.

    constexpr VOKMathPoint() = default;  ///< the origin
    constexpr VOKMathPoint(double ax, double ay, double az)
        : x(ax), y(ay), z(az) {}  ///< (ax, ay, az)
};
