// The viewer's flights: the player's clock, where a flight ends (the jump, bit for bit), a
// restore during a flight, and the tracked head during a flight.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "FlightPlayer.h"
#include "SnapSlots.h"
#include "VOKImmersiveSnapManager.h"
#include "ViewTestSupport.h"

namespace {

using Eigen::Vector3d;
using viewtest::Corners;
using viewtest::Farthest;

// Deleter that gives the filter back through its own Release instead of delete, so the Filter
// pointers below can own what SnapSlots::NewFilter returns.
struct Release {
    void operator()(VOKImmersiveRestoreFilter* f) const {
        if (f) f->Release();
    }
};
using Filter = std::unique_ptr<VOKImmersiveRestoreFilter, Release>;

// Built on the first call and returned by reference, so the fixture's viewer and those made by
// Jumped share one Room object.
const Room& Desk() {
    static const Room desk = Room::BuiltIn("desk");
    return desk;
}

CameraViewer::Placement Start() {
    CameraViewer::Placement start = CameraViewer::Placement::For(Desk());
    start.head = viewtest::Turned(Vector3d(0.1, 1.25, 0.6), 8 * viewtest::kDegree, 0);
    return start;
}

// Stricter than ==: 0.0f and -0.0f compare equal but differ in their sign bit, and a NaN matches
// itself here when the bits agree.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
// Compares vectors by component. For plain floats the overload above wins, because a non-template
// is preferred when both match equally well.
template <class T>
bool SameBits(const T& a, const T& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// Each test starts with a snap captured at the Start placement and a viewer since moved away from
// it. The tests read the snap as the flight's goal, captured as the room's corners at capture
// time, and movedPose as the place to fly from.
class FlightPlayerTest : public viewtest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        slots = std::make_unique<SnapSlots>(Directory());
        // Must come before the navigation below: the snap and the captured corners have to
        // describe the same untouched view.
        ASSERT_EQ(slots->Capture(viewer, snap), S_OK);
        captured = Corners(viewer);
        // Away from the snap: the model navigated, the head moved and turned.
        viewer.TurnModel(35 * viewtest::kDegree);
        viewer.MoveModel(Vector3d(0.6, 0.1, 1.2));
        viewer.ScaleModel(1.3);
        viewer.SetHead(viewtest::Turned(Vector3d(-0.1, 1.3, 0.7), -20 * viewtest::kDegree,
                                        6 * viewtest::kDegree));
        movedPose = viewer.Pose();
    }
    // A viewer in the same state, jumped with filter: the restore, then the viewer following.
    std::unique_ptr<CameraViewer> Jumped(VOKImmersiveRestoreFilterType type) {
        // The new viewer takes over the room pose and head that the fixture's viewer has at the
        // time of the call, so the result depends on when Jumped is called during a test.
        auto jumped = std::make_unique<CameraViewer>(Desk(), Start());
        jumped->SetRoomPose(viewer.Pose());
        jumped->SetHead(viewer.Head());
        Filter filter(SnapSlots::NewFilter(type));
        // The restore takes a non-const pointer; working on a copy keeps the shared snap unchanged
        // for later flights in the same test.
        VOKImmersiveSnap copy = snap;
        EXPECT_EQ(VOKImmersiveSnapManager::GetInstance()->RestoreImmersiveSnap(&copy, filter.get(),
                                                                               jumped.get()),
                  S_OK);
        EXPECT_TRUE(jumped->FollowViewpoint());
        return jumped;
    }

    CameraViewer viewer{Desk(), Start()};
    std::unique_ptr<SnapSlots> slots;
    VOKImmersiveSnap snap;
    std::vector<Vector3d> captured;
    RoomPose movedPose;
};

TEST_F(FlightPlayerTest, FliesInTimeAndEndsWhereTheJumpEndsBitForBit) {
    for (VOKImmersiveRestoreFilterType type :
         {ScreenInModelFilter, ViewpointFilter, PointOfInterestFilter}) {
        SCOPED_TRACE(SnapSlots::FilterName(type));
        // The previous pass left the room at the end of its own flight, so it is put back before
        // the jump and the flight start from it.
        viewer.SetRoomPose(movedPose);
        const std::unique_ptr<CameraViewer> jumped = Jumped(type);
        const std::vector<Vector3d> end = Corners(*jumped);
        Filter filter(SnapSlots::NewFilter(type));
        FlightPlayer player;
        // A start time of 10 instead of 0 shows that progress is measured from Begin and not from
        // the clock's zero.
        ASSERT_EQ(player.Begin(snap, *filter, viewer, 10.0), S_OK);
        EXPECT_TRUE(player.Running());
        EXPECT_GE(player.Duration(), FlightPlayer::kShortest);
        EXPECT_EQ(viewer.Pose().rotation, movedPose.rotation);  // nothing moved yet

        // Ten frames: t follows the clock, the room comes nearer the end at every one.
        double left = Farthest(Corners(viewer), end);
        for (int i = 1; i <= 10; ++i) {
            // Frame 3 of 10 asks for the time 10 + 0.3 * Duration, which has to give t = 0.3;
            // frame 10 gives t = 1 and ends the flight.
            const double t = player.Advance(viewer, 10.0 + player.Duration() * i / 10);
            EXPECT_NEAR(t, i / 10.0, 1e-12);
            const double now = Farthest(Corners(viewer), end);
            // The slack of 1e-9 allows for rounding when two frames are almost equally far from
            // the end.
            EXPECT_LE(now, left + 1e-9) << "frame " << i;
            left = now;
        }
        EXPECT_FALSE(player.Running());
        EXPECT_EQ(player.Progress(), 1.0);
        // Exact equality is intended: the last frame has to give the very values the jump gives,
        // not an interpolation that comes close to them.
        EXPECT_EQ(viewer.Pose().rotation, jumped->Pose().rotation);
        EXPECT_EQ(viewer.Pose().translation, jumped->Pose().translation);
        EXPECT_EQ(viewer.Pose().scale, jumped->Pose().scale);
        VOK3DViewpoint &a = viewer.Viewpoint(), &b = jumped->Viewpoint();
        EXPECT_TRUE(SameBits(a.GetEyePosition(), b.GetEyePosition()) &&
                    SameBits(a.GetViewDirection(), b.GetViewDirection()) &&
                    SameBits(a.GetViewUpDirection(), b.GetViewUpDirection()) &&
                    SameBits(a.GetProjectionDirection(), b.GetProjectionDirection()) &&
                    SameBits(a.GetFocusDistance(), b.GetFocusDistance()));
    }
}

TEST_F(FlightPlayerTest, TheClockGivesTClampedAndAJumpEndsAtOnce) {
    Filter filter(SnapSlots::NewFilter(ScreenInModelFilter));
    FlightPlayer player;
    ASSERT_EQ(player.Begin(snap, *filter, viewer, 5.0), S_OK);
    const double d = player.Duration();
    // Times before the start clamp to 0 and times past the end to 1: with the start at 5, a clock
    // of 4 gives 0 and one of 5 + 9 * d still gives 1.
    const struct {
        double now, t;
    } cases[] = {{4.0, 0.0}, {5.0, 0.0}, {5.0 + d / 4, 0.25}, {5.0 + d, 1.0}, {5.0 + 9 * d, 1.0}};
    for (const auto& c : cases) EXPECT_NEAR(player.TimeToT(c.now), c.t, 1e-12) << c.now;

    viewer.SetRoomPose(movedPose);
    FlightPlayer jump;
    // In Jump mode Begin itself puts the room in place, so no Advance follows and the duration is
    // 0.
    ASSERT_EQ(jump.Begin(snap, *filter, viewer, 5.0, FlightPlayer::Mode::Jump), S_OK);
    EXPECT_FALSE(jump.Running());
    EXPECT_EQ(jump.Duration(), 0.0);
    EXPECT_LT(Farthest(Corners(viewer), captured), 1e-4);  // screen in model: where captured
}

TEST_F(FlightPlayerTest, ARestoreDuringAFlightStartsWhereTheViewIs) {
    Filter filter(SnapSlots::NewFilter(ScreenInModelFilter));
    FlightPlayer player;
    ASSERT_EQ(player.Begin(snap, *filter, viewer, 0.0), S_OK);
    player.Advance(viewer, player.Duration() * 0.4);
    const std::vector<Vector3d> midway = Corners(viewer);
    // Makes sure the flight is visibly unfinished; were the view already at the end, the check for
    // a continuous start below would prove little.
    ASSERT_GT(Farthest(midway, Corners(*Jumped(ScreenInModelFilter))), 1e-3);

    Filter other(SnapSlots::NewFilter(ViewpointFilter));
    ASSERT_EQ(player.Begin(snap, *other, viewer, 7.0), S_OK);
    EXPECT_TRUE(player.Running());
    // Advancing to the start time gives t = 0, which has to show the view the first flight had
    // reached, not movedPose.
    player.Advance(viewer, 7.0);
    EXPECT_LT(Farthest(Corners(viewer), midway), 1e-4);  // no jump back to the old start
    player.Advance(viewer, 7.0 + player.Duration());
    EXPECT_LT(Farthest(Corners(viewer), Corners(*Jumped(ViewpointFilter))), 1e-6);
}

TEST_F(FlightPlayerTest, TheTrackedHeadMovesTheEyesDuringAFlight) {
    Filter filter(SnapSlots::NewFilter(ScreenInModelFilter));
    FlightPlayer player;
    ASSERT_EQ(player.Begin(snap, *filter, viewer, 0.0), S_OK);
    player.Advance(viewer, player.Duration() * 0.5);
    const RoomPose room = viewer.Pose();
    const Vector3d eye = viewer.EyeInModel(ScreenView::Eye::Mono);
    // The head steps sideways: the eye moves in the model, the room stays.
    viewer.MoveHead(Vector3d(0.08, 0, 0));
    // ScaleModel(1.3) leaves 1 / 1.3, about 0.77 model units per metre, so at the starting scale a
    // step of 0.08 is already about 0.062 in the model, above the limit of 0.05.
    EXPECT_GT((viewer.EyeInModel(ScreenView::Eye::Mono) - eye).norm(), 0.05);
    EXPECT_EQ(viewer.Pose().translation, room.translation);
    // The flight goes on, and the head stays where the tracker put it.
    const HeadPose head = viewer.Head();
    player.Advance(viewer, player.Duration() * 0.75);
    EXPECT_TRUE(player.Running());
    EXPECT_EQ(viewer.Head().position, head.position);
    player.Advance(viewer, player.Duration());
    EXPECT_FALSE(player.Running());
    // Moving the head midway does not shift the goal: under this filter the room still ends where
    // it was captured.
    EXPECT_LT(Farthest(Corners(viewer), captured), 1e-4);
}

TEST_F(FlightPlayerTest, AFailedBeginLeavesPlayerAndRoomAsTheyWere) {
    VOKImmersiveSnap broken = snap;
    // A NaN scale makes the snap unusable, so Begin has to refuse it before it touches the room.
    broken._scaleFromVirtualToReal = std::nanf("");
    Filter filter(SnapSlots::NewFilter(ViewpointFilter));
    FlightPlayer player;
    EXPECT_NE(player.Begin(broken, *filter, viewer, 0.0), S_OK);
    EXPECT_FALSE(player.Running());
    // With no flight begun there is nothing to place the room by, so SetAt reports false and the
    // pose checked below stays.
    EXPECT_FALSE(player.SetAt(viewer, 0.5));
    EXPECT_EQ(viewer.Pose().translation, movedPose.translation);
    EXPECT_EQ(viewer.Pose().rotation, movedPose.rotation);
}

}  // namespace
