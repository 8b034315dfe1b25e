// The affine matrix's arithmetic: the 3x4 inverse checked against a general 4x4 inverse, products
// rounded once from the exact result, and the singular cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "VOK4x4Matrix.h"

namespace {
using Real = long double;

// The inverse's entries against the general inverse: a few float ulps, the linear entries being
// below 0.5 (2.5 ulps at 0.5) and the translations below 64 (2.6 ulps at 64).
constexpr double kLinearEntry = 1.5e-7;
constexpr double kTranslationEntry = 2e-5;
// The general inverse keeps the last row 0 0 0 1 within long-double rounding.
constexpr double kExactLastRow = 1e-15;

// The 16 entries, row-major, of the 4x4 matrix with last row 0 0 0 1.
struct Full {
    // Indexed row first, then column; column 3 holds the translation, so the matrix acts on column
    // vectors.
    Real m[4][4];
};

// Widens a matrix to long double without loss, so that later differences come from the arithmetic
// under test and not from this conversion.
Full ToFull(const VOK4x4Matrix& matrix) {
    VOKMathDirectionf i, j, k;
    VOKMathPointf t;
    matrix.GetComponents(i, j, k, t);
    // The three axes and the translation are the columns of the matrix, so the copy below swaps
    // the indices to reach row-major order.
    const Real columns[4][3] = {{i.x, i.y, i.z}, {j.x, j.y, j.z}, {k.x, k.y, k.z}, {t.x, t.y, t.z}};
    Full f{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) f.m[r][c] = columns[c][r];
    f.m[3][3] = 1;
    return f;
}

// General inverse of a 4x4 matrix by Gauss-Jordan elimination with partial pivoting.
Full GeneralInverse(Full a) {
    // Starts as the identity and receives every row operation applied to a. Once those operations
    // have turned a into the identity, inv holds the inverse. The argument is taken by value
    // because the elimination destroys it.
    Full inv{};
    for (int n = 0; n < 4; ++n) inv.m[n][n] = 1;
    for (int col = 0; col < 4; ++col) {
        // Picks the row at or below the diagonal with the largest absolute entry in this column,
        // which avoids dividing by zero when the diagonal entry is zero and keeps rounding small.
        // There is no test for a singular input, so the caller must pass a regular matrix.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a.m[r][col]) > std::fabs(a.m[pivot][col])) pivot = r;
        for (int c = 0; c < 4; ++c) {
            std::swap(a.m[col][c], a.m[pivot][c]);
            std::swap(inv.m[col][c], inv.m[pivot][c]);
        }
        // Copied first because the loop below overwrites the pivot itself: at c == col it becomes
        // 1, and later columns would then be divided by 1.
        const Real p = a.m[col][col];
        for (int c = 0; c < 4; ++c) a.m[col][c] /= p, inv.m[col][c] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            // Also a copy, since the subtraction turns a.m[r][col] into zero partway through the
            // row.
            const Real f = a.m[r][col];
            for (int c = 0; c < 4; ++c)
                a.m[r][c] -= f * a.m[col][c], inv.m[r][c] -= f * inv.m[col][c];
        }
    }
    return inv;
}

// A regular affine matrix: entries in [-2, 2] with a dominant diagonal (so the condition stays
// modest) and a translation in [-100, 100].
VOK4x4Matrix RandomAffine(std::mt19937& random) {
    std::uniform_real_distribution<float> entry(-2.0f, 2.0f);
    std::uniform_real_distribution<float> shift(-100.0f, 100.0f);
    float e[9];
    for (float& x : e) x = entry(random);
    // Moves the first two diagonal entries into [3, 7] and the third into [-7, -3], while the
    // others stay within 2 of zero.
    e[0] += 5.0f, e[4] += 5.0f, e[8] -= 5.0f;
    // Elements of a braced list are evaluated from left to right, so the three shifts are drawn in
    // a fixed order.
    return VOK4x4Matrix({e[0], e[1], e[2]}, {e[3], e[4], e[5]}, {e[6], e[7], e[8]},
                        {shift(random), shift(random), shift(random)});
}

// Compares exactly, without a tolerance: a NaN entry fails, and a negative zero counts as zero.
// The last row matches in any case, because ToFull fills it in.
bool IsIdentity(const VOK4x4Matrix& m) {
    const Full f = ToFull(m);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (f.m[r][c] != (r == c ? 1 : 0)) return false;
    return true;
}

TEST(MatrixArithmetic, InverseAgreesWithTheGeneralInverseWithinFloatRounding) {
    std::mt19937 random(7);
    for (int sample = 0; sample < 2000; ++sample) {
        const VOK4x4Matrix m = RandomAffine(random);
        VOK4x4Matrix inverse;
        m.GetInvertedMatrix(inverse);
        const Full ours = ToFull(inverse);
        const Full exact = GeneralInverse(ToFull(m));
        // Checks the reference before relying on it: a last row that strays from 0 0 0 1 would
        // mean the elimination had lost accuracy.
        for (int c = 0; c < 4; ++c)
            ASSERT_NEAR(double(exact.m[3][c]), c == 3 ? 1.0 : 0.0, kExactLastRow);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                const double tolerance = c == 3 ? kTranslationEntry : kLinearEntry;
                ASSERT_NEAR(double(ours.m[r][c]), double(exact.m[r][c]), tolerance)
                    << "sample " << sample << ", row " << r << ", column " << c;
            }
        }
    }
}

TEST(MatrixArithmetic, InverseOfAnExactlyInvertibleMatrixIsExact) {
    // The diagonal holds powers of two, so the reciprocals are exact and EXPECT_EQ is justified.
    // The translation becomes -(1 * 0.5), -(2 * 0.25) and -(3 * 2), that is -0.5, -0.5 and -6.
    const VOK4x4Matrix m({2, 0, 0}, {0, 4, 0}, {0, 0, 0.5f}, {1, 2, 3});
    VOK4x4Matrix inverse;
    m.GetInvertedMatrix(inverse);
    VOKMathDirectionf i, j, k;
    VOKMathPointf t;
    inverse.GetComponents(i, j, k, t);
    EXPECT_EQ(i.x, 0.5f);
    EXPECT_EQ(j.y, 0.25f);
    EXPECT_EQ(k.z, 2.0f);
    EXPECT_EQ(t.x, -0.5f);
    EXPECT_EQ(t.y, -0.5f);
    EXPECT_EQ(t.z, -6.0f);
    EXPECT_EQ(i.y, 0.0f);
    EXPECT_EQ(k.x, 0.0f);
}

TEST(MatrixArithmetic, InverseMayBeWrittenIntoTheMatrixItself) {
    std::mt19937 random(11);
    const VOK4x4Matrix m = RandomAffine(random);
    VOK4x4Matrix apart;
    m.GetInvertedMatrix(apart);
    VOK4x4Matrix inPlace = m;
    // Source and destination are the same object, so an inverse that stored entries before it had
    // finished reading them would differ from the one written apart.
    inPlace.GetInvertedMatrix(inPlace);
    const Full a = ToFull(apart), b = ToFull(inPlace);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(a.m[r][c], b.m[r][c]);
}

TEST(MatrixArithmetic, SingularOrNonFiniteMatricesInvertToTheIdentity) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const VOK4x4Matrix cases[] = {
        VOK4x4Matrix({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 2, 3}),
        VOK4x4Matrix({1, 2, 3}, {1, 2, 3}, {0, 0, 1}, {0, 0, 0}),  // two equal axes
        VOK4x4Matrix({1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 0}),  // an axis in the plane of two
        VOK4x4Matrix({inf, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}),
        VOK4x4Matrix({nan, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}),
    };
    for (const VOK4x4Matrix& m : cases) {
        // Filled with nines so that a call that left the output untouched would fail the identity
        // check.
        VOK4x4Matrix inverse({9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9});
        m.GetInvertedMatrix(inverse);
        EXPECT_TRUE(IsIdentity(inverse));
    }
}

TEST(MatrixArithmetic, ProductAppliesTheLeftFactorFirst) {
    const VOK4x4Matrix shift({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    // Sends x to y and y to -x.
    const VOK4x4Matrix quarterTurn({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0});  // about z
    VOKMathVectorf t;
    (shift * quarterTurn).GetTranslation(t);  // the origin shifted to x, then turned to y
    EXPECT_EQ(t.x, 0.0f);
    EXPECT_EQ(t.y, 1.0f);
    (quarterTurn * shift).GetTranslation(t);  // turned (stays), then shifted
    EXPECT_EQ(t.x, 1.0f);
    EXPECT_EQ(t.y, 0.0f);
}

TEST(MatrixArithmetic, ProductEntriesAreTheExactProductRoundedOnce) {
    std::mt19937 random(13);
    for (int sample = 0; sample < 1000; ++sample) {
        const VOK4x4Matrix a = RandomAffine(random), b = RandomAffine(random);
        const Full fa = ToFull(a), fb = ToFull(b);
        const Full ours = ToFull(a * b);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                Real exact = 0;  // (b . a), row r, column c
                // With column vectors the factor applied first stands on the right, so a * b
                // corresponds to the ordinary product of fb and fa. The term k = 3 adds b's
                // translation in column 3 only, as fa's last row is 0 0 0 1.
                for (int k = 0; k < 4; ++k) exact += fb.m[r][k] * fa.m[k][c];
                // The sum is narrowed to float once and widened again for the comparison. Rounding
                // each partial sum to float could change the last bit, which this equality would
                // reject.
                ASSERT_EQ(ours.m[r][c], Real(float(exact)))
                    << "sample " << sample << ", row " << r << ", column " << c;
            }
        }
    }
}

TEST(MatrixArithmetic, DirectionProductUsesTheLinearPartOnlyRoundedOnce) {
    std::mt19937 random(17);
    for (int sample = 0; sample < 1000; ++sample) {
        const VOK4x4Matrix m = RandomAffine(random);
        const Full f = ToFull(m);
        std::uniform_real_distribution<float> component(-1.0f, 1.0f);
        // The order in which constructor arguments are evaluated is unspecified, so compilers may
        // assign the three draws to different components. The check holds for any assignment.
        const VOKMathDirectionf d(component(random), component(random), component(random));
        const VOKMathDirectionf ours = m * d;
        const Real in[3] = {d.x, d.y, d.z};
        const float out[3] = {ours.x, ours.y, ours.z};
        for (int r = 0; r < 3; ++r) {
            // Column 3 is left out: a translation of up to 100 leaking into the result would swamp
            // these small sums.
            const Real exact = f.m[r][0] * in[0] + f.m[r][1] * in[1] + f.m[r][2] * in[2];
            ASSERT_EQ(out[r], float(exact)) << "sample " << sample << ", row " << r;
        }
    }
}
}  // namespace
