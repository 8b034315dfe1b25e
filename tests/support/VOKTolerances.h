#pragma once
// Tolerances of the tests, each named after the error it allows. A float ulp at x is the gap
// between |x| and the next float above it: one correct rounding of a result near x moves it by at
// most half of that.

#include <cmath>

namespace voktest {

// The gap between the float at |x| and the next float above it, as a double.
inline double FloatUlpAt(double x) {
    const float f = float(std::fabs(x));
    return double(std::nextafter(f, INFINITY)) - double(f);
}

// One float ulp at 1 (2^-23): one rounding of a quantity of unit size.
constexpr double kFloatUlpAtOne = 0x1p-23;
// One float ulp at pi (2^-22): one rounding of an angle of up to a half turn.
constexpr double kFloatUlpAtPi = 0x1p-22;
// One double ulp at 1 (2^-52).
constexpr double kDoubleUlpAtOne = 0x1p-52;
// One double ulp at pi (2^-51).
constexpr double kDoubleUlpAtPi = 0x1p-51;

// A short chain of float operations on unit-sized values (a product of rotations, a normalised
// cross product): about eight float ulps at 1.
constexpr double kFloatChain = 1e-6;
// A long chain on values of a few units (capture then restore, a frame to angles and back):
// about eighty float ulps at 1.
constexpr double kFloatRoundTrip = 1e-5;

}  // namespace voktest
