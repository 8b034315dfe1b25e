/*
 * Checks the viewpoint's directions and model-to-view matrix on small cases that can be worked by
 * hand, then how a viewer hands out its main viewpoint and its tracked head matrix. The viewpoint
 * tests set an eye, a view and an up, and read back the frame made from them. The viewer test runs
 * in stages on one viewer, and each stage relies on what the one before left in the output
 * variables.
 */
#include <gmock/gmock.h>

#include "VOK3DViewer.h"
#include "VOKMatchers.h"
#include "VOKViewerTracking.h"

using voktest::IsNearVector;
using voktest::IsSameVector;
using voktest::kFloatChain;
using voktest::kFloatRoundTrip;

namespace {
// right, up and -view: orthonormal and right-handed, right x up giving -view.
void ExpectFrame(VOK3DViewpoint& v) {
    const voktest::Frame frame = voktest::FrameOf(v);
    EXPECT_THAT(frame, voktest::IsOrthonormalFrame(kFloatChain));
    EXPECT_THAT(frame.x ^ frame.y, IsNearVector(frame.z, kFloatChain));
}
}  // namespace

TEST(ViewpointTest, DefaultsFormARightHandedFrame) {
    VOK3DViewpoint v;
    EXPECT_THAT(v.GetViewDirection(), IsSameVector(VOKMathVectorf(0, 0, -1)));
    EXPECT_THAT(v.GetViewUpDirection(), IsSameVector(VOKMathVectorf(0, 1, 0)));
    EXPECT_THAT(v.GetViewRightDirection(), IsSameVector(VOKMathVectorf(1, 0, 0)));
    EXPECT_THAT(v.GetProjectionDirection(), IsSameVector(v.GetViewDirection()));
    EXPECT_EQ(v.GetFocusDistance(), 1.0f);
    ExpectFrame(v);
}

TEST(ViewpointTest, SetEyeAndDirectionsNormalisesAndKeepsDirectionsOnBadInput) {
    VOK3DViewpoint v;
    // The view is scaled to (0, 1, 0). The up loses its part along the view, (0, 1, 0), which
    // leaves (0, 0, 2) and so (0, 0, 1). Right is view x up, (1, 0, 0).
    v.SetEyeAndDirections({1, 2, 3}, {0, 5, 0}, {0, 1, 2});
    EXPECT_THAT(v.GetViewDirection(), IsNearVector(VOKMathVectorf(0, 1, 0), kFloatRoundTrip));
    EXPECT_THAT(v.GetViewUpDirection(), IsNearVector(VOKMathVectorf(0, 0, 1), kFloatRoundTrip));
    EXPECT_THAT(v.GetViewRightDirection(), IsNearVector(VOKMathVectorf(1, 0, 0), kFloatRoundTrip));
    ExpectFrame(v);

    v.SetEyeAndDirections({4, 4, 4}, {0, 0, 0}, {0, 0, 1});  // null view
    // Both calls have unusable directions, yet the eye still moves, so the checks below find the
    // second eye with the first frame.
    v.SetEyeAndDirections({5, 5, 5}, {0, 0, 2}, {0, 0, 1});  // up parallel to view
    EXPECT_THAT(v.GetEyePosition(), IsSameVector(VOKMathVectorf(5, 5, 5)));
    EXPECT_THAT(v.GetViewDirection(), IsNearVector(VOKMathVectorf(0, 1, 0), kFloatRoundTrip));
    EXPECT_THAT(v.GetViewUpDirection(), IsNearVector(VOKMathVectorf(0, 0, 1), kFloatRoundTrip));
}

TEST(ViewpointTest, ProjectionFollowsTheViewUntilSetApart) {
    VOK3DViewpoint v;
    // The length is 5, so the direction is kept as (0, 0.6, -0.8), and a new view does not touch
    // it.
    v.SetProjectionDirectionAs({0, 3, -4});
    EXPECT_THAT(v.GetProjectionDirection(),
                IsNearVector(VOKMathVectorf(0, 0.6f, -0.8f), kFloatRoundTrip));
    v.SetEyeAndDirections({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_THAT(v.GetProjectionDirection(),
                IsNearVector(VOKMathVectorf(0, 0.6f, -0.8f), kFloatRoundTrip));
    // The reset takes up the current view at once and also restores the following, which the next
    // change of view shows.
    v.ResetProjectionDirection();
    EXPECT_THAT(v.GetProjectionDirection(), IsNearVector(VOKMathVectorf(1, 0, 0), kFloatRoundTrip));
    v.SetEyeAndDirections({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    EXPECT_THAT(v.GetProjectionDirection(), IsNearVector(VOKMathVectorf(0, 0, 1), kFloatRoundTrip));
}

TEST(ViewpointTest, ModelToViewTakesTheViewFrameToTheAxes) {
    VOK3DViewpoint v;
    // Right is (1, 0, 0) x (0, 0, 1) = (0, -1, 0), so no axis of this frame maps to itself.
    v.SetEyeAndDirections({1, 2, 3}, {1, 0, 0}, {0, 0, 1});
    const VOK4x4Matrix& m = v.GetModelToViewMatrix();
    EXPECT_THAT(m * v.GetViewRightDirection(),
                IsNearVector(VOKMathVectorf(1, 0, 0), kFloatRoundTrip));
    EXPECT_THAT(m * v.GetViewUpDirection(), IsNearVector(VOKMathVectorf(0, 1, 0), kFloatRoundTrip));
    EXPECT_THAT(m * v.GetViewDirection(), IsNearVector(VOKMathVectorf(0, 0, -1), kFloatRoundTrip));
    // The eye goes to the origin.
    VOKMathVectorf t;
    m.GetTranslation(t);
    // Multiplying a direction uses the linear part alone, so the translation is added by hand.
    // Here the eye (1, 2, 3) turns into (-2, 3, -1), which a translation of (2, -3, 1) cancels.
    const VOKMathDirectionf eye = m * VOKMathDirectionf(1, 2, 3);
    EXPECT_THAT(VOKMathVectorf(eye) + t, IsNearVector(VOKMathVectorf(0, 0, 0), kFloatRoundTrip));
}

TEST(ViewerTest, MainViewpointAndTrackingSource) {
    VOK3DViewer viewer;
    VOK3DViewpoint mine;
    EXPECT_NE(&viewer.GetMain3DViewpoint(), &mine);
    viewer.SetMain3DViewpoint(&mine);
    EXPECT_EQ(&viewer.GetMain3DViewpoint(), &mine);
    // Null does not leave the viewer without a viewpoint: the getter returns a reference, now to
    // one other than mine.
    viewer.SetMain3DViewpoint(nullptr);
    EXPECT_NE(&viewer.GetMain3DViewpoint(), &mine);

    VOK4x4Matrix head({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 2, 3});
    // The nines and the scale of -7 are markers: a query that fails must leave both outputs as
    // they were.
    VOK4x4Matrix out({9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9});
    float scale = -7;
    EXPECT_NE(GetTrackingHeadMatrixInModel(nullptr, out, scale), S_OK);
    EXPECT_EQ(viewer.IsViewpointTracking(), nullptr);
    EXPECT_NE(GetTrackingHeadMatrixInModel(&viewer, out, scale), S_OK);
    EXPECT_EQ(scale, -7);

    VOKViewerTracking tracking;
    tracking.SetHeadMatrixInModel(head, 2.5f);
    viewer.SetViewpointTracking(&tracking);
    // A failure code set on the tracking reaches the caller unchanged.
    tracking.SetHeadStatus(E_INVALIDARG);
    EXPECT_EQ(GetTrackingHeadMatrixInModel(&viewer, out, scale), E_INVALIDARG);
    // 1 is S_FALSE, a success code in COM terms but not S_OK. It is reported as E_FAIL, so a
    // caller that tests with FAILED does not go on with outputs that were never filled.
    tracking.SetHeadStatus(1);
    EXPECT_EQ(GetTrackingHeadMatrixInModel(&viewer, out, scale), E_FAIL);
    VOKMathVectorf t;
    out.GetTranslation(t);
    EXPECT_THAT(t, IsSameVector(VOKMathVectorf(9, 9, 9)));
    EXPECT_EQ(scale, -7);
    tracking.SetHeadStatus(0);
    EXPECT_EQ(GetTrackingHeadMatrixInModel(&viewer, out, scale), S_OK);
    out.GetTranslation(t);
    EXPECT_THAT(t, IsSameVector(VOKMathVectorf(1, 2, 3)));
    EXPECT_EQ(scale, 2.5f);
}
