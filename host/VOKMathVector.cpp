/*
 * Rescales a vector by a power of two; null or non-finite ones return unchanged.
 */
#include "VOKMathVector.h"

VOKMathVector VOKMathVector::Rescaled(const VOKMathVector& v) {
    const double m = LargestMagnitude(v);
    if (m == 0.0 || !std::isfinite(m)) return v;
    // For m = 8, ilogb gives 3 and shift -3 yields 1.
    const int shift = -std::ilogb(m);
    return VOKMathVector(std::scalbn(v.x, shift), std::scalbn(v.y, shift), std::scalbn(v.z, shift));
}
