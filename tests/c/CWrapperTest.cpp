// The header-only C++ layer over the C interface: a HostViewer subclass moved by the library as a
// VOK3DViewer would be, stored snaps with std::string text of any length, and handles that free
// themselves.

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "VOK3DViewer.h"
#include "VOKCHostViewer.h"
#include "VOKImmersiveCameraBaseC.hpp"
#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveRestoreFilterFactory.h"
#include "VOKImmersiveSnapFlight.h"
#include "VOKLibraryVersion.h"
#include "VOKManagerFixture.h"

namespace voktest {
namespace {

// A host viewer over a stand-in viewpoint, with a head that answers.
class StandInHost : public vokc::HostViewer {
public:
    // Public so that a test can set the start and read the result directly, without passing
    // through the callbacks under test.
    VOK3DViewpoint viewpoint;
    // Three axes, then the position. The axes are a quarter turn about z: x goes to (0, 1, 0) and
    // y to (-1, 0, 0), which keeps them perpendicular and right-handed.
    VOK4x4Matrix head{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0.3f, 1.6f, 2.0f}};
    // Handed out with the head pose; the tests give the same value to the C++ tracking source.
    float scale = 0.5f;

    VOKCVector3 GetEyePosition() override { return Of(viewpoint.GetEyePosition()); }
    void SetEyePosition(const VOKCVector3& e) override {
        viewpoint.SetEyePosition({e.x, e.y, e.z});
    }
    VOKCVector3 GetViewDirection() override { return Of(viewpoint.GetViewDirection()); }
    VOKCVector3 GetViewUpDirection() override { return Of(viewpoint.GetViewUpDirection()); }
    void SetEyeAndDirections(const VOKCVector3& e, const VOKCVector3& v,
                             const VOKCVector3& u) override {
        viewpoint.SetEyeAndDirections({e.x, e.y, e.z}, {v.x, v.y, v.z}, {u.x, u.y, u.z});
    }
    VOKCVector3 GetProjectionDirection() override { return Of(viewpoint.GetProjectionDirection()); }
    void SetProjectionDirectionAs(const VOKCVector3& p) override {
        viewpoint.SetProjectionDirectionAs({p.x, p.y, p.z});
    }
    void ResetProjectionDirection() override { viewpoint.ResetProjectionDirection(); }
    float GetFocusDistance() override { return viewpoint.GetFocusDistance(); }
    void SetFocusDistance(float f) override { viewpoint.SetFocusDistance(f); }
    // Always tracking, so the head pose below is what the library has to work from.
    bool IsViewpointTracking() override { return true; }
    // Splits the matrix on each call instead of keeping a pose, so a test that assigns a new head
    // changes the next answer. The pose is filled in the order GetComponents gives: three axes,
    // then the position.
    VOKCStatus GetTrackingHeadMatrixInModel(VOKCHeadPose& pose, float& s) override {
        VOKMathDirectionf i, j, k;
        VOKMathPointf p;
        head.GetComponents(i, j, k, p);
        pose = {Of(i), Of(j), Of(k), Of(p)};
        s = scale;
        return VOKC_S_OK;
    }

private:
    // A template because points and directions are separate C++ types, while the C interface has
    // one record for both.
    template <typename V>
    static VOKCVector3 Of(const V& v) {
        return {v.x, v.y, v.z};
    }
};

// Used for the host's viewpoint and for the C++ one, so both paths start from identical values.
// The up direction is perpendicular to the view: 0 * 0.2 + 0.1 * 1 + 1 * (-0.1) = 0.
void SetUpViewpoint(VOK3DViewpoint& viewpoint) {
    VOKMathDirectionf view(0.2f, 1, -0.1f);
    view.Normalize();
    viewpoint.SetEyeAndDirections({0.5f, 1.5f, 2.5f}, view, {0, 0.1f, 1});
    viewpoint.SetFocusDistance(3);
    // Not parallel to the view direction, so a path that mixed up the two would show.
    viewpoint.SetProjectionDirectionAs({0.35f, 1, 0.05f});
}

using CWrapperTest = ManagerFixture;

TEST_F(CWrapperTest, HostViewerCapturesAndRestoresAsTheCppPath) {
    vokc::Manager manager;
    ASSERT_EQ(manager.status(), VOKC_S_OK);
    // The wrapper's handle is the C++ manager's address under another type, so the cast gives the
    // fixture the same object and both paths run on one manager.
    manager_ = reinterpret_cast<VOKImmersiveSnapManager*>(manager.get());
    StandInHost host;
    SetUpViewpoint(host.viewpoint);
    // The viewer refers to the host, which is declared first and so outlives it.
    vokc::Viewer viewer(host);
    ASSERT_EQ(viewer.status(), VOKC_S_OK);

    VOK3DViewer cppViewer;
    VOK3DViewpoint cppViewpoint;
    VOKViewerTracking source;
    SetUpViewpoint(cppViewpoint);
    // The C++ path is given the head through this setter, while the C path asks the host for it;
    // both get the same matrix and scale.
    source.SetHeadMatrixInModel(host.head, host.scale);
    cppViewer.SetMain3DViewpoint(&cppViewpoint);
    cppViewer.SetViewpointTracking(&source);

    VOKCSnap snap = vokc::DefaultSnap();
    VOKImmersiveSnap cppSnap;
    ASSERT_EQ(manager.Capture(snap, viewer), VOKC_S_OK);
    ASSERT_EQ(Manager().CaptureImmersiveSnap(cppSnap, &cppViewer), S_OK);
    const VOKCSnap expected = SnapRecordOf(cppSnap);
    // Compares bytes, which is stricter than comparing floats: 0 and -0 would differ here.
    EXPECT_EQ(std::memcmp(&snap, &expected, sizeof snap), 0);

    // Moved elsewhere, then restored from a snap of another head: both paths land alike.
    host.head = VOK4x4Matrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0.5f, 4});
    // The host answers from its field when next asked, but the C++ source has to be given the new
    // head, or the two paths would restore for different heads.
    source.SetHeadMatrixInModel(host.head, host.scale);
    VOKImmersivePointOfInterestRestoreFilter filter;
    ASSERT_EQ(manager.Restore(snap, VOKC_POINT_OF_INTEREST_FILTER, viewer), VOKC_S_OK);
    ASSERT_EQ(Manager().RestoreImmersiveSnap(&cppSnap, &filter, &cppViewer), S_OK);
    EXPECT_TRUE(Same(host.viewpoint.GetEyePosition(), cppViewpoint.GetEyePosition()));
    EXPECT_TRUE(Same(host.viewpoint.GetViewDirection(), cppViewpoint.GetViewDirection()));
    EXPECT_TRUE(
        Same(host.viewpoint.GetProjectionDirection(), cppViewpoint.GetProjectionDirection()));
    EXPECT_EQ(host.viewpoint.GetFocusDistance(), cppViewpoint.GetFocusDistance());
}

TEST_F(CWrapperTest, StoredSnapsWithStringsOfAnyLength) {
    vokc::Manager manager;
    manager_ = reinterpret_cast<VOKImmersiveSnapManager*>(manager.get());
    // Longer than a 256-byte buffer, so a load that went through a buffer of that size and cut the
    // text would be noticed.
    const std::string longName(300, 'n');
    const std::string comment = "\xe6\x97\xa5\xe6\x9c\xac \xc3\xa9t\xc3\xa9";
    VOKCSnap snap = vokc::DefaultSnap();
    // 2.5 is exact in binary, so the loaded value can be compared with ==.
    snap.scaleFromVirtualToReal = 2.5f;
    ASSERT_EQ(manager.Save(6, snap, VOKC_SCREEN_IN_MODEL_FILTER, longName, comment), VOKC_S_OK);
    vokc::StoredSnap stored;
    ASSERT_EQ(manager.Load(6, stored), VOKC_S_OK);
    EXPECT_EQ(stored.name, longName);
    EXPECT_EQ(stored.comment, comment);
    EXPECT_EQ(stored.filterType, VOKC_SCREEN_IN_MODEL_FILTER);
    EXPECT_EQ(stored.snap.scaleFromVirtualToReal, 2.5f);

    // A zero byte cannot cross as C text: refused, nothing stored.
    EXPECT_EQ(manager.Save(7, snap, 0, std::string("a\0b", 3), ""), VOKC_E_FAIL);
    // Shows that the refused save left the index empty; an empty index answers E_FAIL.
    EXPECT_EQ(manager.IsSnapAtIndex(7), VOKC_E_FAIL);
    // A failed load has to clear the record; this text would remain if it were left untouched.
    stored.name = "old";
    EXPECT_EQ(manager.Load(7, stored), VOKC_E_FAIL);
    EXPECT_EQ(stored.name, "");
    // Index 0 is refused as an argument, unlike index 7, which is valid but empty.
    EXPECT_EQ(manager.Load(0, stored), VOKC_E_INVALIDARG);

    // A value that was never stored, so a call that left it unwritten would not pass for 6.
    VOKCInt32 id = -1;
    ASSERT_EQ(manager.SetLastSnapId(6), VOKC_S_OK);
    ASSERT_EQ(manager.GetLastSnapId(id), VOKC_S_OK);
    EXPECT_EQ(id, 6);
}

TEST_F(CWrapperTest, ViewerHandlesMoveAndFreeThemselves) {
    vokc::Manager manager;
    manager_ = reinterpret_cast<VOKImmersiveSnapManager*>(manager.get());
    StandInHost host;
    vokc::Viewer first(host);
    VOKCViewer* handle = first.get();
    vokc::Viewer second(std::move(first));
    // The moved-from viewer must give up its handle, or two destructors would free the same one.
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(second.get(), handle);
    VOKCInt32 tracked = 0;
    // Starts from 0 and must come back as 1, which only the host's answer gives, so the moved
    // handle still reaches its host.
    ASSERT_EQ(manager.IsViewpointTracking(&second, tracked), VOKC_S_OK);
    EXPECT_EQ(tracked, 1);
    // The asan build finds any handle left behind.
}

// A flight through the C++ layer flies as the C++ flight: the same statuses, measures and
// viewpoints; the handle moves, and a moved-from flight is refused, not crashed on.
TEST_F(CWrapperTest, FlightsFlyAsTheCppFlightAndMove) {
    vokc::Manager manager;
    ASSERT_EQ(manager.status(), VOKC_S_OK);
    manager_ = reinterpret_cast<VOKImmersiveSnapManager*>(manager.get());
    StandInHost host;
    SetUpViewpoint(host.viewpoint);
    vokc::Viewer viewer(host);
    VOK3DViewer cppViewer;
    VOK3DViewpoint cppViewpoint;
    VOKViewerTracking source;
    SetUpViewpoint(cppViewpoint);
    source.SetHeadMatrixInModel(host.head, host.scale);
    cppViewer.SetMain3DViewpoint(&cppViewpoint);
    cppViewer.SetViewpointTracking(&source);

    // A snap of another head, elsewhere.
    VOKImmersiveSnap cppSnap;
    // From the user, the screen lies at (1, 2.5, 0): 2.5 along the third axis set below and 1 to
    // the side. Members not set here keep what the constructor gives them.
    cppSnap._userPositionInModel = {-1, 0.5f, 4};
    cppSnap._screenPositionInModel = {0, 3, 4};
    cppSnap._userOrientationInModel[2] = {0, 1, 0};
    cppSnap._screenInModelOrientation[2] = {0, 1, 0};
    cppSnap._scaleFromVirtualToReal = 0.5f;
    const VOKCSnap snap = SnapRecordOf(cppSnap);

    vokc::Flight moved;
    ASSERT_EQ(moved.status(), VOKC_S_OK);
    // Starts true, so the false expected below must have been written by the call.
    bool ready = true;
    ASSERT_EQ(moved.IsReady(ready), VOKC_S_OK);
    EXPECT_FALSE(ready);
    vokc::Flight flight(std::move(moved));
    EXPECT_EQ(moved.get(), nullptr);
    // The moved-from flight holds a null handle, and the status comes from that, as the other
    // arguments are good ones.
    EXPECT_EQ(moved.Begin(snap, VOKC_POINT_OF_INTEREST_FILTER, viewer), VOKC_E_INVALIDARG);

    VOKImmersivePointOfInterestRestoreFilter filter;
    VOKImmersiveSnapFlight cppFlight;
    ASSERT_EQ(cppFlight.Begin(&cppSnap, &filter, &cppViewer), S_OK);
    ASSERT_EQ(flight.Begin(snap, VOKC_POINT_OF_INTEREST_FILTER, viewer), VOKC_S_OK);
    bool empty = true;
    // Negative starting values, so a measure that the library did not write would differ from the
    // C++ flight's.
    double duration = -1, distance = -1, turn = -1, projectionTurn = -1;
    ASSERT_EQ(flight.IsReady(ready), VOKC_S_OK);
    ASSERT_EQ(flight.IsEmpty(empty), VOKC_S_OK);
    ASSERT_EQ(flight.GetSuggestedDuration(duration), VOKC_S_OK);
    ASSERT_EQ(flight.GetDistanceInReal(distance), VOKC_S_OK);
    ASSERT_EQ(flight.GetTurnAngle(turn), VOKC_S_OK);
    ASSERT_EQ(flight.GetProjectionTurnAngle(projectionTurn), VOKC_S_OK);
    EXPECT_TRUE(ready);
    EXPECT_FALSE(empty);
    EXPECT_GT(duration, 0.0);
    // Compared exactly, without a tolerance: both flights start from the same viewpoint, head and
    // snap.
    EXPECT_EQ(duration, cppFlight.GetSuggestedDuration());
    EXPECT_EQ(distance, cppFlight.GetDistanceInReal());
    EXPECT_EQ(turn, cppFlight.GetTurnAngle());
    EXPECT_EQ(projectionTurn, cppFlight.GetProjectionTurnAngle());
    // The start, the middle and the end, with both flights moved to the same point before each
    // comparison.
    for (double t : {0.0, 0.5, 1.0}) {
        ASSERT_EQ(flight.SetViewpointAt(viewer, t), VOKC_S_OK);
        ASSERT_EQ(cppFlight.SetViewpointAt(&cppViewer, t), S_OK);
        EXPECT_TRUE(Same(host.viewpoint.GetEyePosition(), cppViewpoint.GetEyePosition())) << t;
        EXPECT_TRUE(Same(host.viewpoint.GetViewDirection(), cppViewpoint.GetViewDirection())) << t;
        EXPECT_TRUE(Same(host.viewpoint.GetViewUpDirection(), cppViewpoint.GetViewUpDirection()))
            << t;
        EXPECT_TRUE(
            Same(host.viewpoint.GetProjectionDirection(), cppViewpoint.GetProjectionDirection()))
            << t;
        EXPECT_EQ(host.viewpoint.GetFocusDistance(), cppViewpoint.GetFocusDistance()) << t;
    }
    // Beyond the end: 1.0 was accepted in the loop, 2.0 is refused.
    EXPECT_EQ(flight.SetViewpointAt(viewer, 2.0), VOKC_E_INVALIDARG);
    // Assigned to the flight emptied earlier, which can be used again. The planned flight goes
    // with the handle, so it is still ready afterwards.
    moved = std::move(flight);
    EXPECT_EQ(flight.get(), nullptr);
    ASSERT_EQ(moved.IsReady(ready), VOKC_S_OK);
    EXPECT_TRUE(ready);
    // The asan build finds any handle left behind.
}

// What a HostViewer method throws ends the library's call with a status; a copy of a destroyed
// manager is refused; the problem, the version and the filter types read as std::string.
TEST_F(CWrapperTest, ThrownMethodsAndStaleCopiesEndAsStatuses) {
    // Overrides just one getter that a capture calls; the flag picks which exception it throws,
    // and the rest answers as usual.
    struct Throwing : StandInHost {
        bool outOfMemory = false;
        VOKCVector3 GetViewDirection() override {
            if (outOfMemory) throw std::bad_alloc();
            throw std::runtime_error("no view");
        }
    } host;
    SetUpViewpoint(host.viewpoint);
    vokc::Manager manager;
    ASSERT_EQ(manager.status(), VOKC_S_OK);
    manager_ = reinterpret_cast<VOKImmersiveSnapManager*>(manager.get());
    vokc::Viewer viewer(host);
    VOKCSnap snap = vokc::DefaultSnap();
    EXPECT_EQ(manager.Capture(snap, viewer), VOKC_E_FAIL);
    EXPECT_NE(vokc::LastProblem().find("callback"), std::string::npos) << vokc::LastProblem();
    // The same viewer is used again after the failed call. std::bad_alloc gets a status of its
    // own, while the runtime_error above ended as E_FAIL.
    host.outOfMemory = true;
    EXPECT_EQ(manager.Capture(snap, viewer), VOKC_E_OUTOFMEMORY);

    // Copying a manager copies the handle, not the object behind it, so destroying through one
    // leaves the other stale.
    vokc::Manager copy = manager;
    ASSERT_EQ(manager.Destroy(), VOKC_S_OK);
    // The object is gone, so the fixture must not keep a pointer to it.
    manager_ = nullptr;
    EXPECT_EQ(copy.IsSnapAtIndex(1), VOKC_E_INVALIDARG);
    // A second destroy through the stale copy is refused with a status instead of freeing twice.
    EXPECT_EQ(copy.Destroy(), VOKC_E_INVALIDARG);

    VOKCInt32 major = -1, minor = -1, patch = -1;
    EXPECT_EQ(vokc::GetVersion(major, minor, patch), VOKC_S_OK);
    EXPECT_EQ(major, VOKLibraryVersion::Major());
    // The length is given because a plain literal would end at the zero byte and leave "/a", an
    // absolute path. Here the zero byte counts as a bad argument, whereas Save answers E_FAIL.
    EXPECT_EQ(vokc::SetSettingsDirectory(std::string("/a\0b", 4)), VOKC_E_INVALIDARG);
    const std::vector<std::string> names = vokc::FilterTypeNames();
    // Must hold before the loop, which uses each position in the list as a filter type.
    ASSERT_EQ(static_cast<int>(names.size()), VOKImmersiveRestoreFilterFactory::TypeCount());
    for (size_t type = 0; type < names.size(); ++type)
        EXPECT_EQ(names[type], VOKImmersiveRestoreFilterFactory::Name(static_cast<int>(type)));
}

}  // namespace
}  // namespace voktest
