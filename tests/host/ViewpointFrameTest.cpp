// The viewpoint's derived state: SetEyeAndDirections makes view, up and right an orthonormal
// right-handed frame, the model-to-view matrix follows eye and directions, and SetEyePosition
// moves only the eye.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "VOK3DViewpoint.h"

namespace {
double Dot(const VOKMathVectorf& a, const VOKMathVectorf& b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}
double Length(const VOKMathVectorf& v) {
    return std::sqrt(Dot(v, v));
}

void ExpectSameDirection(const VOKMathDirectionf& a, const VOKMathDirectionf& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

void ExpectNear(const VOKMathVectorf& a, const VOKMathVectorf& b, double tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The matrix applied to a point: linear part, then translation.
VOKMathVectorf Apply(const VOK4x4Matrix& m, const VOKMathPointf& p) {
    VOKMathVectorf t;
    m.GetTranslation(t);
    const VOKMathDirectionf linear = m * VOKMathDirectionf(p.x, p.y, p.z);
    return VOKMathVectorf(linear) + t;
}

TEST(ViewpointFrame, DirectionsBecomeAnOrthonormalRightHandedFrame) {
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
        ASSERT_NEAR(Length(v), 1.0, 1.2e-7) << "sample " << sample;
        ASSERT_NEAR(Length(u), 1.0, 1.2e-7);
        ASSERT_NEAR(Length(r), 1.0, 1.2e-7);
        ASSERT_NEAR(Dot(v, u), 0.0, 1.2e-7);
        ASSERT_NEAR(Dot(r, v), 0.0, 1.2e-7);
        ASSERT_NEAR(Dot(r, u), 0.0, 1.2e-7);
        // view along the given view; up on the side of the given up; right = view x up.
        ASSERT_GT(Dot(v, view), 0.0);
        ASSERT_GE(Dot(u, up), 0.0);
        ExpectNear(r, VOKMathVectorf(v) ^ VOKMathVectorf(u), 2.4e-7);
        // Model to view: right, up and -view go to x, y and z; the eye to the origin.
        const VOK4x4Matrix& m = viewpoint.GetModelToViewMatrix();
        ExpectNear(m * r, {1, 0, 0}, 2.4e-7);
        ExpectNear(m * u, {0, 1, 0}, 2.4e-7);
        ExpectNear(m * -v, {0, 0, 1}, 2.4e-7);
        ExpectNear(Apply(m, eye), {0, 0, 0}, 2e-6);
        // Not set apart, the projection follows the view.
        ExpectSameDirection(viewpoint.GetProjectionDirection(), v);
    }
}

TEST(ViewpointFrame, AnUnusableViewOrUpKeepsTheDirectionsButSetsTheEye) {
    VOK3DViewpoint viewpoint;
    viewpoint.SetEyeAndDirections({1, 2, 3}, {0, -1, -1}, {0, 1, 0});
    const VOKMathDirectionf view = viewpoint.GetViewDirection();
    const VOKMathDirectionf up = viewpoint.GetViewUpDirection();
    const VOKMathDirectionf right = viewpoint.GetViewRightDirection();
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
    float x = 10.0f;
    for (const auto& c : cases) {
        viewpoint.SetEyeAndDirections({x, 0, 0}, c.view, c.up);
        SCOPED_TRACE(c.what);
        ExpectSameDirection(viewpoint.GetViewDirection(), view);
        ExpectSameDirection(viewpoint.GetViewUpDirection(), up);
        ExpectSameDirection(viewpoint.GetViewRightDirection(), right);
        EXPECT_EQ(viewpoint.GetEyePosition().x, x);
        ExpectNear(Apply(viewpoint.GetModelToViewMatrix(), viewpoint.GetEyePosition()), {0, 0, 0},
                   1e-5);
        x += 1.0f;
    }
}

TEST(ViewpointFrame, SettingTheEyeMovesOnlyTheEye) {
    VOK3DViewpoint viewpoint;
    viewpoint.SetEyeAndDirections({1, 2, 3}, {0.3f, -0.2f, -1.0f}, {0.1f, 1.0f, 0.0f});
    viewpoint.SetProjectionDirectionAs({0.2f, -0.1f, -1.0f});
    const VOKMathDirectionf view = viewpoint.GetViewDirection();
    const VOKMathDirectionf up = viewpoint.GetViewUpDirection();
    const VOKMathDirectionf right = viewpoint.GetViewRightDirection();
    const VOKMathDirectionf projection = viewpoint.GetProjectionDirection();
    const VOK4x4Matrix before = viewpoint.GetModelToViewMatrix();

    const VOKMathPointf eye(-4, 5, 0.5f);
    viewpoint.SetEyePosition(eye);
    ExpectSameDirection(viewpoint.GetViewDirection(), view);
    ExpectSameDirection(viewpoint.GetViewUpDirection(), up);
    ExpectSameDirection(viewpoint.GetViewRightDirection(), right);
    ExpectSameDirection(viewpoint.GetProjectionDirection(), projection);
    const VOK4x4Matrix& after = viewpoint.GetModelToViewMatrix();
    for (const VOKMathDirectionf& d :
         {VOKMathDirectionf(1, 0, 0), VOKMathDirectionf(0, 1, 0), VOKMathDirectionf(0, 0, 1)}) {
        ExpectSameDirection(after * d, before * d);
    }
    ExpectNear(Apply(after, eye), {0, 0, 0}, 1e-6);
}
}  // namespace
