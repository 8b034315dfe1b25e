// VOKMathVector::GetAngleTo: signed by the reference, 0 for a null vector, exact against a
// long-double reference, and never NaN from finite input whatever the lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "VOKMathConstants.h"
#include "VOKMathVector.h"

namespace {
// The angle of a table case against its exact value: about two double ulps at pi.
constexpr double kTableCase = 1e-15;
// Against the long-double reference: about two double ulps at 1, for each unit of the angle.
constexpr double kReferencePerRadian = 4e-16;
// The same angle from vectors of any length: about twenty double ulps at pi.
constexpr double kAnyLength = 1e-14;
// What an x87 build may hold above the double nearest pi, relative to pi.
constexpr double kExcessPrecision = 1e-15;

struct AngleCase {
    const char* what;
    VOKMathVector from, to, reference;
    double expected;
};

TEST(AngleTo, AnswersTheTableOfCases) {
    const VOKMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1), null(0, 0, 0);
    const AngleCase cases[] = {
        {"a quarter turn about the reference", x, y, z, VOKPI / 2},
        {"the same turn against the reference", x, y, VOKMathVector(0, 0, -1), -VOKPI / 2},
        {"the reference in the plane: positive", x, y, x, VOKPI / 2},
        {"a null reference: positive", x, y, null, VOKPI / 2},
        {"parallel", x, VOKMathVector(3, 0, 0), z, 0.0},
        {"opposite", x, VOKMathVector(-2, 0, 0), z, VOKPI},
        {"an eighth turn", x, VOKMathVector(5, 5, 0), z, VOKPI / 4},
        {"from a null vector", null, y, z, 0.0},
        {"to a null vector", x, null, z, 0.0},
        {"both null", null, null, z, 0.0},
    };
    for (const AngleCase& c : cases) {
        EXPECT_NEAR(c.from.GetAngleTo(c.to, c.reference), c.expected, kTableCase) << c.what;
    }
}

VOKMathVector Scaled(const VOKMathVector& v, double s) {
    return {v.x * s, v.y * s, v.z * s};
}

long double ExactAngle(const VOKMathVector& a, const VOKMathVector& b) {
    using Real = long double;
    const Real cx = Real(a.y) * b.z - Real(a.z) * b.y;
    const Real cy = Real(a.z) * b.x - Real(a.x) * b.z;
    const Real cz = Real(a.x) * b.y - Real(a.y) * b.x;
    const Real dot = Real(a.x) * b.x + Real(a.y) * b.y + Real(a.z) * b.z;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot);
}

TEST(AngleTo, AgreesWithALongDoubleReference) {
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> component(-1.0, 1.0);
    for (int sample = 0; sample < 10000; ++sample) {
        const VOKMathVector a(component(random), component(random), component(random));
        const VOKMathVector b(component(random), component(random), component(random));
        const VOKMathVector reference(component(random), component(random), component(random));
        const double ours = a.GetAngleTo(b, reference);
        const double exact = double(ExactAngle(a, b));
        ASSERT_NEAR(std::fabs(ours), exact, kReferencePerRadian * (1.0 + exact))
            << "sample " << sample;
    }
}

TEST(AngleTo, LengthsChangeNoAngle) {
    const double scales[] = {1.0, 1e-300, 1e300, 0x1p-1000, std::numeric_limits<double>::max() / 2};
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> component(0.01, 1.0);
    std::bernoulli_distribution negative(0.5);
    auto draw = [&] { return negative(random) ? -component(random) : component(random); };
    for (int sample = 0; sample < 2000; ++sample) {
        const VOKMathVector a(draw(), draw(), draw()), b(draw(), draw(), draw());
        const VOKMathVector reference(draw(), draw(), draw());
        const double unscaled = a.GetAngleTo(b, reference);
        for (const double sa : scales) {
            for (const double sb : scales) {
                const double angle = Scaled(a, sa).GetAngleTo(Scaled(b, sb), Scaled(reference, sb));
                ASSERT_NEAR(angle, unscaled, kAnyLength)
                    << "sample " << sample << ", scales " << sa << " and " << sb;
            }
        }
    }
}

TEST(AngleTo, FiniteInputNeverGivesNaN) {
    const double extremes[] = {0.0,
                               std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::min(),
                               1.0,
                               -1.0,
                               std::numeric_limits<double>::max(),
                               -std::numeric_limits<double>::max()};
    std::mt19937 random(9);
    std::uniform_int_distribution<int> pick(0, 7);
    for (int sample = 0; sample < 20000; ++sample) {
        double c[9];
        for (double& x : c) x = extremes[pick(random)];
        const double angle =
            VOKMathVector(c[0], c[1], c[2])
                .GetAngleTo(VOKMathVector(c[3], c[4], c[5]), VOKMathVector(c[6], c[7], c[8]));
        ASSERT_FALSE(std::isnan(angle)) << "sample " << sample;
        // An x87 build may hold the result of atan2 with excess precision, a hair above the
        // double nearest pi.
        ASSERT_LE(std::fabs(angle), VOKPI * (1 + kExcessPrecision));
    }
}
}  // namespace
