#include <gtest/gtest.h>

#include <tuple>

#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKManagerFixture.h"
#include "VOKTrackedScene.h"

using voktest::Near;
using voktest::Same;
using voktest::TrackedScene;
using voktest::Tracking;
using Calls = std::vector<std::string>;

namespace {
// A caller's own filter, of any type number, held as the enumeration: any int is a value of it.
class NumberedFilter : public VOKImmersiveRestoreFilter {
public:
    explicit NumberedFilter(int type) : type_(static_cast<VOKImmersiveRestoreFilterType>(type)) {}
    VOKImmersiveRestoreFilterType GetType() override { return type_; }

private:
    VOKImmersiveRestoreFilterType type_;
};

bool Unchanged(const TrackedScene::State& a, const TrackedScene::State& b) {
    return Same(a.eye, b.eye) && Same(a.view, b.view) && Same(a.up, b.up) &&
           Same(a.projection, b.projection) && a.focus == b.focus;
}

bool IsSetter(const std::string& call) {
    return call.rfind("Get", 0) != 0;
}
}  // namespace

class RestoreTest : public voktest::ManagerFixture,
                    public ::testing::WithParamInterface<std::tuple<int, Tracking>> {
protected:
    int Type() const { return std::get<0>(GetParam()); }
    Tracking Mode() const { return std::get<1>(GetParam()); }
    bool Tracked() const { return Mode() != Tracking::OdtUntracked; }
};

TEST_P(RestoreTest, GettersComeBeforeSettersAndTheEyeIsSetLast) {
    TrackedScene scene(Manager().GetTrackingServices(), Mode());
    VOKImmersiveSnap snap;
    ASSERT_EQ(Manager().CaptureImmersiveSnap(snap, &scene.viewer), S_OK);
    scene.viewpoint.calls.clear();
    NumberedFilter filter(Type());
    ASSERT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer), S_OK);
    const Calls& calls = scene.viewpoint.calls;
    const Calls expected[3][2] = {
        {{"GetFocusDistance", "GetViewDirection", "GetModelToViewMatrix",
          "ResetProjectionDirection", "SetEyeAndDirections", "SetFocusDistance", "SetEyePosition"},
         {"GetFocusDistance", "GetProjectionDirection", "GetModelToViewMatrix",
          "SetProjectionDirectionAs", "SetEyeAndDirections", "SetFocusDistance", "SetEyePosition"}},
        {{"GetFocusDistance", "ResetProjectionDirection", "SetEyeAndDirections", "SetFocusDistance",
          "SetEyePosition"},
         {"GetFocusDistance", "GetProjectionDirection", "GetViewDirection", "GetViewRightDirection",
          "GetViewUpDirection", "SetProjectionDirectionAs", "SetEyeAndDirections",
          "SetFocusDistance", "SetEyePosition"}},
        {{"GetViewDirection", "GetFocusDistance", "GetViewDirection", "GetViewUpDirection",
          "GetViewRightDirection", "GetFocusDistance", "SetFocusDistance", "SetEyeAndDirections",
          "ResetProjectionDirection", "SetEyePosition"},
         {"GetViewDirection", "GetProjectionDirection", "GetFocusDistance", "GetViewDirection",
          "GetViewUpDirection", "GetViewRightDirection", "GetFocusDistance", "SetFocusDistance",
          "SetEyeAndDirections", "SetProjectionDirectionAs", "SetEyePosition"}}};
    EXPECT_EQ(calls, expected[Type()][Tracked()]);
    // Structure, whatever the list: no getter after the first setter, the eye set last.
    bool setterSeen = false;
    for (const std::string& call : calls) {
        EXPECT_FALSE(setterSeen && !IsSetter(call)) << call << " after a setter";
        setterSeen = setterSeen || IsSetter(call);
    }
    EXPECT_EQ(calls.back(), "SetEyePosition");
}

TEST_P(RestoreTest, CaptureThenRestoreGivesTheViewBack) {
    TrackedScene scene(Manager().GetTrackingServices(), Mode());
    const TrackedScene::State before = scene.Read();
    VOKImmersiveSnap snap;
    ASSERT_EQ(Manager().CaptureImmersiveSnap(snap, &scene.viewer), S_OK);
    // Move the eye away, so that the restore has work to do; the projection keeps its direction
    // relative to the view, which the restore reads.
    scene.viewpoint.SetEyePosition({-4, 0, 1});

    NumberedFilter filter(Type());
    ASSERT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer), S_OK);
    const TrackedScene::State after = scene.Read();
    EXPECT_TRUE(Near(after.view, before.view));
    EXPECT_TRUE(Near(after.up, before.up));
    EXPECT_NEAR(after.focus, before.focus, 1e-5);
    EXPECT_TRUE(Near(after.projection, before.projection));
    const VOKMathVectorf expectedEye =
        Type() == ScreenInModelFilter ? VOKMathVectorf(before.eye.x, before.eye.y, before.eye.z)
                                      : VOKMathVectorf(0.3f, 1.6f, 2.0f);  // the captured head
    EXPECT_TRUE(Near(after.eye, expectedEye));
}

TEST_P(RestoreTest, ScaleRatioScalesTheFocus) {
    struct Case {
        float snapScale, headScale, factor;
    } cases[] = {{1.0f, 0.5f, 2.0f},   // snap scale twice the head's
                 {0.7f, 0.0f, 1.0f},   // no head scale: ratio 1
                 {0.7f, 5e-7f, 1.0f},  // at most epsilon: ratio 1
                 {0.25f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headScale);
        TrackedScene scene(Manager().GetTrackingServices(), Mode());
        scene.source.SetHeadMatrixInModel(scene.head, c.headScale);
        Manager().GetTrackingServices().SetHeadMatrixInModelScale(c.headScale);
        VOKImmersiveSnap snap;
        ASSERT_EQ(Manager().CaptureImmersiveSnap(snap, &scene.viewer), S_OK);
        snap._scaleFromVirtualToReal = c.snapScale;
        NumberedFilter filter(Type());
        ASSERT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer), S_OK);
        EXPECT_NEAR(scene.viewpoint.GetFocusDistance(), 3.0f * c.factor, 1e-5);
    }
}

TEST_P(RestoreTest, FailuresLeaveTheViewpointUntouched) {
    TrackedScene scene(Manager().GetTrackingServices(), Mode());
    VOKImmersiveSnap snap;
    ASSERT_EQ(Manager().CaptureImmersiveSnap(snap, &scene.viewer), S_OK);
    const TrackedScene::State before = scene.Read();
    NumberedFilter filter(Type());
    // Null arguments: nothing is called.
    EXPECT_EQ(Manager().RestoreImmersiveSnap(nullptr, &filter, &scene.viewer), E_INVALIDARG);
    EXPECT_EQ(Manager().RestoreImmersiveSnap(&snap, nullptr, &scene.viewer), E_INVALIDARG);
    EXPECT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, nullptr), E_INVALIDARG);
    EXPECT_TRUE(scene.viewpoint.calls.empty());
    // An unknown filter type.
    for (int bad : {3, -1}) {
        NumberedFilter unknown(bad);
        EXPECT_EQ(Manager().RestoreImmersiveSnap(&snap, &unknown, &scene.viewer), E_FAIL);
    }
    // A head matrix that cannot be had (normal mode, the tracker failing).
    Manager().GetTrackingServices().SetOdtMode(0);
    scene.viewer.SetViewpointTracking(&scene.source);
    scene.source.SetHeadStatus(E_FAIL);
    EXPECT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer), E_FAIL);
    for (const std::string& call : scene.viewpoint.calls) EXPECT_FALSE(IsSetter(call)) << call;
    EXPECT_TRUE(Unchanged(scene.Read(), before));
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, Tracking>>& info) {
    static const char* names[] = {"ScreenInModel", "Viewpoint", "PointOfInterest"};
    return std::string(names[std::get<0>(info.param)]) + "_" +
           voktest::NameOf(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(FiltersAndTracking, RestoreTest,
                         ::testing::Combine(::testing::Values(0, 1, 2),
                                            ::testing::Values(Tracking::OdtUntracked,
                                                              Tracking::OdtTracked,
                                                              Tracking::ViewerTracked)),
                         CaseName);

using RestoreCaseTest = voktest::ManagerFixture;

TEST_F(RestoreCaseTest, ScreenInModelUntrackedPutsTheEyeFocusBehindTheScreen) {
    TrackedScene scene(Manager().GetTrackingServices(), Tracking::OdtUntracked);
    VOKImmersiveSnap snap;
    snap._screenPositionInModel = {10, 20, 30};
    snap._screenInModelOrientation[0] = {0, 1, 0};
    snap._screenInModelOrientation[1] = {0, 0, 1};
    snap._screenInModelOrientation[2] = {1, 0, 0};
    snap._scaleFromVirtualToReal = 0.5f;  // the head's: ratio 1
    VOKImmersiveScreenInModelRestoreFilter filter;
    ASSERT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer), S_OK);
    EXPECT_TRUE(Near(scene.viewpoint.GetEyePosition(), VOKMathVectorf(7, 20, 30)));
    EXPECT_TRUE(Near(scene.viewpoint.GetViewDirection(), VOKMathVectorf(1, 0, 0)));
    EXPECT_TRUE(Near(scene.viewpoint.GetViewUpDirection(), VOKMathVectorf(0, 0, 1)));
    EXPECT_TRUE(Near(scene.viewpoint.GetProjectionDirection(), VOKMathVectorf(1, 0, 0)));
}

TEST_F(RestoreCaseTest, ScreenInModelFailsForAProjectionInTheSnapsScreenPlane) {
    TrackedScene scene(Manager().GetTrackingServices(), Tracking::OdtTracked);
    VOKImmersiveSnap snap;
    ASSERT_EQ(Manager().CaptureImmersiveSnap(snap, &scene.viewer), S_OK);
    // A projection perpendicular to the view maps into the snap's screen plane.
    scene.viewpoint.SetProjectionDirectionAs(scene.viewpoint.GetViewUpDirection());
    const TrackedScene::State before = scene.Read();
    VOKImmersiveScreenInModelRestoreFilter filter;
    EXPECT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer), E_FAIL);
    EXPECT_TRUE(Unchanged(scene.Read(), before));
}

TEST_F(RestoreCaseTest, PointOfInterestKeepsTheScreenDirectionUnderScalingAndPerpendicular) {
    TrackedScene scene(Manager().GetTrackingServices(), Tracking::OdtTracked);
    VOKImmersiveSnap snap;
    ASSERT_EQ(Manager().CaptureImmersiveSnap(snap, &scene.viewer), S_OK);
    const VOKMathDirectionf projection = scene.viewpoint.GetProjectionDirection();
    // Twice the head scale: the head's offset from the screen doubles along the same ray, so
    // the eye, at the snap's head, still looks at the screen centre the same way.
    snap._scaleFromVirtualToReal = 1.0f;
    VOKImmersivePointOfInterestRestoreFilter filter;
    ASSERT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer), S_OK);
    EXPECT_TRUE(Near(scene.viewpoint.GetEyePosition(), VOKMathVectorf(0.3f, 1.6f, 2.0f)));
    EXPECT_TRUE(Near(scene.viewpoint.GetProjectionDirection(), projection));
    EXPECT_NEAR(scene.viewpoint.GetFocusDistance(), 6.0f, 1e-5);

    // A projection perpendicular to the view falls back to t = 1 and goes on.
    scene.viewpoint.SetProjectionDirectionAs(scene.viewpoint.GetViewUpDirection());
    EXPECT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer), S_OK);
    EXPECT_TRUE(
        Near(scene.viewpoint.GetProjectionDirection(), scene.viewpoint.GetViewUpDirection()));
}
