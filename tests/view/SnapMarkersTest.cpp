// The stored snaps drawn in the scene: a marker's rectangle is the main screen where it stood at
// capture, its head the eye that was tracked, from the stored snap alone.
#include <gtest/gtest.h>

#include <cmath>
#include <osg/Geode>

#include "SnapMarkers.h"
#include "SnapSlots.h"
#include "ViewTestSupport.h"

namespace {

using Eigen::Vector3d;

class SnapMarkersTest : public viewtest::ViewFixture {};

// The expected values come from a viewer placed as at capture, the marker from the snap, so the
// test covers the way through Capture and back through Of.
TEST_F(SnapMarkersTest, TheRectangleAndTheHeadAreWhereTheyWereAtCapture) {
    for (const char* name : {"desk", "cave"}) {
        SCOPED_TRACE(name);
        const Room room = Room::BuiltIn(name);
        // Scale, heading and a shifted, turned head are all set away from their plain values, so
        // that a transform left out or applied in the wrong order shows in the corners.
        CameraViewer::Placement placement = CameraViewer::Placement::For(room);
        placement.scale = 2.5;
        placement.heading = 0.7;
        placement.head = viewtest::Turned(room.StartHead() + Vector3d(0.1, -0.05, 0.2),
                                          12 * viewtest::kDegree, -5 * viewtest::kDegree);
        CameraViewer viewer(room, placement);
        SnapSlots slots(Directory());
        VOKImmersiveSnap snap;
        ASSERT_EQ(slots.Capture(viewer, snap), S_OK);
        // Move away: the marker is where the snap was taken, not where the view is.
        viewer.TurnModel(1.0);
        viewer.MoveHead(Vector3d(0.2, 0, 0));

        SnapMarkers::Marker marker;
        ASSERT_TRUE(SnapMarkers::Of(4, "Vue 4", snap, room, marker));
        // The first viewer has moved by now, so the reference is a new one built from the
        // placement, which was not changed.
        CameraViewer atCapture(room, placement);
        const ScreenView main =
            atCapture.Views(false, osg::BoundingSphere({0, 0, 0}, 50)).at(room.MainIndex());
        const Vector3d upperRight = main.lowerRight + (main.upperLeft - main.lowerLeft);
        // The marker's corners go round the rectangle: lower left, lower right, upper right, upper
        // left. Swapping the last two would draw a crossed outline.
        EXPECT_LT((marker.corners[0] - main.lowerLeft).norm(), 1e-5);
        EXPECT_LT((marker.corners[1] - main.lowerRight).norm(), 1e-5);
        EXPECT_LT((marker.corners[2] - upperRight).norm(), 1e-5);
        EXPECT_LT((marker.corners[3] - main.upperLeft).norm(), 1e-5);
        EXPECT_LT((marker.head - atCapture.EyeInModel(ScreenView::Eye::Mono)).norm(), 1e-5);
        // A head looks along its own -z axis, so the third column is negated after the pose has
        // turned it into the model.
        const Vector3d look = -(atCapture.Pose().rotation * atCapture.Head().orientation.col(2));
        EXPECT_LT((marker.look - look).norm(), 1e-5);
        // The head is drawn in model units and so grows with the scale of the placement, here 2.5
        // times.
        EXPECT_NEAR(marker.headSize, SnapMarkers::kHeadSize * 2.5, 1e-6);
        EXPECT_EQ(marker.slot, 4);
        EXPECT_EQ(marker.name, "Vue 4");
    }
}

TEST_F(SnapMarkersTest, ASnapThatCannotBeDrawnIsRefusedAndBuildDrawsEachMarker) {
    const Room room = Room::BuiltIn("desk");
    CameraViewer viewer(room, CameraViewer::Placement::For(room));
    SnapSlots slots(Directory());
    VOKImmersiveSnap good;
    ASSERT_EQ(slots.Capture(viewer, good), S_OK);
    // Each case spoils one field of a good snap, so a refusal can only come from that field. The
    // lambdas capture nothing, which lets them be stored as plain function pointers.
    const struct {
        const char* what;
        void (*spoil)(VOKImmersiveSnap&);
    } cases[] = {
        {"scale 0", [](VOKImmersiveSnap& s) { s._scaleFromVirtualToReal = 0; }},
        {"negative scale", [](VOKImmersiveSnap& s) { s._scaleFromVirtualToReal = -1; }},
        {"NaN centre", [](VOKImmersiveSnap& s) { s._screenPositionInModel.x = std::nanf(""); }},
        {"infinite head", [](VOKImmersiveSnap& s) { s._userPositionInModel.y = INFINITY; }},
        {"no right",
         [](VOKImmersiveSnap& s) {
             // A zero vector has no direction, so the rectangle would have no right side to be
             // built along.
             s._screenInModelOrientation[0] = {0, 0, 0};
         }},
    };
    for (const auto& c : cases) {
        // A new copy for every case, so that the damage of one doesn't carry over to the next.
        VOKImmersiveSnap bad = good;
        c.spoil(bad);
        SnapMarkers::Marker marker;
        // A marker value that shows whether a refused snap has written to the caller's marker.
        marker.slot = 99;
        EXPECT_FALSE(SnapMarkers::Of(1, "x", bad, room, marker)) << c.what;
        EXPECT_EQ(marker.slot, 99) << c.what;  // untouched
    }

    std::vector<SnapMarkers::Marker> markers(2);
    ASSERT_TRUE(SnapMarkers::Of(1, "one", good, room, markers[0]));
    // A name outside ASCII must be accepted and get its text like the other.
    ASSERT_TRUE(SnapMarkers::Of(2, "два", good, room, markers[1]));
    const osg::ref_ptr<osg::Node> node = SnapMarkers::Build(markers);
    const osg::Geode* geode = node->asGeode();
    ASSERT_NE(geode, nullptr);
    EXPECT_EQ(geode->getNumDrawables(), 4u);  // lines and a name for each
    // No markers still give a geode, only an empty one, so a caller can add the node without a
    // special case.
    EXPECT_EQ(SnapMarkers::Build({})->asGeode()->getNumDrawables(), 0u);
}

}  // namespace
