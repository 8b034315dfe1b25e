#include <gtest/gtest.h>

#include "VOK3DViewer.h"
#include "VOKTestSupport.h"
#include "VOKViewerTracking.h"

using voktest::Near;

namespace {
// right, up and -view: orthonormal and right-handed.
void ExpectFrame(VOK3DViewpoint& v) {
    const VOKMathVectorf r = v.GetViewRightDirection(), u = v.GetViewUpDirection(),
                         b = -VOKMathVectorf(v.GetViewDirection());
    EXPECT_NEAR(r * r, 1, 1e-6);
    EXPECT_NEAR(u * u, 1, 1e-6);
    EXPECT_NEAR(b * b, 1, 1e-6);
    EXPECT_NEAR(r * u, 0, 1e-6);
    EXPECT_NEAR(u * b, 0, 1e-6);
    EXPECT_TRUE(Near(r ^ u, b, 1e-6));
}
}  // namespace

TEST(ViewpointTest, DefaultsFormARightHandedFrame) {
    VOK3DViewpoint v;
    EXPECT_TRUE(voktest::Same(v.GetViewDirection(), VOKMathVectorf(0, 0, -1)));
    EXPECT_TRUE(voktest::Same(v.GetViewUpDirection(), VOKMathVectorf(0, 1, 0)));
    EXPECT_TRUE(voktest::Same(v.GetViewRightDirection(), VOKMathVectorf(1, 0, 0)));
    EXPECT_TRUE(voktest::Same(v.GetProjectionDirection(), v.GetViewDirection()));
    EXPECT_EQ(v.GetFocusDistance(), 1.0f);
    ExpectFrame(v);
}

TEST(ViewpointTest, SetEyeAndDirectionsNormalisesAndKeepsDirectionsOnBadInput) {
    VOK3DViewpoint v;
    v.SetEyeAndDirections({1, 2, 3}, {0, 5, 0}, {0, 1, 2});
    EXPECT_TRUE(Near(v.GetViewDirection(), VOKMathVectorf(0, 1, 0)));
    EXPECT_TRUE(Near(v.GetViewUpDirection(), VOKMathVectorf(0, 0, 1)));
    EXPECT_TRUE(Near(v.GetViewRightDirection(), VOKMathVectorf(1, 0, 0)));
    ExpectFrame(v);

    v.SetEyeAndDirections({4, 4, 4}, {0, 0, 0}, {0, 0, 1});  // null view
    v.SetEyeAndDirections({5, 5, 5}, {0, 0, 2}, {0, 0, 1});  // up parallel to view
    EXPECT_TRUE(voktest::Same(v.GetEyePosition(), VOKMathVectorf(5, 5, 5)));
    EXPECT_TRUE(Near(v.GetViewDirection(), VOKMathVectorf(0, 1, 0)));
    EXPECT_TRUE(Near(v.GetViewUpDirection(), VOKMathVectorf(0, 0, 1)));
}

TEST(ViewpointTest, ProjectionFollowsTheViewUntilSetApart) {
    VOK3DViewpoint v;
    v.SetProjectionDirectionAs({0, 3, -4});
    EXPECT_TRUE(Near(v.GetProjectionDirection(), VOKMathVectorf(0, 0.6f, -0.8f)));
    v.SetEyeAndDirections({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(Near(v.GetProjectionDirection(), VOKMathVectorf(0, 0.6f, -0.8f)));
    v.ResetProjectionDirection();
    EXPECT_TRUE(Near(v.GetProjectionDirection(), VOKMathVectorf(1, 0, 0)));
    v.SetEyeAndDirections({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    EXPECT_TRUE(Near(v.GetProjectionDirection(), VOKMathVectorf(0, 0, 1)));
}

TEST(ViewpointTest, ModelToViewTakesTheViewFrameToTheAxes) {
    VOK3DViewpoint v;
    v.SetEyeAndDirections({1, 2, 3}, {1, 0, 0}, {0, 0, 1});
    const VOK4x4Matrix& m = v.GetModelToViewMatrix();
    EXPECT_TRUE(Near(m * v.GetViewRightDirection(), VOKMathVectorf(1, 0, 0)));
    EXPECT_TRUE(Near(m * v.GetViewUpDirection(), VOKMathVectorf(0, 1, 0)));
    EXPECT_TRUE(Near(m * v.GetViewDirection(), VOKMathVectorf(0, 0, -1)));
    // The eye goes to the origin.
    VOKMathVectorf t;
    m.GetTranslation(t);
    const VOKMathDirectionf eye = m * VOKMathDirectionf(1, 2, 3);
    EXPECT_TRUE(Near(VOKMathVectorf(eye) + t, VOKMathVectorf(0, 0, 0)));
}

TEST(ViewerTest, MainViewpointAndTrackingSource) {
    VOK3DViewer viewer;
    VOK3DViewpoint mine;
    EXPECT_NE(&viewer.GetMain3DViewpoint(), &mine);
    viewer.SetMain3DViewpoint(&mine);
    EXPECT_EQ(&viewer.GetMain3DViewpoint(), &mine);
    viewer.SetMain3DViewpoint(nullptr);
    EXPECT_NE(&viewer.GetMain3DViewpoint(), &mine);

    VOK4x4Matrix head({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 2, 3});
    VOK4x4Matrix out({9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9});
    float scale = -7;
    EXPECT_NE(GetTrackingHeadMatrixInModel(nullptr, out, scale), S_OK);
    EXPECT_EQ(viewer.IsViewpointTracking(), nullptr);
    EXPECT_NE(GetTrackingHeadMatrixInModel(&viewer, out, scale), S_OK);
    EXPECT_EQ(scale, -7);

    VOKViewerTracking tracking;
    tracking.SetHeadMatrixInModel(head, 2.5f);
    viewer.SetViewpointTracking(&tracking);
    tracking.SetHeadStatus(E_INVALIDARG);
    EXPECT_EQ(GetTrackingHeadMatrixInModel(&viewer, out, scale), E_INVALIDARG);
    tracking.SetHeadStatus(1);
    EXPECT_EQ(GetTrackingHeadMatrixInModel(&viewer, out, scale), E_FAIL);
    VOKMathVectorf t;
    out.GetTranslation(t);
    EXPECT_TRUE(voktest::Same(t, VOKMathVectorf(9, 9, 9)));
    EXPECT_EQ(scale, -7);
    tracking.SetHeadStatus(0);
    EXPECT_EQ(GetTrackingHeadMatrixInModel(&viewer, out, scale), S_OK);
    out.GetTranslation(t);
    EXPECT_TRUE(voktest::Same(t, VOKMathVectorf(1, 2, 3)));
    EXPECT_EQ(scale, 2.5f);
}
