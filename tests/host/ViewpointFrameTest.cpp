// The viewpoint's derived state: SetEyeAndDirections makes view, up and right an orthonormal
// right-handed frame (keeping one that already is, as given), the model-to-view matrix follows eye
// and directions, and SetEyePosition moves only the eye.
#include <gmock/gmock.h>

#include <cmath>
#include <random>

#include "VOK3DViewpoint.h"
#include "VOKMatchers.h"

namespace {
using voktest::IsNearVector;
using voktest::IsOrthonormalFrame;
using voktest::IsSameVector;
using voktest::kFloatUlpAtOne;
using voktest::Triple;

// Eye coordinates up to 3 through the model-to-view matrix: a few float ulps at 4.
constexpr double kEyeToOrigin = 2e-6;

// The matrix applied to a point: linear part, then translation.
VOKMathVectorf Apply(const VOK4x4Matrix& m, const VOKMathPointf& p) {
    // The product with a direction leaves the translation out, so a point needs it added
    // afterwards.
    VOKMathVectorf t;
    m.GetTranslation(t);
    const VOKMathDirectionf linear = m * VOKMathDirectionf(p.x, p.y, p.z);
    return VOKMathVectorf(linear) + t;
}

TEST(ViewpointFrame, DirectionsBecomeAnOrthonormalRightHandedFrame) {
    // The fixed seed repeats the same samples on each run, so the sample number in a failure
    // message is enough to find the case again.
    std::mt19937 random(21);
    std::uniform_real_distribution<float> component(-3.0f, 3.0f);
    VOK3DViewpoint viewpoint;
    for (int sample = 0; sample < 1000; ++sample) {
        const VOKMathPointf eye(component(random), component(random), component(random));
        const VOKMathDirectionf view(component(random), component(random), component(random));
        const VOKMathDirectionf up(component(random), component(random), component(random));
        viewpoint.SetEyeAndDirections(eye, view, up);
        const VOKMathDirectionf v = viewpoint.GetViewDirection();
        const VOKMathDirectionf u = viewpoint.GetViewUpDirection();
        const VOKMathDirectionf r = viewpoint.GetViewRightDirection();
        // The third axis is -view, not view: right x up points back towards the viewer, so only
        // with the sign turned is the triple right-handed.
        ASSERT_THAT(voktest::FrameOf(r, u, -VOKMathVectorf(v)), IsOrthonormalFrame(kFloatUlpAtOne))
            << "sample " << sample;
        // view along the given view; up on the side of the given up; right = view x up.
        ASSERT_GT(voktest::Dot(Triple::Of(v), Triple::Of(view)), 0.0);
        // Up keeps just the part of the given up that is square to the view. That part shrinks
        // towards nothing as the two come close to parallel, so zero is allowed here, while the
        // view, merely scaled, must stay strictly on its side.
        ASSERT_GE(voktest::Dot(Triple::Of(u), Triple::Of(up)), 0.0);
        // This cross product is taken in float and rounds differently from the stored right, so a
        // small tolerance is needed.
        EXPECT_THAT(r, IsNearVector(VOKMathVectorf(v) ^ VOKMathVectorf(u), 2 * kFloatUlpAtOne));
        // Model to view: right, up and -view go to x, y and z; the eye to the origin.
        const VOK4x4Matrix& m = viewpoint.GetModelToViewMatrix();
        EXPECT_THAT(m * r, IsNearVector(VOKMathVectorf(1, 0, 0), 2 * kFloatUlpAtOne));
        EXPECT_THAT(m * u, IsNearVector(VOKMathVectorf(0, 1, 0), 2 * kFloatUlpAtOne));
        EXPECT_THAT(m * -v, IsNearVector(VOKMathVectorf(0, 0, 1), 2 * kFloatUlpAtOne));
        EXPECT_THAT(Apply(m, eye), IsNearVector(VOKMathVectorf(0, 0, 0), kEyeToOrigin));
        // Not set apart, the projection follows the view.
        EXPECT_THAT(viewpoint.GetProjectionDirection(), IsSameVector(v));
    }
}

TEST(ViewpointFrame, AFrameGivenBackAsReportedStaysBitForBit) {
    std::mt19937 random(22);
    std::uniform_real_distribution<float> component(-3.0f, 3.0f);
    VOK3DViewpoint viewpoint;
    // Scaling a vector that already has unit length can still change its last bit, and only for
    // some values, hence the many samples. Without the exact match, a frame saved and restored
    // over and over could drift.
    for (int sample = 0; sample < 100000; ++sample) {
        const VOKMathPointf eye(component(random), component(random), component(random));
        const VOKMathDirectionf view(component(random), component(random), component(random));
        const VOKMathDirectionf up(component(random), component(random), component(random));
        viewpoint.SetEyeAndDirections(eye, view, up);
        // Taken by value, since the second call sets the very directions they are compared with.
        const VOKMathDirectionf v = viewpoint.GetViewDirection();
        const VOKMathDirectionf u = viewpoint.GetViewUpDirection();
        viewpoint.SetEyeAndDirections(eye, v, u);
        // Stops at the first sample that differs instead of reporting up to 100000 of them.
        ASSERT_THAT(viewpoint.GetViewDirection(), IsSameVector(v)) << "sample " << sample;
        ASSERT_THAT(viewpoint.GetViewUpDirection(), IsSameVector(u)) << "sample " << sample;
    }
}

TEST(ViewpointFrame, AnUnusableViewOrUpKeepsTheDirectionsButSetsTheEye) {
    VOK3DViewpoint viewpoint;
    // The up (0, 1, 0) is not square to this view, so it becomes about (0, 0.707, -0.707), and
    // right is (1, 0, 0). The cases below must leave exactly this frame in place.
    viewpoint.SetEyeAndDirections({1, 2, 3}, {0, -1, -1}, {0, 1, 0});
    const VOKMathDirectionf view = viewpoint.GetViewDirection();
    const VOKMathDirectionf up = viewpoint.GetViewUpDirection();
    const VOKMathDirectionf right = viewpoint.GetViewRightDirection();
    // In the first four cases view x up is zero, so there is no right direction to derive: (0, -2,
    // -2) is twice the view and (0, 3, 3) is -3 times it. An infinite component cannot be scaled
    // to unit length.
    const struct {
        const char* what;
        VOKMathDirectionf view, up;
    } cases[] = {
        {"a null view", {0, 0, 0}, {0, 1, 0}},
        {"an up along the view", {0, -1, -1}, {0, -2, -2}},
        {"an up opposite to the view", {0, -1, -1}, {0, 3, 3}},
        {"a null up", {0, -1, -1}, {0, 0, 0}},
        {"a non-finite view", {INFINITY, 0, 0}, {0, 1, 0}},
    };
    // Each case has its own eye, x running from 10 to 14, so an eye left over from the case before
    // would show.
    float x = 10.0f;
    for (const auto& c : cases) {
        viewpoint.SetEyeAndDirections({x, 0, 0}, c.view, c.up);
        SCOPED_TRACE(c.what);
        EXPECT_THAT(viewpoint.GetViewDirection(), IsSameVector(view));
        EXPECT_THAT(viewpoint.GetViewUpDirection(), IsSameVector(up));
        EXPECT_THAT(viewpoint.GetViewRightDirection(), IsSameVector(right));
        EXPECT_EQ(viewpoint.GetEyePosition().x, x);
        // The matrix must take in the new eye even when the directions are refused; otherwise it
        // would still map the old eye to the origin.
        EXPECT_THAT(Apply(viewpoint.GetModelToViewMatrix(), viewpoint.GetEyePosition()),
                    IsNearVector(VOKMathVectorf(0, 0, 0), voktest::kFloatRoundTrip));
        x += 1.0f;
    }
}

TEST(ViewpointFrame, SettingTheEyeMovesOnlyTheEye) {
    VOK3DViewpoint viewpoint;
    viewpoint.SetEyeAndDirections({1, 2, 3}, {0.3f, -0.2f, -1.0f}, {0.1f, 1.0f, 0.0f});
    // Set apart from the view on purpose: a projection that merely followed the view could not
    // show whether SetEyePosition keeps it.
    viewpoint.SetProjectionDirectionAs({0.2f, -0.1f, -1.0f});
    const VOKMathDirectionf view = viewpoint.GetViewDirection();
    const VOKMathDirectionf up = viewpoint.GetViewUpDirection();
    const VOKMathDirectionf right = viewpoint.GetViewRightDirection();
    const VOKMathDirectionf projection = viewpoint.GetProjectionDirection();
    // A copy, not a reference, because the matrix inside the viewpoint changes with the eye.
    const VOK4x4Matrix before = viewpoint.GetModelToViewMatrix();

    const VOKMathPointf eye(-4, 5, 0.5f);
    viewpoint.SetEyePosition(eye);
    EXPECT_THAT(viewpoint.GetViewDirection(), IsSameVector(view));
    EXPECT_THAT(viewpoint.GetViewUpDirection(), IsSameVector(up));
    EXPECT_THAT(viewpoint.GetViewRightDirection(), IsSameVector(right));
    EXPECT_THAT(viewpoint.GetProjectionDirection(), IsSameVector(projection));
    const VOK4x4Matrix& after = viewpoint.GetModelToViewMatrix();
    // Multiplying the three unit axes reads out the linear part column by column. It has to match
    // exactly, as moving the eye gives no reason to compute the rotation again.
    for (const VOKMathDirectionf& d :
         {VOKMathDirectionf(1, 0, 0), VOKMathDirectionf(0, 1, 0), VOKMathDirectionf(0, 0, 1)}) {
        EXPECT_THAT(after * d, IsSameVector(before * d));
    }
    // The translation, in contrast, has to change: with the old one the new eye would miss the
    // origin.
    EXPECT_THAT(Apply(after, eye), IsNearVector(VOKMathVectorf(0, 0, 0), voktest::kFloatChain));
}
// Right is derived one way, whichever call made it: the cross product, in double, of the view and
// up the getters give, rounded once. The projection that follows the view is the view itself.
TEST(ViewpointFrame, RightAndTheFollowedProjectionAreDerivedOneWayByEverySetter) {
    std::mt19937 random(8);
    std::uniform_real_distribution<float> component(-3.0f, 3.0f);
    VOK3DViewpoint viewpoint;
    // Reads view and up afresh on each call, so the expected right always belongs to the frame in
    // force at that moment.
    auto expectDerived = [&viewpoint](const char* after) {
        const VOKMathDirectionf v = viewpoint.GetViewDirection();
        const VOKMathDirectionf u = viewpoint.GetViewUpDirection();
        // The product of two floats is exact in double, 24 + 24 bits fitting into 53, so little is
        // lost before the final rounding to float. The same formula in float could differ in the
        // last bit and fail the exact comparison.
        const VOKMathDirectionf right(float(double(v.y) * u.z - double(v.z) * u.y),
                                      float(double(v.z) * u.x - double(v.x) * u.z),
                                      float(double(v.x) * u.y - double(v.y) * u.x));
        EXPECT_THAT(viewpoint.GetViewRightDirection(), IsSameVector(right)) << after;
    };
    expectDerived("construction");
    EXPECT_THAT(viewpoint.GetProjectionDirection(), IsSameVector(viewpoint.GetViewDirection()));
    for (int sample = 0; sample < 1000; ++sample) {
        const VOKMathPointf eye(component(random), component(random), component(random));
        const VOKMathDirectionf view(component(random), component(random), component(random));
        const VOKMathDirectionf up(component(random), component(random), component(random));
        viewpoint.SetEyeAndDirections(eye, view, up);
        expectDerived("SetEyeAndDirections");
        // Odd samples take the detour through the other setters, with up serving as a projection
        // unrelated to the view. After the reset they must meet the same check as the even
        // samples.
        if (sample % 2) {
            viewpoint.SetProjectionDirectionAs(up);
            viewpoint.SetEyePosition(VOKMathPointf(1, 2, 3));
            expectDerived("SetProjectionDirectionAs and SetEyePosition");
            viewpoint.ResetProjectionDirection();
        }
        EXPECT_THAT(viewpoint.GetProjectionDirection(), IsSameVector(viewpoint.GetViewDirection()));
        // A failed EXPECT inside the lambda does not end the loop, so this stops after the first
        // bad sample.
        if (HasFailure()) break;
    }
}
}  // namespace
