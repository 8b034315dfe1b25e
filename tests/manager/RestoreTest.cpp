/*
 * Restores captured or hand-made snaps to a scene's viewpoint through the manager and checks what
 * reaches the viewpoint. The parameterized tests run for filter types 0 to 2 under three kinds of
 * head tracking; the fixed cases after them pin down results particular to one filter. Each test
 * builds a scene on the manager's tracking services, usually captures a snap from it, changes the
 * snap, the viewpoint or the tracking, and then restores. The viewpoint's call log shows the order
 * of operations, and states read before and after show whether a refused restore wrote anything.
 */
#include <gmock/gmock.h>

#include <limits>
#include <string>
#include <tuple>

#include "VOKCountingFilter.h"
#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKManagerFixture.h"
#include "VOKMatchers.h"
#include "VOKTrackedScene.h"

using voktest::IsNearVector;
using voktest::IsSameVector;
using voktest::kFloatRoundTrip;
using voktest::TrackedScene;
using voktest::Tracking;
using Calls = std::vector<std::string>;

namespace {
// A caller's own filter, of any type number, held as the enumeration: any int is a value of it.
class NumberedFilter : public VOKImmersiveRestoreFilter {
public:
    // The cast lets a test pass numbers that name no filter, such as 3 and -1, as well as 0 to 2.
    explicit NumberedFilter(int type) : type_(static_cast<VOKImmersiveRestoreFilterType>(type)) {}
    VOKImmersiveRestoreFilterType GetType() override { return type_; }

private:
    VOKImmersiveRestoreFilterType type_;
};

// Passes when every value of the viewpoint is exactly as before; tells the first that is not.
::testing::AssertionResult Unchanged(const TrackedScene::State& after,
                                     const TrackedScene::State& before) {
    ::testing::StringMatchResultListener why;
    // The matcher is run by hand so that its explanation goes into the returned result, and a
    // failure is reported at the line of the test that asked.
    if (!::testing::ExplainMatchResult(IsSameVector(before.eye), after.eye, &why))
        return ::testing::AssertionFailure() << "the eye changed, " << why.str();
    const struct {
        const char* what;
        const VOKMathDirectionf &after, &before;
    } directions[] = {{"view", after.view, before.view},
                      {"up", after.up, before.up},
                      {"projection", after.projection, before.projection}};
    for (const auto& d : directions) {
        if (!::testing::ExplainMatchResult(IsSameVector(d.before), d.after, &why))
            return ::testing::AssertionFailure() << "the " << d.what << " changed, " << why.str();
    }
    // Compared without tolerance: a failed restore must not write at all, so even a value written
    // back with a rounding error counts as a change.
    if (after.focus != before.focus)
        return ::testing::AssertionFailure()
               << "the focus changed from " << before.focus << " to " << after.focus;
    return ::testing::AssertionSuccess();
}

using voktest::CountingFilter;

// Anything not starting with "Get" counts as a setter, which takes in ResetProjectionDirection.
// Searching backwards from position 0 looks at the start of the name only.
bool IsSetter(const std::string& call) {
    return call.rfind("Get", 0) != 0;
}
}  // namespace

class RestoreTest : public voktest::ManagerFixture,
                    public ::testing::WithParamInterface<std::tuple<int, Tracking>> {
protected:
    int Type() const { return std::get<0>(GetParam()); }
    Tracking Mode() const { return std::get<1>(GetParam()); }
    // Both OdtTracked and ViewerTracked count as tracked, so they share a column in the table of
    // expected calls.
    bool Tracked() const { return Mode() != Tracking::OdtUntracked; }
};

TEST_P(RestoreTest, GettersComeBeforeSettersAndTheEyeIsSetLast) {
    TrackedScene scene(Manager().GetTrackingServices(), Mode());
    VOKImmersiveSnap snap;
    ASSERT_EQ(Manager().CaptureImmersiveSnap(snap, &scene.viewer), S_OK);
    // Drops what was logged up to here, so that the list compared below holds the restore's calls
    // alone.
    scene.viewpoint.calls.clear();
    NumberedFilter filter(Type());
    ASSERT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer), S_OK);
    const Calls& calls = scene.viewpoint.calls;
    // First index is the filter type, second is Tracked(). Untracked, the projection direction is
    // reset; tracked, it is read before any setter and written with SetProjectionDirectionAs.
    // Repeated getters count too, since the whole list is compared: type 2 reads the focus
    // distance twice.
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
        // Updated after the check, so that the first setter does not count as coming after itself.
        setterSeen = setterSeen || IsSetter(call);
    }
    EXPECT_EQ(calls.back(), "SetEyePosition");
}

TEST_P(RestoreTest, CaptureThenRestoreGivesTheViewBack) {
    TrackedScene scene(Manager().GetTrackingServices(), Mode());
    // Read before the capture and the move below, as the view that the restore has to bring back.
    const TrackedScene::State before = scene.Read();
    VOKImmersiveSnap snap;
    ASSERT_EQ(Manager().CaptureImmersiveSnap(snap, &scene.viewer), S_OK);
    // Move the eye away, so that the restore has work to do; the projection keeps its direction
    // relative to the view, which the restore reads.
    scene.viewpoint.SetEyePosition({-4, 0, 1});

    NumberedFilter filter(Type());
    ASSERT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer), S_OK);
    const TrackedScene::State after = scene.Read();
    EXPECT_THAT(after.view, IsNearVector(before.view, kFloatRoundTrip));
    EXPECT_THAT(after.up, IsNearVector(before.up, kFloatRoundTrip));
    EXPECT_NEAR(after.focus, before.focus, kFloatRoundTrip);
    EXPECT_THAT(after.projection, IsNearVector(before.projection, kFloatRoundTrip));
    // Only the screen-in-model filter brings back the eye that the viewpoint had; the other two
    // put it at the head position held in the snap, whatever the eye was at capture.
    const VOKMathVectorf expectedEye =
        Type() == ScreenInModelFilter ? VOKMathVectorf(before.eye.x, before.eye.y, before.eye.z)
                                      : VOKMathVectorf(0.3f, 1.6f, 2.0f);  // the captured head
    EXPECT_THAT(after.eye, IsNearVector(expectedEye, kFloatRoundTrip));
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
        // The scale goes to the scene's source and to the manager's tracking services alike, so
        // the row's value holds whichever of them the tracking mode reads.
        scene.source.SetHeadMatrixInModel(scene.head, c.headScale);
        Manager().GetTrackingServices().SetHeadMatrixInModelScale(c.headScale);
        VOKImmersiveSnap snap;
        ASSERT_EQ(Manager().CaptureImmersiveSnap(snap, &scene.viewer), S_OK);
        // Set after the capture, so that the restore reads the row's scale and not the captured
        // one.
        snap._scaleFromVirtualToReal = c.snapScale;
        NumberedFilter filter(Type());
        ASSERT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer), S_OK);
        EXPECT_NEAR(scene.viewpoint.GetFocusDistance(), 3.0f * c.factor, kFloatRoundTrip);
    }
}

// The failures come in order of depth: null arguments, then a filter type nobody handles, then a
// head matrix that cannot be read. The state is compared once at the end, so it covers them all.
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
    // With mode 0 the viewer's own source is the one asked for the head, so its failing status
    // reaches the restore whichever tracking the parameter chose.
    scene.viewer.SetViewpointTracking(&scene.source);
    scene.source.SetHeadStatus(E_FAIL);
    EXPECT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer), E_FAIL);
    // Getters may have run by now, unlike after the null arguments, but a setter before the
    // failure would leave the viewpoint half restored.
    for (const std::string& call : scene.viewpoint.calls) EXPECT_FALSE(IsSetter(call)) << call;
    EXPECT_TRUE(Unchanged(scene.Read(), before));
}

// A snap holding a value that is not finite, in any component of any field, is refused before
// anything is called: not the filter, the viewer's tracking or any of the viewpoint's operations.
// A scale of 0 is no such value: it restores, with a focus of 0.
TEST_P(RestoreTest, ASnapWithAValueThatIsNotFiniteIsRefusedBeforeAnyCall) {
    TrackedScene scene(Manager().GetTrackingServices(), Mode());
    VOKImmersiveSnap captured;
    ASSERT_EQ(Manager().CaptureImmersiveSnap(captured, &scene.viewer), S_OK);
    const TrackedScene::State before = scene.Read();
    struct Field {
        const char* name;
        // Gives the first number of the field; the component index counts on from there, up to 3
        // for a position and 9 for an orientation of three directions.
        float* (*at)(VOKImmersiveSnap&);
        int count;
    };
    const Field fields[] = {
        {"user position", [](VOKImmersiveSnap& s) { return &s._userPositionInModel.x; }, 3},
        {"user orientation", [](VOKImmersiveSnap& s) { return &s._userOrientationInModel[0].x; },
         9},
        {"screen position", [](VOKImmersiveSnap& s) { return &s._screenPositionInModel.x; }, 3},
        {"screen orientation",
         [](VOKImmersiveSnap& s) { return &s._screenInModelOrientation[0].x; }, 9},
        {"scale", [](VOKImmersiveSnap& s) { return &s._scaleFromVirtualToReal; }, 1}};
    // NaN and infinity with both signs, so that a check for one sign or by a single comparison is
    // caught out.
    const float values[] = {
        std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (const Field& field : fields) {
        for (int component = 0; component < field.count; ++component) {
            for (float value : values) {
                SCOPED_TRACE(std::string(field.name) + " component " + std::to_string(component) +
                             " = " + std::to_string(value));
                // A fresh copy for each round, so exactly one component is bad. With 3 + 9 + 3 + 9
                // + 1 = 25 components and 4 values, that makes 100 refused restores.
                VOKImmersiveSnap snap = captured;
                field.at(snap)[component] = value;
                // New for each round as well, so that its count belongs to this restore alone.
                CountingFilter filter(Type());
                EXPECT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer),
                          E_INVALIDARG);
                EXPECT_EQ(filter.calls, 0);
                EXPECT_THAT(scene.viewpoint.calls, ::testing::IsEmpty());
            }
        }
    }
    // Compared after all the rounds, since any write by one of them would still show here.
    EXPECT_TRUE(Unchanged(scene.Read(), before));

    // Zero in the snap differs from zero in the head scale: here it is the numerator, so the ratio
    // is 0 and the focus 3 * 0 = 0, while a zero head scale gives ratio 1.
    VOKImmersiveSnap scaleZero = captured;
    scaleZero._scaleFromVirtualToReal = 0.0f;
    CountingFilter filter(Type());
    EXPECT_EQ(Manager().RestoreImmersiveSnap(&scaleZero, &filter, &scene.viewer), S_OK);
    // Shows that the counter does count, without which the zeros expected above would prove
    // nothing.
    EXPECT_EQ(filter.calls, 1);
    EXPECT_EQ(scene.viewpoint.GetFocusDistance(), 0.0f);
}

// Indexed by the filter type, so the order of the names must follow the numbers 0, 1, 2.
// GoogleTest needs each name to be unique and made of letters, digits and underscores, hence the
// join.
std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, Tracking>>& info) {
    static const char* names[] = {"ScreenInModel", "Viewpoint", "PointOfInterest"};
    return std::string(names[std::get<0>(info.param)]) + "_" +
           voktest::NameOf(std::get<1>(info.param));
}

// Three types times three trackings run each parameterized test nine times. A further type would
// also need a row in the expected calls and a name in CaseName, as both are indexed by it.
INSTANTIATE_TEST_SUITE_P(FiltersAndTracking, RestoreTest,
                         ::testing::Combine(::testing::Values(0, 1, 2),
                                            ::testing::Values(Tracking::OdtUntracked,
                                                              Tracking::OdtTracked,
                                                              Tracking::ViewerTracked)),
                         CaseName);

using RestoreCaseTest = voktest::ManagerFixture;

// The eye goes back from the screen centre by the focus distance along the third screen axis: 10 -
// 3 * 1 = 7 in x, with y and z unchanged. That axis becomes the view direction and the second axis
// the up direction. Untracked, the projection is simply the view direction.
TEST_F(RestoreCaseTest, ScreenInModelUntrackedPutsTheEyeFocusBehindTheScreen) {
    TrackedScene scene(Manager().GetTrackingServices(), Tracking::OdtUntracked);
    VOKImmersiveSnap snap;
    snap._screenPositionInModel = {10, 20, 30};
    // The three axes are permuted from x, y, z, so a mix-up of rows would show in the directions
    // checked below.
    snap._screenInModelOrientation[0] = {0, 1, 0};
    snap._screenInModelOrientation[1] = {0, 0, 1};
    snap._screenInModelOrientation[2] = {1, 0, 0};
    snap._scaleFromVirtualToReal = 0.5f;  // the head's: ratio 1
    VOKImmersiveScreenInModelRestoreFilter filter;
    ASSERT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer), S_OK);
    EXPECT_THAT(scene.viewpoint.GetEyePosition(),
                IsNearVector(VOKMathVectorf(7, 20, 30), kFloatRoundTrip));
    EXPECT_THAT(scene.viewpoint.GetViewDirection(),
                IsNearVector(VOKMathVectorf(1, 0, 0), kFloatRoundTrip));
    EXPECT_THAT(scene.viewpoint.GetViewUpDirection(),
                IsNearVector(VOKMathVectorf(0, 0, 1), kFloatRoundTrip));
    EXPECT_THAT(scene.viewpoint.GetProjectionDirection(),
                IsNearVector(VOKMathVectorf(1, 0, 0), kFloatRoundTrip));
}

TEST_F(RestoreCaseTest, ScreenInModelFailsForAProjectionInTheSnapsScreenPlane) {
    TrackedScene scene(Manager().GetTrackingServices(), Tracking::OdtTracked);
    VOKImmersiveSnap snap;
    ASSERT_EQ(Manager().CaptureImmersiveSnap(snap, &scene.viewer), S_OK);
    // A projection perpendicular to the view maps into the snap's screen plane.
    scene.viewpoint.SetProjectionDirectionAs(scene.viewpoint.GetViewUpDirection());
    // Must be read after the projection was changed, or the test would take its own change for one
    // made by the restore.
    const TrackedScene::State before = scene.Read();
    VOKImmersiveScreenInModelRestoreFilter filter;
    EXPECT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer), E_FAIL);
    EXPECT_TRUE(Unchanged(scene.Read(), before));
}

TEST_F(RestoreCaseTest, PointOfInterestKeepsTheScreenDirectionUnderScalingAndPerpendicular) {
    TrackedScene scene(Manager().GetTrackingServices(), Tracking::OdtTracked);
    VOKImmersiveSnap snap;
    ASSERT_EQ(Manager().CaptureImmersiveSnap(snap, &scene.viewer), S_OK);
    // Kept from before the restore as the direction to be preserved; the viewpoint's own value is
    // written again by it.
    const VOKMathDirectionf projection = scene.viewpoint.GetProjectionDirection();
    // Twice the head scale: the head's offset from the screen doubles along the same ray, so
    // the eye, at the snap's head, still looks at the screen centre the same way.
    snap._scaleFromVirtualToReal = 1.0f;
    VOKImmersivePointOfInterestRestoreFilter filter;
    ASSERT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer), S_OK);
    EXPECT_THAT(scene.viewpoint.GetEyePosition(),
                IsNearVector(VOKMathVectorf(0.3f, 1.6f, 2.0f), kFloatRoundTrip));
    EXPECT_THAT(scene.viewpoint.GetProjectionDirection(),
                IsNearVector(projection, kFloatRoundTrip));
    // The ratio is 1.0 / 0.5 = 2, so the focus of 3 becomes 6.
    EXPECT_NEAR(scene.viewpoint.GetFocusDistance(), 6.0f, kFloatRoundTrip);

    // A projection perpendicular to the view falls back to t = 1 and goes on.
    scene.viewpoint.SetProjectionDirectionAs(scene.viewpoint.GetViewUpDirection());
    // The same degenerate projection that makes the screen-in-model filter return E_FAIL succeeds
    // here. The snap is restored a second time, onto the viewpoint as the first restore left it.
    EXPECT_EQ(Manager().RestoreImmersiveSnap(&snap, &filter, &scene.viewer), S_OK);
    // The up direction is read after the restore, so this asks that the projection still runs
    // along it, not that neither has moved.
    EXPECT_THAT(scene.viewpoint.GetProjectionDirection(),
                IsNearVector(scene.viewpoint.GetViewUpDirection(), kFloatRoundTrip));
}
