#pragma once
// Double point of three coordinates.

class VOKMathPoint {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr VOKMathPoint() = default;  // the origin
    constexpr VOKMathPoint(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
};
