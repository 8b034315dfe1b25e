/*
 * Checks vector, point and direction arithmetic on hand-worked values, then the signed angle
 * between two vectors. Results that are exact in floating point are matched with IsSameVector,
 * while normalised directions, which round, get IsNearVector and a tolerance.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "VOKMatchers.h"
#include "VOKMathConstants.h"
#include "VOKMathDirectionf.h"
#include "VOKMathPointf.h"
#include "VOKMathVector.h"

using voktest::IsNearVector;
using voktest::IsSameVector;
using voktest::kFloatUlpAtOne;

TEST(MathTest, EpsilonIsAFloatExactly) {
    // The round trip through float gives the same double only if narrowing loses no bits.
    EXPECT_EQ(double(float(VOKEpsilon)), VOKEpsilon);
    EXPECT_GT(VOKEpsilon, 0.0);
    EXPECT_LT(VOKEpsilon, 1e-5);
    EXPECT_DOUBLE_EQ(VOK2PI, 2 * VOKPI);
}

TEST(MathTest, VectorPointAndDirectionArithmetic) {
    const VOKMathVectorf a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(a * b, 1 * 4 - 2 * 5 + 3 * 6);
    // By components: 2*6 - 3*(-5) = 27, 3*4 - 1*6 = 6, 1*(-5) - 2*4 = -13.
    EXPECT_THAT(a ^ b, IsSameVector(VOKMathVectorf(27, 6, -13)));
    EXPECT_THAT(2.0f * a, IsSameVector(VOKMathVectorf(2, 4, 6)));
    EXPECT_THAT(-a, IsSameVector(VOKMathVectorf(-1, -2, -3)));

    const VOKMathPointf p(1, 1, 1), q(0, 1, 3);
    EXPECT_THAT(p + a, IsSameVector(VOKMathPointf(2, 3, 4)));
    EXPECT_THAT(p - a, IsSameVector(VOKMathPointf(0, -1, -2)));
    EXPECT_THAT(p - q, IsSameVector(VOKMathVectorf(1, 0, -2)));  // the vector from q to p

    // The difference is (0, 3, 4), of length 5, hence (0, 0.6, 0.8).
    const VOKMathDirectionf towards(q, VOKMathPointf(0, 4, 7));
    EXPECT_THAT(towards, IsNearVector(VOKMathVectorf(0, 0.6f, 0.8f), kFloatUlpAtOne));
    // Coinciding points give no direction; the result must be zero, not a division by zero length.
    const VOKMathDirectionf none(q, q);
    EXPECT_THAT(none, IsSameVector(VOKMathVectorf(0, 0, 0)));

    VOKMathDirectionf d(0, 3, 4);
    d.Normalize();
    EXPECT_THAT(d, IsNearVector(VOKMathVectorf(0, 0.6f, 0.8f), kFloatUlpAtOne));
    EXPECT_THAT(-d, IsSameVector(VOKMathVectorf(-d.x, -d.y, -d.z)));
    VOKMathPoint wide;
    VOKMathPointf(1.5f, -2, 0.1f).GetValue(wide);
    EXPECT_EQ(wide.z, double(0.1f));
}

TEST(MathTest, AngleToIsSignedByTheReferenceAndNeverNaN) {
    const VOKMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    EXPECT_DOUBLE_EQ(x.GetAngleTo(y, z), VOKPI / 2);
    EXPECT_DOUBLE_EQ(x.GetAngleTo(y, VOKMathVector(0, 0, -1)), -VOKPI / 2);
    EXPECT_DOUBLE_EQ(VOKMathVector(5, 0, 0).GetAngleTo(VOKMathVector(0, 0.1, 0), z), VOKPI / 2);
    EXPECT_DOUBLE_EQ(x.GetAngleTo(VOKMathVector(-3, 0, 0), z), VOKPI);
    EXPECT_DOUBLE_EQ(x.GetAngleTo(x, z), 0.0);
    // The cosine of 1e-9 differs from 1 by only 5e-19, which a double rounds away, so acos would
    // return 0.
    EXPECT_NEAR(x.GetAngleTo(VOKMathVector(1, 1e-9, 0), z), 1e-9, 1e-20);  // no acos loss
    EXPECT_EQ(VOKMathVector().GetAngleTo(x, z), 0.0);
    EXPECT_EQ(x.GetAngleTo(VOKMathVector(), z), 0.0);
    // The square of this value, about 1.2e77, overflows a float but fits a double.
    const double big = std::numeric_limits<float>::max();
    EXPECT_FALSE(std::isnan(VOKMathVector(big, big, 0).GetAngleTo(VOKMathVector(-big, big, 0), z)));
}
