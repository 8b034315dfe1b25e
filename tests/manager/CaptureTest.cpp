/*
 * Checks what CaptureImmersiveSnap writes into a snap. The user part and the scale come from the
 * head matrix, the screen part from the viewpoint, and the two succeed or fail apart: a failed
 * head query still gives a screen, and an unusable projection still leaves the user part written.
 * Several tests first put a marker into the snap, so that a field left alone can be told from one
 * written. The recorded getter calls are compared in order as well.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "VOKManagerFixture.h"
#include "VOKMatchers.h"
#include "VOKMathConstants.h"
#include "VOKTrackedScene.h"

using voktest::IsNearVector;
using voktest::IsSameVector;
using voktest::kFloatRoundTrip;
using voktest::TrackedScene;
using voktest::Tracking;
using Calls = std::vector<std::string>;

using CaptureTest = voktest::ManagerFixture;

TEST_F(CaptureTest, NullViewerChangesNothing) {
    VOKImmersiveSnap snap;
    snap._scaleFromVirtualToReal = 9;
    EXPECT_EQ(Manager().CaptureImmersiveSnap(snap, nullptr), E_INVALIDARG);
    EXPECT_EQ(snap._scaleFromVirtualToReal, 9);
    EXPECT_THAT(snap._screenPositionInModel, IsSameVector(VOKMathVectorf(1, 0, 0)));
}

TEST_F(CaptureTest, UntrackedScreenLiesFocusAheadOfTheEye) {
    TrackedScene scene(Manager().GetTrackingServices(), Tracking::OdtUntracked);
    // The screen centre is the eye plus focus times view: (1, 2, 3) + 4 * (0, 1, 0) = (1, 6, 3).
    scene.viewpoint.SetEyeAndDirections({1, 2, 3}, {0, 1, 0}, {0, 0, 1});
    scene.viewpoint.SetFocusDistance(4);
    // Drops whatever the setup recorded, so that the list holds the capture's calls alone.
    scene.viewpoint.calls.clear();
    VOKImmersiveSnap snap;
    ASSERT_EQ(Manager().CaptureImmersiveSnap(snap, &scene.viewer), S_OK);
    // GetProjectionDirection is absent: without tracking the centre lies straight along the view,
    // and the projection is not asked for.
    EXPECT_EQ(scene.viewpoint.calls,
              (Calls{"GetViewDirection", "GetFocusDistance", "GetEyePosition",
                     "GetViewRightDirection", "GetViewUpDirection"}));
    EXPECT_THAT(snap._screenPositionInModel, IsSameVector(VOKMathVectorf(1, 6, 3)));
    EXPECT_THAT(snap._screenInModelOrientation[0],
                IsSameVector(scene.viewpoint.GetViewRightDirection()));
    EXPECT_THAT(snap._screenInModelOrientation[1],
                IsSameVector(scene.viewpoint.GetViewUpDirection()));
    EXPECT_THAT(snap._screenInModelOrientation[2],
                IsSameVector(scene.viewpoint.GetViewDirection()));
}

TEST_F(CaptureTest, UserPartComesFromTheHeadMatrixWithTheThirdAxisNegated) {
    for (Tracking tracking :
         {Tracking::OdtUntracked, Tracking::OdtTracked, Tracking::ViewerTracked}) {
        SCOPED_TRACE(voktest::NameOf(tracking));
        TrackedScene scene(Manager().GetTrackingServices(), tracking);
        VOKImmersiveSnap snap;
        ASSERT_EQ(Manager().CaptureImmersiveSnap(snap, &scene.viewer), S_OK);
        EXPECT_THAT(snap._userPositionInModel, IsSameVector(VOKMathVectorf(0.3f, 1.6f, 2.0f)));
        EXPECT_THAT(snap._userOrientationInModel[0], IsSameVector(VOKMathVectorf(0, 1, 0)));
        EXPECT_THAT(snap._userOrientationInModel[1], IsSameVector(VOKMathVectorf(-1, 0, 0)));
        // The head's third axis (0, 0, 1) points backwards, so its negative is the direction of
        // sight. Negating its zeros gives -0, which is why the signs are spelled out.
        EXPECT_THAT(snap._userOrientationInModel[2],
                    IsSameVector(VOKMathVectorf(-0.0f, -0.0f, -1)));
        EXPECT_EQ(snap._scaleFromVirtualToReal, 0.5f);
        const bool tracked = tracking != Tracking::OdtUntracked;
        const Calls expected =
            tracked ? Calls{"GetViewDirection", "GetProjectionDirection", "GetFocusDistance",
                            "GetEyePosition",   "GetViewRightDirection",  "GetViewUpDirection"}
                    : Calls{"GetViewDirection", "GetFocusDistance", "GetEyePosition",
                            "GetViewRightDirection", "GetViewUpDirection"};
        EXPECT_EQ(scene.viewpoint.calls, expected);
        // The screen centre lies on the projection ray, in the plane at focus along the view.
        const VOKMathVectorf toCentre =
            snap._screenPositionInModel - VOKMathVectorf(0.5f, 1.5f, 2.5f);
        // Between vectors, * is the dot product: the distance from the eye to the centre, measured
        // along the view, equals the focus distance of 3.
        EXPECT_NEAR(toCentre * VOKMathVectorf(scene.viewpoint.GetViewDirection()), 3.0,
                    kFloatRoundTrip);
        // A zero cross product means the centre lies along the projection direction. With the
        // distance checked above, that fixes the point.
        EXPECT_THAT(toCentre ^ VOKMathVectorf(scene.viewpoint.GetProjectionDirection()),
                    IsNearVector(VOKMathVectorf(0, 0, 0), kFloatRoundTrip));
    }
}

TEST_F(CaptureTest, OdtModeIgnoresTheViewersOwnTracking) {
    TrackedScene scene(Manager().GetTrackingServices(), Tracking::OdtTracked);
    VOKViewerTracking other;
    // A decoy: position (9, 9, 9) or scale 7 in the snap would mean that the viewer's tracking had
    // been asked instead of the services.
    other.SetHeadMatrixInModel(VOK4x4Matrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {9, 9, 9}), 7);
    scene.viewer.SetViewpointTracking(&other);
    VOKImmersiveSnap snap;
    ASSERT_EQ(Manager().CaptureImmersiveSnap(snap, &scene.viewer), S_OK);
    EXPECT_THAT(snap._userPositionInModel, IsSameVector(VOKMathVectorf(0.3f, 1.6f, 2.0f)));
    EXPECT_EQ(snap._scaleFromVirtualToReal, 0.5f);
}

TEST_F(CaptureTest, FailedHeadQueryIsNotConsulted) {
    // Normal mode without tracking: the head query fails and leaves head and scale alone.
    VOK3DViewer viewer;
    VOKImmersiveSnap snap;
    snap._scaleFromVirtualToReal = 9;
    // The failed query is not passed on as the capture's status.
    EXPECT_EQ(Manager().CaptureImmersiveSnap(snap, &viewer), S_OK);
    EXPECT_EQ(snap._scaleFromVirtualToReal, 9);
    EXPECT_THAT(snap._userPositionInModel, IsSameVector(VOKMathVectorf(0, 0, 0)));  // identity head
    // The default view (0, 0, -1) at the default focus distance of 1, from an eye at the origin.
    EXPECT_THAT(snap._screenPositionInModel, IsSameVector(VOKMathVectorf(0, 0, -1)));
}

namespace {
// A viewpoint whose projection direction is given as is, not normalised.
class FixedProjection : public VOK3DViewpoint {
public:
    VOKMathDirectionf projection;
    const VOKMathDirectionf& GetProjectionDirection() override { return projection; }
};
}  // namespace

TEST_F(CaptureTest, ScreenNeedsTheProjectionStrictlyOffTheScreenPlane) {
    const float eps = float(VOKEpsilon);
    // The very next float after the limit, so the cases pin the comparison as strict: eps itself
    // fails, and the smallest step beyond it passes.
    const float justAbove = std::nextafter(eps, 1.0f);
    // Each ordered comparison with NaN is false, so a test written as "fail when below the limit"
    // would let it through. This case requires that it fails.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float d;  // projection . view
        HRESULT status;
    } cases[] = {{0, E_FAIL},   {eps, E_FAIL},     {-eps, E_FAIL},
                 {nan, E_FAIL}, {justAbove, S_OK}, {-justAbove, S_OK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        VOK3DViewer viewer;
        FixedProjection viewpoint;  // view (0, 0, -1)
        // The dot product with the view (0, 0, -1) is exactly d. Normalising would divide by the
        // length and could move d across the limit, so the vector has to arrive as given.
        viewpoint.projection = {1, 0, -c.d};
        viewer.SetMain3DViewpoint(&viewpoint);
        VOKTrackingServices& services = Manager().GetTrackingServices();
        services.SetOdtMode(1);
        // With tracking on, the capture reads the projection direction; with it off, none of these
        // values would reach the check.
        services.SetTrackingInOdtMode(1);
        services.SetHeadMatrixInModel({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {4, 5, 6});
        services.SetHeadMatrixInModelScale(2);
        VOKImmersiveSnap snap;
        EXPECT_EQ(Manager().CaptureImmersiveSnap(snap, &viewer), c.status);
        // The user part and scale are written either way.
        EXPECT_THAT(snap._userPositionInModel, IsSameVector(VOKMathVectorf(4, 5, 6)));
        EXPECT_EQ(snap._scaleFromVirtualToReal, 2);
        // The screen part is kept exactly when the capture fails.
        const auto isDefault = IsSameVector(VOKMathVectorf(1, 0, 0));
        const bool kept = ::testing::Matches(isDefault)(snap._screenPositionInModel) &&
                          ::testing::Matches(isDefault)(snap._screenInModelOrientation[2]);
        EXPECT_EQ(kept, c.status == E_FAIL)
            << "screen position " << ::testing::PrintToString(snap._screenPositionInModel)
            << ", view " << ::testing::PrintToString(snap._screenInModelOrientation[2]);
    }
}
