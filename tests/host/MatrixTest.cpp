#include <gmock/gmock.h>

#include <cmath>
#include <random>

#include "VOK4x4Matrix.h"
#include "VOKMatchers.h"

using voktest::IsNearVector;
using voktest::IsSameVector;
using voktest::kFloatRoundTrip;

namespace {
// Two random affine maps (entries and translations up to 2) applied one after the other to a
// point: values up to about sixty, each step rounded; some tens of float ulps at 60.
constexpr double kRandomProduct = 1e-4;
// A random map and its inverse, the map's determinant at least 0.05: the inverse's entries reach
// 160 (a cofactor up to 8 over the determinant), and their rounding carries into the result.
constexpr double kRandomInverse = 2e-3;

VOKMathPointf Apply(const VOK4x4Matrix& m, const VOKMathPointf& p) {
    VOKMathVectorf t;
    m.GetTranslation(t);
    const VOKMathDirectionf linear = m * VOKMathDirectionf(p.x, p.y, p.z);
    return VOKMathPointf(t.x + linear.x, t.y + linear.y, t.z + linear.z);
}
VOK4x4Matrix RandomAffine(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-2, 2);
    auto v = [&] { return VOKMathVectorf(u(rng), u(rng), u(rng)); };
    return VOK4x4Matrix(v(), v(), v(), v());
}
}  // namespace

TEST(MatrixTest, DefaultIsIdentityAndComponentsRoundTrip) {
    VOKMathDirectionf i, j, k;
    VOKMathPointf p;
    VOK4x4Matrix().GetComponents(i, j, k, p);
    EXPECT_THAT(i, IsSameVector(VOKMathVectorf(1, 0, 0)));
    EXPECT_THAT(j, IsSameVector(VOKMathVectorf(0, 1, 0)));
    EXPECT_THAT(k, IsSameVector(VOKMathVectorf(0, 0, 1)));
    EXPECT_THAT(p, IsSameVector(VOKMathVectorf(0, 0, 0)));

    VOK4x4Matrix m({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12});
    m.GetComponents(i, j, k, p);
    EXPECT_THAT(k, IsSameVector(VOKMathVectorf(7, 8, 9)));
    EXPECT_THAT(p, IsSameVector(VOKMathVectorf(10, 11, 12)));
    m.SetComponents({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, VOKMathPointf(5, 6, 7));
    m.SetTranslation({-1, -2, -3}, 1.0f);
    m.GetComponents(i, j, k, p);
    EXPECT_THAT(i, IsSameVector(VOKMathVectorf(0, 1, 0)));
    EXPECT_THAT(p, IsSameVector(VOKMathVectorf(-1, -2, -3)));
}

TEST(MatrixTest, ProductAppliesTheLeftFactorFirst) {
    // a: a quarter turn about z; b: a move by (10, 0, 0).
    const VOK4x4Matrix a({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0});
    const VOK4x4Matrix b({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 0, 0});
    const VOKMathPointf x(1, 0, 0);
    EXPECT_THAT(Apply(a * b, x),
                IsNearVector(VOKMathVectorf(10, 1, 0), kFloatRoundTrip));  // turned, then moved
    EXPECT_THAT(Apply(b * a, x),
                IsNearVector(VOKMathVectorf(0, 11, 0), kFloatRoundTrip));  // moved, then turned

    std::mt19937 rng(7);
    for (int n = 0; n < 100; ++n) {
        const VOK4x4Matrix m1 = RandomAffine(rng), m2 = RandomAffine(rng);
        const VOKMathPointf p(0.5f, -1.5f, 2);
        ASSERT_THAT(Apply(m1 * m2, p), IsNearVector(Apply(m2, Apply(m1, p)), kRandomProduct)) << n;
    }
}

TEST(MatrixTest, DirectionMappingIgnoresTranslationAndDoesNotNormalise) {
    const VOK4x4Matrix m({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {100, 100, 100});
    EXPECT_THAT(m * VOKMathDirectionf(0, 1, 0), IsSameVector(VOKMathVectorf(0, 2, 0)));
}

TEST(MatrixTest, InverseUndoesTheTransformation) {
    std::mt19937 rng(11);
    int checked = 0;
    for (int n = 0; n < 200; ++n) {
        const VOK4x4Matrix m = RandomAffine(rng);
        VOK4x4Matrix inv;
        m.GetInvertedMatrix(inv);
        VOKMathDirectionf i, j, k;
        VOKMathPointf t;
        m.GetComponents(i, j, k, t);
        const float det = VOKMathVectorf(i) * (VOKMathVectorf(j) ^ VOKMathVectorf(k));
        if (std::fabs(det) < 0.05f) continue;  // ill-conditioned: float rounding dominates
        ++checked;
        const VOKMathPointf p(0.25f, 1, -0.75f);
        ASSERT_THAT(Apply(m * inv, p), IsNearVector(p, kRandomInverse)) << n;
        ASSERT_THAT(Apply(inv * m, p), IsNearVector(p, kRandomInverse)) << n;
    }
    EXPECT_GT(checked, 100);

    VOK4x4Matrix inPlace({0, 0, 2}, {0, 3, 0}, {4, 0, 0}, {1, 2, 3});
    inPlace.GetInvertedMatrix(inPlace);
    EXPECT_THAT(Apply(inPlace, VOKMathPointf(5, 5, 3)),
                IsNearVector(VOKMathVectorf(0, 1, 1), kFloatRoundTrip));
}

TEST(MatrixTest, SingularMatrixInvertsToIdentity) {
    const VOK4x4Matrix singular({1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {5, 5, 5});
    VOK4x4Matrix inv({9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9});
    singular.GetInvertedMatrix(inv);
    const VOKMathPointf p(1, 2, 3);
    EXPECT_THAT(Apply(inv, p), IsSameVector(p));
}
