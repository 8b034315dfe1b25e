// The C path against the C++ path: the same scene behind a VOK3DViewer and behind a C host's
// callbacks gives the same status, the same snap and the same viewpoint, bit for bit, and the
// viewpoint's setters are called in the same order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VOKCParityScene.h"
#include "VOKManagerFixture.h"

namespace voktest {
namespace {

// Each table row is run twice on one manager: first through the C++ methods with the scene's
// viewer, then through the C functions with a handle over a host's callbacks. A ParityScene built
// from the row's source and tweak supplies both viewpoints, and the tracking services are set up
// anew before each of the two calls. The operation picks a capture or a restore with one of three
// filters. A second test restores through two hosts, with and without a right-direction callback,
// and compares them within rounding.
enum class Operation { Capture, ScreenInModel, Viewpoint, PointOfInterest };
struct Case {
    const char* name;
    Source source;
    Operation operation;
    Tweak tweak;
    // Checked against the C++ status only; the C status is then compared with the C++ one, so a
    // row needs no second value.
    HRESULT expected;
};

// A failing viewer or a missing head pose does not fail a capture, yet the same sources end a
// restore with E_FAIL. The perpendicular projection is the reverse: it fails the capture, while
// the point of interest restore takes it.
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

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Two type parameters, since points and directions are different types that share x, y and z.
template <typename A, typename B>
void ExpectSameVector(const A& a, const B& b, const char* what) {
    EXPECT_TRUE(Same(a, b)) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                            << ", " << b.y << ", " << b.z << ")";
}

// The C value is handed on first, so a failure message reads C vs C++, the other way round from
// the parameters here.
void ExpectSameViewpoint(VOK3DViewpoint& cpp, VOK3DViewpoint& c) {
    ExpectSameVector(c.GetEyePosition(), cpp.GetEyePosition(), "eye");
    ExpectSameVector(c.GetViewDirection(), cpp.GetViewDirection(), "view");
    ExpectSameVector(c.GetViewUpDirection(), cpp.GetViewUpDirection(), "up");
    ExpectSameVector(c.GetViewRightDirection(), cpp.GetViewRightDirection(), "right");
    ExpectSameVector(c.GetProjectionDirection(), cpp.GetProjectionDirection(), "projection");
    EXPECT_EQ(c.GetFocusDistance(), cpp.GetFocusDistance());
}

// ManagerFixture already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in a second one.
class CParityTest : public ManagerFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(CParityTest, CallbackViewerMatchesTheCppPath) {
    const Case& c = GetParam();
    VOKCManager* handle = nullptr;
    ASSERT_EQ(VOKC_GetInstance(&handle), VOKC_S_OK);
    // The C handle is the address of the C++ manager itself, so both paths below share one object
    // and its state.
    ASSERT_EQ(reinterpret_cast<VOKImmersiveSnapManager*>(handle), &Manager());

    ParityScene scene(c.source, c.tweak);
    RecordingViewpoint& viewpoint = scene.viewpoint;
    CHostViewer& host = scene.host;
    // Declared after the scene, so the handle is destroyed before the host it refers to.
    CViewerHandle cViewer(host);
    // Both recordings start empty here, so the later comparison covers the operation and not the
    // setting up.
    viewpoint.calls.clear();
    host.viewpoint.calls.clear();

    VOKImmersiveSnap cppSnap = SnapCapturedElsewhere(c.tweak);
    // Taken before the C++ call changes cppSnap. Taken later, it would already hold the captured
    // values, and a C capture that wrote nothing would still match.
    VOKCSnap cSnap = SnapRecordOf(cppSnap);
    HRESULT cppStatus, cStatus;
    SetUpServices(c.source, Manager().GetTrackingServices(), scene.source);
    if (c.operation == Operation::Capture) {
        cppStatus = Manager().CaptureImmersiveSnap(cppSnap, &scene.viewer);
        SetUpServices(c.source, Manager().GetTrackingServices(), scene.source);
        cStatus = VOKC_CaptureImmersiveSnap(handle, &cSnap, cViewer.get());
    } else {
        RestoreFilters filters;
        // The last branch takes whatever is left, so a new Operation needs a branch of its own or
        // it would run as a point of interest restore. The C call gets this filter's type instead
        // of the pointer, which keeps the two paths on the same filter.
        VOKImmersiveRestoreFilter* filter =
            filters.OfType(c.operation == Operation::ScreenInModel ? VOKC_SCREEN_IN_MODEL_FILTER
                           : c.operation == Operation::Viewpoint   ? VOKC_VIEWPOINT_FILTER
                                                                   : VOKC_POINT_OF_INTEREST_FILTER);
        cppStatus = Manager().RestoreImmersiveSnap(&cppSnap, filter, &scene.viewer);
        SetUpServices(c.source, Manager().GetTrackingServices(), scene.source);
        cStatus = VOKC_RestoreImmersiveSnap(handle, &cSnap, filter->GetType(), cViewer.get());
    }

    EXPECT_EQ(cppStatus, c.expected);
    EXPECT_EQ(cStatus, cppStatus);
    const VOKCSnap expected = SnapRecordOf(cppSnap);
    const float* e = &expected.userPositionInModel.x;
    const float* got = &cSnap.userPositionInModel.x;
    // Walks the record as one run of floats, which needs its members to lie without gaps from the
    // first coordinate on. If floats are added to the record, the count must grow too. Rows that
    // fail are compared as well.
    for (int n = 0; n < 25; ++n) EXPECT_EQ(got[n], e[n]) << "snap float " << n;
    EXPECT_EQ(Setters(host.viewpoint.calls), Setters(viewpoint.calls));
    ExpectSameViewpoint(viewpoint, host.viewpoint);
    // Holds for failing rows too. The counter is not cleared above, so a query made while creating
    // the handle would also count.
    EXPECT_EQ(host.trackingQueries, 1) << "the tracking answer is asked once per operation";
}

INSTANTIATE_TEST_SUITE_P(Cases, CParityTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Becomes the end of the test's name, so the names in the table must
                             // be unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Without a right-direction callback the library takes view x up, normalised: the same results
// within float rounding.
using CParityWithoutRightTest = ManagerFixture;

TEST_F(CParityWithoutRightTest, RestoresAlikeWithinRounding) {
    VOKCManager* handle = nullptr;
    ASSERT_EQ(VOKC_GetInstance(&handle), VOKC_S_OK);
    // Only the source and the tweak are read; the loop below chooses the filters itself.
    const Case c = {"", Source::OdtTracked, Operation::ScreenInModel, Tweak::None, S_OK};
    CHostViewer withRight, withoutRight;
    withoutRight.givesRight = false;
    VOKViewerTracking source;
    SetUpScene(c.source, c.tweak, withRight.viewpoint, source);
    SetUpScene(c.source, c.tweak, withoutRight.viewpoint, source);
    SetUpServices(c.source, Manager().GetTrackingServices(), source);
    CViewerHandle a(withRight), b(withoutRight);
    const VOKCSnap snap = SnapRecordOf(SnapCapturedElsewhere(c.tweak));
    // The viewpoints are not reset between types, so each restore starts where the one before left
    // its host.
    for (VOKCInt32 type = 0; type < 3; ++type) {
        ASSERT_EQ(VOKC_RestoreImmersiveSnap(handle, &snap, type, a.get()), VOKC_S_OK);
        ASSERT_EQ(VOKC_RestoreImmersiveSnap(handle, &snap, type, b.get()), VOKC_S_OK);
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
