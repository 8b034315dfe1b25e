// The C path against the C++ path: the same scene behind a VOK3DViewer and behind a C host's
// callbacks gives the same status, the same snap and the same viewpoint, bit for bit, and the
// viewpoint's setters are called in the same order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VOK3DViewer.h"
#include "VOKCHostViewer.h"
#include "VOKImmersiveCameraBaseC.h"
#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKManagerFixture.h"

namespace voktest {
namespace {

// Says who supplies the head. The first two values use what the manager holds; the other three
// leave it to the viewer, which has a working source, a failing one or none.
enum class Source {
    OdtUntracked,  // Odt mode, tracking flag 0
    OdtTracked,    // Odt mode, tracking flag 1
    Viewer,        // normal mode, the viewer's tracking source answers
    ViewerFails,   // normal mode, the source's status is a failure
    ViewerNone,    // normal mode, the viewer is not tracked
};
// Capture fills a snap from the viewpoint. The other three restore a snap, each through the filter
// of that name.
enum class Operation { Capture, ScreenInModel, Viewpoint, PointOfInterest };
// One departure from the ordinary scene or snap, aimed at a degenerate input or at the scale
// ratio.
enum class Tweak {
    None,
    PerpendicularProjection,  // projection perpendicular to the view (degenerate capture)
    HeadScaleZero,            // present head scale 0: the ratio falls back to 1
    SnapScaleDouble,          // the snap's scale twice the head's
};

// name becomes part of the GoogleTest name, so it has to be unique and made of letters, digits or
// underscores. expected is checked against the C++ status, and the C status must then equal that.
struct Case {
    const char* name;
    Source source;
    Operation operation;
    Tweak tweak;
    HRESULT expected;
};

// A failing or missing tracking source does not stop a capture, but the restores listed with one
// end in E_FAIL. A perpendicular projection is the reverse: the capture fails and the
// point-of-interest restore succeeds.
const Case kCases[] = {
    {"CaptureOdtUntracked", Source::OdtUntracked, Operation::Capture, Tweak::None, S_OK},
    {"CaptureOdtTracked", Source::OdtTracked, Operation::Capture, Tweak::None, S_OK},
    {"CaptureViewer", Source::Viewer, Operation::Capture, Tweak::None, S_OK},
    {"CaptureViewerFails", Source::ViewerFails, Operation::Capture, Tweak::None, S_OK},
    {"CaptureNotTracked", Source::ViewerNone, Operation::Capture, Tweak::None, S_OK},
    {"CapturePerpendicular", Source::Viewer, Operation::Capture, Tweak::PerpendicularProjection,
     E_FAIL},
    {"ScreenOdtUntracked", Source::OdtUntracked, Operation::ScreenInModel, Tweak::None, S_OK},
    {"ScreenOdtTracked", Source::OdtTracked, Operation::ScreenInModel, Tweak::None, S_OK},
    {"ScreenViewer", Source::Viewer, Operation::ScreenInModel, Tweak::None, S_OK},
    {"ScreenViewerFails", Source::ViewerFails, Operation::ScreenInModel, Tweak::None, E_FAIL},
    {"ScreenNotTracked", Source::ViewerNone, Operation::ScreenInModel, Tweak::None, E_FAIL},
    {"ScreenHeadScaleZero", Source::Viewer, Operation::ScreenInModel, Tweak::HeadScaleZero, S_OK},
    {"ScreenSnapScaleDouble", Source::OdtTracked, Operation::ScreenInModel, Tweak::SnapScaleDouble,
     S_OK},
    {"ViewpointOdtUntracked", Source::OdtUntracked, Operation::Viewpoint, Tweak::None, S_OK},
    {"ViewpointOdtTracked", Source::OdtTracked, Operation::Viewpoint, Tweak::None, S_OK},
    {"ViewpointViewer", Source::Viewer, Operation::Viewpoint, Tweak::None, S_OK},
    {"ViewpointViewerFails", Source::ViewerFails, Operation::Viewpoint, Tweak::None, E_FAIL},
    {"ViewpointSnapScaleDouble", Source::Viewer, Operation::Viewpoint, Tweak::SnapScaleDouble,
     S_OK},
    {"PoiOdtUntracked", Source::OdtUntracked, Operation::PointOfInterest, Tweak::None, S_OK},
    {"PoiOdtTracked", Source::OdtTracked, Operation::PointOfInterest, Tweak::None, S_OK},
    {"PoiViewer", Source::Viewer, Operation::PointOfInterest, Tweak::None, S_OK},
    {"PoiViewerFails", Source::ViewerFails, Operation::PointOfInterest, Tweak::None, E_FAIL},
    {"PoiPerpendicular", Source::OdtTracked, Operation::PointOfInterest,
     Tweak::PerpendicularProjection, S_OK},
    {"PoiHeadScaleZero", Source::OdtTracked, Operation::PointOfInterest, Tweak::HeadScaleZero,
     S_OK},
    {"PoiSnapScaleDouble", Source::Viewer, Operation::PointOfInterest, Tweak::SnapScaleDouble,
     S_OK},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Case's namespace; without
// it a failing parameter is printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The viewpoint and its tracking source as each case starts.
void SetUpScene(const Case& c, VOK3DViewpoint& viewpoint, VOKViewerTracking& source) {
    // up is perpendicular to view: 0.2*0 + 1*0.1 - 0.1*1 = 0. Its length is about 1.005, as only
    // view is normalised here.
    VOKMathDirectionf view(0.2f, 1, -0.1f), up(0, 0.1f, 1);
    view.Normalize();
    viewpoint.SetEyeAndDirections({0.5f, 1.5f, 2.5f}, view, up);
    viewpoint.SetFocusDistance(3);
    // OdtUntracked keeps the projection the viewpoint already has. The other sources get an
    // off-axis one, or with the tweak the right direction, whose dot product with the view is 0.
    if (c.source != Source::OdtUntracked) {
        if (c.tweak == Tweak::PerpendicularProjection)
            viewpoint.SetProjectionDirectionAs(viewpoint.GetViewRightDirection());
        else
            viewpoint.SetProjectionDirectionAs({0.35f, 1, 0.05f});
    }
    // The zero scale goes into the source, and SetUpServices copies it from there, so the tweak
    // works in Odt mode as well.
    source.SetHeadMatrixInModel({{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0.3f, 1.6f, 2.0f}},
                                c.tweak == Tweak::HeadScaleZero ? 0.0f : 0.5f);
    if (c.source == Source::ViewerFails) source.SetHeadStatus(E_FAIL);
}

// Puts the manager's shared tracking state into the case's starting condition. The parity test
// calls it before each path, so nothing the first operation changed there can affect the second.
void SetUpServices(const Case& c, VOKTrackingServices& services, const VOKViewerTracking& source) {
    const bool odt = c.source == Source::OdtUntracked || c.source == Source::OdtTracked;
    services.SetOdtMode(odt ? 1 : 0);
    // This has to follow SetOdtMode, since the flag is ignored while Odt mode is off.
    services.SetTrackingInOdtMode(c.source == Source::OdtTracked);
    // The manager gets the same head and scale as the viewer's source, so both kinds of case work
    // from the same numbers.
    services.SetHeadMatrixInModel(source.GetHeadMatrixInModel());
    services.SetHeadMatrixInModelScale(source.GetHeadScale());
    if (!odt) services.SetOdtMode(0);
}

// A snap as a capture elsewhere would leave it: head turned and moved, screen ahead of it.
VOKImmersiveSnap SnapToRestore(const Case& c) {
    VOKImmersiveSnap snap;
    // The stored head differs from the scene's (0.3, 1.6, 2.0), so a restore has a real change to
    // make.
    snap._userPositionInModel = {1, 2, 3};
    snap._userOrientationInModel[0] = {0, 1, 0};
    snap._userOrientationInModel[1] = {-1, 0, 0};
    snap._userOrientationInModel[2] = {0, 0, -1};
    snap._screenPositionInModel = {0.5f, 4, 2.2f};
    snap._screenInModelOrientation[0] = {1, 0, 0};
    snap._screenInModelOrientation[1] = {0, 0, 1};
    snap._screenInModelOrientation[2] = {0, 1, 0};
    // The scene's head scale is 0.5, so the usual snap gives a ratio of 1, and the doubled one,
    // 1.0 against 0.5, a factor of two.
    snap._scaleFromVirtualToReal = c.tweak == Tweak::SnapScaleDouble ? 1.0f : 0.5f;
    return snap;
}

// Keeps only calls that change the viewpoint, in order, since the two paths may read it
// differently. rfind with position 0 tests for a prefix, and "Reset" needs its own test because it
// does not begin with "Set".
std::vector<std::string> Setters(const std::vector<std::string>& calls) {
    std::vector<std::string> setters;
    for (const std::string& call : calls)
        if (call.rfind("Set", 0) == 0 || call.rfind("Reset", 0) == 0) setters.push_back(call);
    return setters;
}

// Works for any two types with x, y and z members. The message prints the coordinates, as Same
// alone would only report false.
template <typename A, typename B>
void ExpectSameVector(const A& a, const B& b, const char* what) {
    EXPECT_TRUE(Same(a, b)) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                            << ", " << b.y << ", " << b.z << ")";
}

// The C side is passed first, so in a failure message its values stand before "vs".
void ExpectSameViewpoint(VOK3DViewpoint& cpp, VOK3DViewpoint& c) {
    ExpectSameVector(c.GetEyePosition(), cpp.GetEyePosition(), "eye");
    ExpectSameVector(c.GetViewDirection(), cpp.GetViewDirection(), "view");
    ExpectSameVector(c.GetViewUpDirection(), cpp.GetViewUpDirection(), "up");
    ExpectSameVector(c.GetViewRightDirection(), cpp.GetViewRightDirection(), "right");
    ExpectSameVector(c.GetProjectionDirection(), cpp.GetProjectionDirection(), "projection");
    EXPECT_EQ(c.GetFocusDistance(), cpp.GetFocusDistance());
}

class CParityTest : public ManagerFixture, public ::testing::WithParamInterface<Case> {};

// Builds one scene twice, runs the operation through C++ and then through C, and compares status,
// snap, setter calls and final viewpoint.
TEST_P(CParityTest, CallbackViewerMatchesTheCppPath) {
    const Case& c = GetParam();
    VOKCManager* handle = nullptr;
    ASSERT_EQ(VOKC_GetInstance(&handle), VOKC_S_OK);
    // Both paths share one singleton manager, which is why its services are set up again between
    // the two operations.
    ASSERT_EQ(reinterpret_cast<VOKImmersiveSnapManager*>(handle), &Manager());
    // ViewerFails counts as tracked: its source is attached and fails only when asked for the
    // head.
    const bool viewerTracked = c.source == Source::Viewer || c.source == Source::ViewerFails;

    // The C++ path.
    VOK3DViewer viewer;
    RecordingViewpoint viewpoint;
    VOKViewerTracking source;
    viewer.SetMain3DViewpoint(&viewpoint);
    SetUpScene(c, viewpoint, source);
    if (viewerTracked) viewer.SetViewpointTracking(&source);
    // The C path: the same scene behind callbacks.
    CHostViewer host;
    VOKViewerTracking hostSource;
    SetUpScene(c, host.viewpoint, hostSource);
    if (viewerTracked) host.source = &hostSource;
    CViewerHandle cViewer(host);
    // Building the scene calls setters too; clearing here leaves only the operation's own calls to
    // compare.
    viewpoint.calls.clear();
    host.viewpoint.calls.clear();

    VOKImmersiveSnap cppSnap = SnapToRestore(c);
    // The record is taken before either path runs, so both start from the same snap.
    VOKCSnap cSnap = SnapRecordOf(cppSnap);
    HRESULT cppStatus, cStatus;
    SetUpServices(c, Manager().GetTrackingServices(), source);
    if (c.operation == Operation::Capture) {
        cppStatus = Manager().CaptureImmersiveSnap(cppSnap, &viewer);
        SetUpServices(c, Manager().GetTrackingServices(), source);
        cStatus = VOKC_CaptureImmersiveSnap(handle, &cSnap, cViewer.get());
    } else {
        VOKImmersiveScreenInModelRestoreFilter screen;
        VOKImmersiveViewpointRestoreFilter view;
        VOKImmersivePointOfInterestRestoreFilter poi;
        // The cast gives the inner conditional a common type, because pointers to two sibling
        // filter classes do not convert to each other.
        VOKImmersiveRestoreFilter* filter = c.operation == Operation::ScreenInModel ? &screen
                                            : c.operation == Operation::Viewpoint
                                                ? static_cast<VOKImmersiveRestoreFilter*>(&view)
                                                : &poi;
        cppStatus = Manager().RestoreImmersiveSnap(&cppSnap, filter, &viewer);
        SetUpServices(c, Manager().GetTrackingServices(), source);
        // The C call gets only the filter's type number, so this also checks that the number
        // selects the same behaviour as the C++ filter object.
        cStatus = VOKC_RestoreImmersiveSnap(handle, &cSnap, filter->GetType(), cViewer.get());
    }

    EXPECT_EQ(cppStatus, c.expected);
    EXPECT_EQ(cStatus, cppStatus);
    const VOKCSnap expected = SnapRecordOf(cppSnap);
    const float* e = &expected.userPositionInModel.x;
    const float* got = &cSnap.userPositionInModel.x;
    // 25 is 3 + 9 + 3 + 9 + 1 floats: two positions, two orientations and the scale. A field added
    // to the record changes this count.
    for (int n = 0; n < 25; ++n) EXPECT_EQ(got[n], e[n]) << "snap float " << n;
    EXPECT_EQ(Setters(host.viewpoint.calls), Setters(viewpoint.calls));
    ExpectSameViewpoint(viewpoint, host.viewpoint);
    // This holds in every case, including Odt mode and failing operations.
    EXPECT_EQ(host.trackingQueries, 1) << "the tracking answer is asked once per operation";
}

INSTANTIATE_TEST_SUITE_P(Cases, CParityTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Shows the case's name in test output instead of its index, so a
                             // single case can be picked with a filter.
                             return std::string(info.param.name);
                         });

// Without a right-direction callback the library takes view x up, normalised: the same results
// within float rounding.
using CParityWithoutRightTest = ManagerFixture;

// Runs the three restores on two hosts that differ only in whether they give a right direction.
TEST_F(CParityWithoutRightTest, RestoresAlikeWithinRounding) {
    VOKCManager* handle = nullptr;
    ASSERT_EQ(VOKC_GetInstance(&handle), VOKC_S_OK);
    // Only the source and the tweak are read by the setup functions; the filter comes from the
    // loop below.
    const Case c = {"", Source::OdtTracked, Operation::ScreenInModel, Tweak::None, S_OK};
    CHostViewer withRight, withoutRight;
    // Must be set before the handles are made, because a viewer receives its callback table at
    // creation.
    withoutRight.givesRight = false;
    VOKViewerTracking source;
    SetUpScene(c, withRight.viewpoint, source);
    SetUpScene(c, withoutRight.viewpoint, source);
    SetUpServices(c, Manager().GetTrackingServices(), source);
    CViewerHandle a(withRight), b(withoutRight);
    const VOKCSnap snap = SnapRecordOf(SnapToRestore(c));
    // 0 to 2 are the valid filter types. The viewpoints are not reset in between, so each restore
    // starts from the last one's result.
    for (VOKCInt32 type = 0; type < 3; ++type) {
        ASSERT_EQ(VOKC_RestoreImmersiveSnap(handle, &snap, type, a.get()), VOKC_S_OK);
        ASSERT_EQ(VOKC_RestoreImmersiveSnap(handle, &snap, type, b.get()), VOKC_S_OK);
        // The computed right direction can differ in its last bits from the one a host returns,
        // hence Near and not Same.
        EXPECT_TRUE(
            Near(withoutRight.viewpoint.GetEyePosition(), withRight.viewpoint.GetEyePosition()));
        EXPECT_TRUE(Near(withoutRight.viewpoint.GetProjectionDirection(),
                         withRight.viewpoint.GetProjectionDirection()));
        EXPECT_TRUE(Near(withoutRight.viewpoint.GetViewDirection(),
                         withRight.viewpoint.GetViewDirection()));
    }
}

}  // namespace
}  // namespace voktest
