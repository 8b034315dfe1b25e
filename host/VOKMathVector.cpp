#include "VOKMathVector.h"

#include <cmath>

double VOKMathVector::GetAngleTo(const VOKMathVector& other, const VOKMathVector& reference) const {
    const double cx = y * other.z - z * other.y;
    const double cy = z * other.x - x * other.z;
    const double cz = x * other.y - y * other.x;
    const double dot = x * other.x + y * other.y + z * other.z;
    const double crossLength = std::sqrt(cx * cx + cy * cy + cz * cz);
    if (crossLength == 0.0 && dot == 0.0) return 0.0;  // a null vector: no angle
    const double angle = std::atan2(crossLength, dot);
    const double side = cx * reference.x + cy * reference.y + cz * reference.z;
    return side < 0.0 ? -angle : angle;
}
