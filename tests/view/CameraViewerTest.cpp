// The viewer over a display room: the viewpoint describes the main screen seen from the tracked
// head, the tracked head has its own orientation, head updates never move the room, and each
// restore filter puts the room where its own geometry says, after the head has moved and turned.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <random>

#include "CameraViewer.h"
#include "SnapSlots.h"
#include "VOKViewerTracking.h"
#include "ViewTestSupport.h"

namespace {

using Eigen::Matrix3d;
using Eigen::Vector3d;
using viewtest::Corners;
using viewtest::Farthest;
using viewtest::In;
using viewtest::kDegree;
using viewtest::Tracked;
using viewtest::TrackedHead;
using viewtest::Turned;

CameraViewer::Placement Start(const Room& room) {
    CameraViewer::Placement start = CameraViewer::Placement::For(room);
    start.head = Turned(room.StartHead(), 10 * kDegree, -5 * kDegree);
    start.screenCentreInModel = {1, -2, 1.5};
    start.heading = 0.3;
    return start;
}

class CameraViewerTest : public viewtest::ViewFixture {
protected:
    Room room = Room::BuiltIn("cave");
    CameraViewer viewer{room, Start(room)};
};

TEST_F(CameraViewerTest, TheViewpointDescribesTheMainScreenAndTheHeadHasItsOwnAxes) {
    VOK3DViewpoint& v = viewer.Viewpoint();
    const Room::Screen& main = room.MainScreen();
    const RoomPose& pose = viewer.Pose();
    EXPECT_LT((In(v.GetEyePosition()) - pose.Point(room.StartHead())).norm(), 1e-5);
    EXPECT_LT((In(v.GetViewDirection()) + pose.Direction(main.Normal())).norm(), 1e-6);
    EXPECT_LT((In(v.GetViewUpDirection()) - pose.Direction(main.Up())).norm(), 1e-6);
    EXPECT_NEAR(v.GetFocusDistance(), (room.StartHead() - main.Centre()).dot(main.Normal()), 1e-5);
    const Vector3d centre =
        In(v.GetEyePosition()) +
        (v.GetFocusDistance() / (In(v.GetProjectionDirection()).dot(In(v.GetViewDirection())))) *
            In(v.GetProjectionDirection());
    EXPECT_LT((centre - Vector3d(1, -2, 1.5)).norm(), 1e-5);

    // The tracked head: turned 10 degrees left and 5 down, not the screen's axes.
    const TrackedHead head = Tracked(viewer);
    const Matrix3d expected =
        pose.rotation * HeadPose::FromYawPitchRoll(10 * kDegree, -5 * kDegree, 0);
    EXPECT_LT((head.axes - expected).norm(), 1e-6);
    EXPECT_GT((head.axes.col(2) - pose.Direction(main.Normal())).norm(), 0.1);
    EXPECT_FLOAT_EQ(head.scale, 1.0f);
}

TEST_F(CameraViewerTest, HeadUpdatesNeverMoveTheRoom) {
    // An hour of a jittering tracker at 90 Hz, shortened: the room stays exactly where it was.
    viewer.TurnModel(0.4);
    viewer.ScaleModel(1.7);
    const RoomPose pose = viewer.Pose();
    const std::vector<Vector3d> corners = Corners(viewer);
    std::mt19937 random(7);
    std::normal_distribution<double> jitter(0, 0.002);
    for (int i = 0; i < 20000; ++i)
        viewer.SetHead(
            Turned(room.StartHead() + Vector3d(jitter(random), jitter(random), jitter(random)),
                   jitter(random), jitter(random)));
    EXPECT_EQ(viewer.Pose().rotation, pose.rotation);
    EXPECT_EQ(viewer.Pose().translation, pose.translation);
    EXPECT_EQ(viewer.Pose().scale, pose.scale);
    EXPECT_EQ(Farthest(Corners(viewer), corners), 0.0);
}

TEST_F(CameraViewerTest, StereoEyesSitAlongTheHeadsOwnXAxisAtTheScale) {
    viewer.ScaleModel(0.5);  // two model units per metre
    viewer.TurnHead(30 * kDegree, 0);
    const TrackedHead head = Tracked(viewer);
    const std::vector<ScreenView> views = viewer.Views(true, osg::BoundingSphere({0, 0, 0}, 50));
    ASSERT_EQ(views.size(), 2 * room.Screens().size());
    const Vector3d half = 0.5 * CameraViewer::kInterocular * 2.0 * head.axes.col(0);
    EXPECT_EQ(views.front().eye, ScreenView::Eye::Left);
    EXPECT_LT((views.front().eyeInModel - (head.position - half)).norm(), 1e-5);
    EXPECT_EQ(views.back().eye, ScreenView::Eye::Right);
    EXPECT_LT((views.back().eyeInModel - (head.position + half)).norm(), 1e-5);
}

TEST(CameraViewerStart, TheRoomsFloorLiesOnTheModelsGroundAndTheEyesAtTheirHeight) {
    // Each room at its start: the floor (room y = floor) at model z = 0, so a head at height h
    // above the floor has its eye at model z = h; the main screen's centre above the origin.
    const Room lab = Room::FromText(R"(head = [0.0, 2.1, 1.0]
floor = 0.4
[[screen]]
main = true
lower_left = [-1.0, 0.9, 0.0]
lower_right = [1.0, 0.9, 0.0]
upper_left = [-1.0, 2.1, 0.0]
)",
                                    "lab.toml");
    struct Case {
        Room room;
        double eyeHeight;     // above the floor, metres
        double centreHeight;  // the main screen's centre above the floor
    };
    const Case cases[] = {{Room::BuiltIn("desk"), 1.25, 1.20},
                          {Room::BuiltIn("wall"), 1.65, 1.425},
                          {Room::BuiltIn("cave"), 1.70, 1.50},
                          {lab, 1.70, 1.10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room.Name());
        CameraViewer viewer(c.room, CameraViewer::Placement::For(c.room));
        const RoomPose& pose = viewer.Pose();
        EXPECT_NEAR(pose.Point(Vector3d(0.3, c.room.Floor(), -0.7)).z(), 0, 1e-12);
        EXPECT_NEAR(viewer.EyeInModel(ScreenView::Eye::Mono).z(), c.eyeHeight, 1e-12);
        const Vector3d centre = pose.Point(c.room.MainScreen().Centre());
        EXPECT_LT((centre - Vector3d(0, 0, c.centreHeight)).norm(), 1e-12);
    }
    // The CAVE's floor screen is the ground: its four corners at z = 0.
    const Room cave = Room::BuiltIn("cave");
    CameraViewer viewer(cave, CameraViewer::Placement::For(cave));
    for (const ScreenView& view : viewer.Views(false, osg::BoundingSphere({0, 0, 0}, 50)))
        if (cave.Screens()[view.screen].name == "floor") {
            for (const Vector3d& corner : {view.lowerLeft, view.lowerRight, view.upperLeft})
                EXPECT_NEAR(corner.z(), 0, 1e-12);
        }
}

TEST(CameraViewerStart, EveryEyeIsTheTrackedHeadEvenNearTheMainScreen) {
    // 5 cm from the CAVE's front wall (z = -1.5): the screens are drawn from there; only the
    // library's viewpoint keeps the head 10 cm out.
    const Room cave = Room::BuiltIn("cave");
    CameraViewer viewer(cave, CameraViewer::Placement::For(cave));
    HeadPose head;
    head.position = {0.2, 1.7, -1.45};
    viewer.SetHead(head);
    EXPECT_EQ(viewer.Head().position, head.position);
    const RoomPose& pose = viewer.Pose();
    for (bool stereo : {false, true})
        for (const ScreenView& view : viewer.Views(stereo, osg::BoundingSphere({0, 0, 0}, 50))) {
            SCOPED_TRACE(cave.Screens()[view.screen].name);
            const double side = view.eye == ScreenView::Eye::Left    ? -0.5
                                : view.eye == ScreenView::Eye::Right ? 0.5
                                                                     : 0;
            const Vector3d eye = head.position + Vector3d(side * CameraViewer::kInterocular, 0, 0);
            EXPECT_LT((view.eyeInModel - pose.Point(eye)).norm(), 1e-12);
            if (cave.Screens()[view.screen].name != "front") continue;
            // The front wall's frustum from 5 cm: left edge 1.5 + 0.2 m to the left.
            ASSERT_TRUE(view.formed);
            const double n = view.projection.nearPlane;
            EXPECT_NEAR(view.projection.left, (-1.5 - eye.x()) * n / 0.05, 1e-9);
            EXPECT_NEAR(view.projection.bottom, (0 - eye.y()) * n / 0.05, 1e-9);
        }
    VOK3DViewpoint& v = viewer.Viewpoint();
    EXPECT_NEAR(v.GetFocusDistance(), CameraViewer::kNearestHead, 1e-6);
    EXPECT_LT((In(v.GetEyePosition()) - pose.Point(Vector3d(0.2, 1.7, -1.4))).norm(), 1e-5);
}

TEST_F(CameraViewerTest, NearAndFarComeFromTheSceneNotFromTheHead) {
    const osg::BoundingSphere scene({0, 20, 0}, 60);
    const ScreenView before = viewer.Views(false, scene).front();
    viewer.MoveHead({0, 0, -0.05});  // 5 cm nearer the main screen
    const ScreenView after = viewer.Views(false, scene).front();
    // The whole scene stays inside: far reaches past the bound's far side from the eye.
    const Vector3d centre(0, 20, 0);
    EXPECT_GE(after.projection.farPlane, (after.eyeInModel - centre).norm() + 60);
    EXPECT_NEAR(after.projection.farPlane, before.projection.farPlane, 0.06);
    EXPECT_NEAR(after.projection.nearPlane * 4096, after.projection.farPlane, 1e-9);
}

TEST_F(CameraViewerTest, NavigationMovesTheRoomAndKeepsTheHead) {
    const HeadPose head = viewer.Head();
    const std::vector<Vector3d> corners = Corners(viewer);
    viewer.TurnModel(0.5);
    viewer.MoveModel({1, 0.2, 2});
    viewer.ScaleModel(2);
    EXPECT_EQ(viewer.Head().position, head.position);
    EXPECT_EQ(viewer.Head().orientation, head.orientation);
    EXPECT_DOUBLE_EQ(viewer.Scale(), 0.5);
    EXPECT_GT(Farthest(Corners(viewer), corners), 0.5);
}

// Each filter after the head has moved AND turned and the room has moved: the room goes where
// that filter's own geometry puts it, computed here from what capture saw (the screens'
// corners, the eye and the head's axes in the model) and the present head in the room.
class RestoreIntoTheCamera : public viewtest::ViewFixture,
                             public ::testing::WithParamInterface<VOKImmersiveRestoreFilterType> {};

TEST_P(RestoreIntoTheCamera, PutsTheRoomWhereTheFilterSaysAfterTheHeadMovedAndTurned) {
    const Room room = Room::BuiltIn("cave");
    CameraViewer viewer(room, Start(room));
    const std::vector<Vector3d> capturedCorners = Corners(viewer);
    const TrackedHead capturedHead = Tracked(viewer);
    SnapSlots slots(Directory());
    ASSERT_EQ(slots.Save(2, viewer, ScreenInModelFilter, "first", ""), S_OK) << slots.Problem();

    const HeadPose moved =
        Turned(room.StartHead() + Vector3d(0.25, -0.1, 0.2), 25 * kDegree, 12 * kDegree);
    viewer.SetHead(moved);
    viewer.TurnModel(0.7);
    viewer.MoveModel({0.8, 0, 1.5});
    viewer.ScaleModel(1.25);
    const std::vector<Vector3d> movedCorners = Corners(viewer);

    slots.Reopen();  // a new manager loads the snap
    ASSERT_EQ(slots.Restore(2, viewer, GetParam()), S_OK) << slots.Problem();
    EXPECT_EQ(viewer.Head().position, moved.position);  // the head stays where it stands
    EXPECT_NEAR(viewer.Scale(), 1.0, 1e-5);

    const std::vector<Vector3d> expected =
        viewtest::ExpectedCorners(GetParam(), room, capturedCorners, capturedHead, moved);
    EXPECT_LT(Farthest(Corners(viewer), expected), 2e-4);
    EXPECT_GT(Farthest(movedCorners, expected), 0.5);
    const TrackedHead head = Tracked(viewer);
    if (GetParam() != ScreenInModelFilter) {
        EXPECT_LT((head.position - capturedHead.position).norm(), 2e-4);
    }
    if (GetParam() == PointOfInterestFilter) {
        EXPECT_LT((head.axes - capturedHead.axes).norm(), 2e-5);
    } else {
        EXPECT_GT((head.axes - capturedHead.axes).norm(), 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(EachFilter, RestoreIntoTheCamera,
                         ::testing::Values(ScreenInModelFilter, ViewpointFilter,
                                           PointOfInterestFilter),
                         [](const auto& info) {
                             std::string name = SnapSlots::FilterName(info.param);
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

TEST_F(CameraViewerTest, AFailedRestoreLeavesTheRoomAsItWas) {
    SnapSlots slots(Directory());
    const std::vector<Vector3d> corners = Corners(viewer);
    EXPECT_EQ(slots.Restore(5, viewer, ViewpointFilter), E_FAIL);
    EXPECT_EQ(slots.Problem(), "slot 5 holds no snap");
    EXPECT_EQ(Farthest(Corners(viewer), corners), 0.0);
}

}  // namespace
