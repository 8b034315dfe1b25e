/*
 * Checks how the snap manager turns heading, pitch and roll into three directions with FillHPR,
 * and back into angles with ExtractHPR. Quarter turns about one axis at a time pin the sign of
 * each rotation; chosen and random angles then go through both calls and must come back within a
 * float tolerance. The last test wraps single angles with KeepAngleInRange, through the peer
 * class, and looks closely at the edges of the range, since no float equals pi exactly.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <random>

#include "VOKManagerFixture.h"
#include "VOKMatchers.h"
#include "VOKMathConstants.h"

using voktest::IsNearVector;
using voktest::kFloatChain;
using voktest::kFloatRoundTrip;
using voktest::kFloatUlpAtOne;

class VOKImmersiveSnapManagerTestPeer {
public:
    static float Wrap(VOKImmersiveSnapManager& m, float angle) {
        m.KeepAngleInRange(angle);
        return angle;
    }
};

namespace {
const float kPi = float(VOKPI);  // the float nearest pi, above it
const float kHalfPi = float(VOKPI / 2);

struct Frame {
    VOKMathDirectionf d1, d2, d3;
};
}  // namespace

using HeadingPitchRollTest = voktest::ManagerFixture;

TEST_F(HeadingPitchRollTest, SingleAxisRotations) {
    struct Case {
        float h, p, r;
        VOKMathVectorf d1, d2, d3;
    } cases[] = {
        {0, 0, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {kHalfPi, 0, 0, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},  // heading turns y towards -x
        {0, kHalfPi, 0, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // pitch raises y towards +z
        {0, 0, kHalfPi, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},  // roll turns z towards +x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.h << " " << c.p << " " << c.r);
        Frame f;
        Manager().FillHPR(c.h, c.p, c.r, f.d1, f.d2, f.d3);
        // The float kHalfPi is not exactly pi/2, so its cosine is about -4.4e-8, and the zeros in
        // the table can only be met within a tolerance.
        EXPECT_THAT(f.d1, IsNearVector(c.d1, kFloatUlpAtOne));
        EXPECT_THAT(f.d2, IsNearVector(c.d2, kFloatUlpAtOne));
        EXPECT_THAT(f.d3, IsNearVector(c.d3, kFloatUlpAtOne));
    }
}

TEST_F(HeadingPitchRollTest, ExtractGivesTheAnglesBackAndIgnoresD1) {
    // Pitch stays inside a quarter turn either way, so each orientation has one set of angles to
    // give back. The last case has heading and roll beyond a quarter turn: a plain arc tangent
    // would return -2.0 as about 1.14.
    const float cases[][3] = {{0.3f, -1.2f, 0.5f}, {0.3f, 1.2f, 0.5f}, {-2.0f, -0.9f, -2.5f}};
    for (const auto& c : cases) {
        Frame f;
        Manager().FillHPR(c[0], c[1], c[2], f.d1, f.d2, f.d3);
        float h = 9, p = 9, r = 9;
        Manager().ExtractHPR(f.d1, f.d2, f.d3, h, p, r);
        EXPECT_NEAR(h, c[0], kFloatChain);
        EXPECT_NEAR(p, c[1], kFloatChain);
        EXPECT_NEAR(r, c[2], kFloatChain);
        float h2, p2, r2;
        Manager().ExtractHPR(VOKMathDirectionf(123, -4, 0), f.d2, f.d3, h2, p2, r2);
        EXPECT_EQ(h2, h);
        EXPECT_EQ(p2, p);
        EXPECT_EQ(r2, r);
    }
}

TEST_F(HeadingPitchRollTest, RandomOrientationsRoundTripWithinRange) {
    std::mt19937 rng(2024);
    // Rounding near a half turn could bring +pi back as almost -pi, an error of a full turn; the
    // factor keeps samples about 0.0003 rad away from it.
    std::uniform_real_distribution<float> around(-kPi * 0.9999f, kPi * 0.9999f);
    // At a pitch of a quarter turn heading and roll turn about the same axis and cannot be told
    // apart, so samples stay about 0.0016 rad short of it.
    std::uniform_real_distribution<float> tilt(-kHalfPi * 0.999f, kHalfPi * 0.999f);
    double worstAngle = 0, worstDirection = 0;
    for (int n = 0; n < 20000; ++n) {
        const float h = around(rng), p = tilt(rng), r = around(rng);
        Frame f, back;
        Manager().FillHPR(h, p, r, f.d1, f.d2, f.d3);
        float eh, ep, er;
        Manager().ExtractHPR(f.d1, f.d2, f.d3, eh, ep, er);
        // This must come before the fmax calls: fmax drops a NaN, while a NaN angle fails these
        // comparisons.
        ASSERT_TRUE(eh > -VOKPI && eh <= VOKPI && er > -VOKPI && er <= VOKPI) << n;
        ASSERT_TRUE(ep >= -VOKPI / 2 && ep <= VOKPI / 2) << n;
        worstAngle = std::fmax(worstAngle, std::fabs(double(eh) - h));
        worstAngle = std::fmax(worstAngle, std::fabs(double(ep) - p));
        worstAngle = std::fmax(worstAngle, std::fabs(double(er) - r));
        Manager().FillHPR(eh, ep, er, back.d1, back.d2, back.d3);
        const VOKMathVectorf errors[3] = {VOKMathVectorf(f.d1) - VOKMathVectorf(back.d1),
                                          VOKMathVectorf(f.d2) - VOKMathVectorf(back.d2),
                                          VOKMathVectorf(f.d3) - VOKMathVectorf(back.d3)};
        for (const VOKMathVectorf& d : errors) {
            worstDirection = std::fmax(worstDirection, std::sqrt(double(d * d)));
        }
        ASSERT_LT(worstAngle, kFloatRoundTrip)
            << "at sample " << n << ": " << h << " " << p << " " << r;
    }
    RecordProperty("worst_angle_error", std::to_string(worstAngle));
    RecordProperty("worst_direction_error", std::to_string(worstDirection));
    std::printf("worst angle error %.3g rad, worst direction error %.3g\n", worstAngle,
                worstDirection);
    EXPECT_LT(worstDirection, kFloatRoundTrip);
}

TEST_F(HeadingPitchRollTest, KeepAngleInRangeWrapsByAtMostTenTurns) {
    VOKImmersiveSnapManager& m = Manager();
    for (float same : {0.0f, kHalfPi, -kHalfPi, 3.0f})
        EXPECT_EQ(VOKImmersiveSnapManagerTestPeer::Wrap(m, same), same);
    EXPECT_EQ(VOKImmersiveSnapManagerTestPeer::Wrap(m, 7), float(7 - VOK2PI));
    EXPECT_EQ(VOKImmersiveSnapManagerTestPeer::Wrap(m, -7), float(-7 + VOK2PI));
    // The float nearest pi lies above pi: it goes to the float just above -pi, and back.
    const float wrappedPi = VOKImmersiveSnapManagerTestPeer::Wrap(m, kPi);
    EXPECT_GT(wrappedPi, -VOKPI);
    // Worked through: 3.14159274 - 2 pi is about -3.14159257, which rounds to the float
    // -3.14159250, and the next float down, -3.14159274, is already below -pi.
    EXPECT_EQ(std::nextafter(wrappedPi, -4.0f) < -VOKPI, true);
    const float wrappedMinusPi = VOKImmersiveSnapManagerTestPeer::Wrap(m, -kPi);
    EXPECT_LE(wrappedMinusPi, VOKPI);
    EXPECT_GT(std::nextafter(wrappedMinusPi, 4.0f), VOKPI);
    // 100 needs sixteen turns: ten are made, each rounded to float, and it stays above pi.
    float expected = 100;
    // Ten steps with a rounding each can differ from one subtraction of 20 pi, so the expected
    // value repeats the steps. It ends near 37.17.
    for (int n = 0; n < 10; ++n) expected = float(double(expected) - VOK2PI);
    EXPECT_EQ(VOKImmersiveSnapManagerTestPeer::Wrap(m, 100), expected);
    EXPECT_GT(expected, VOKPI);
    // 65 needs exactly ten turns: nine leave about 8.45 and the tenth about 2.17.
    const float sixtyFive = VOKImmersiveSnapManagerTestPeer::Wrap(m, 65);
    EXPECT_TRUE(sixtyFive > -VOKPI && sixtyFive <= VOKPI);
    EXPECT_TRUE(std::isnan(
        VOKImmersiveSnapManagerTestPeer::Wrap(m, std::numeric_limits<float>::quiet_NaN())));
}
