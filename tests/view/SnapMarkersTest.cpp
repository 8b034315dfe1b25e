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

// Needed only for what ViewFixture brings: the fresh directory handed to SnapSlots, and the
// deletion of the snap manager after each test. The tests further down that touch neither are
// plain TESTs.
class SnapMarkersTest : public viewtest::ViewFixture {};

TEST_F(SnapMarkersTest, TheRectangleAndTheHeadAreWhereTheyWereAtCapture) {
    for (const char* name : {"desk", "cave"}) {
        SCOPED_TRACE(name);
        const Room room = Room::BuiltIn(name);
        CameraViewer::Placement placement = CameraViewer::Placement::For(room);
        // The scale is not 1, the room is turned, and the head is moved and turned from its start,
        // so a marker that left any of these out would miss the expected values.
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
        // A second viewer from the same placement stands where the first stood before it moved.
        // The expected values thus come from the viewer's own geometry and not from the snap under
        // test.
        CameraViewer atCapture(room, placement);
        // Views come in the order of the room's screens, so the main screen's index in the room
        // also picks its view.
        const ScreenView main =
            atCapture.Views(false, osg::BoundingSphere({0, 0, 0}, 50)).at(room.MainIndex());
        // A ScreenView gives three corners; the fourth is the lower right one moved by the left
        // edge.
        const Vector3d upperRight = main.lowerRight + (main.upperLeft - main.lowerLeft);
        // The marker's corners run round the rectangle: lower left, lower right, upper right,
        // upper left. A change of that order fails here even when the four points are right.
        EXPECT_LT((marker.corners[0] - main.lowerLeft).norm(), 1e-5);
        EXPECT_LT((marker.corners[1] - main.lowerRight).norm(), 1e-5);
        EXPECT_LT((marker.corners[2] - upperRight).norm(), 1e-5);
        EXPECT_LT((marker.corners[3] - main.upperLeft).norm(), 1e-5);
        EXPECT_LT((marker.head - atCapture.EyeInModel(ScreenView::Eye::Mono)).norm(), 1e-5);
        // Column 2 of the orientation is the head's own z axis, and a head looks along its -z,
        // hence the minus. The pose's rotation takes the direction from the room into the model.
        const Vector3d look = -(atCapture.Pose().rotation * atCapture.Head().orientation.col(2));
        EXPECT_LT((marker.look - look).norm(), 1e-5);
        // The head is drawn in model units, so its size grows with the scale captured in the snap.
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
    // Each case spoils one field of a copy of a snap that is known to be drawable, so a refusal
    // can only come from that field.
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
             // A right axis of length 0 has no direction, so the rectangle cannot be laid out from
             // it.
             s._screenInModelOrientation[0] = {0, 0, 0};
         }},
    };
    for (const auto& c : cases) {
        VOKImmersiveSnap bad = good;
        c.spoil(bad);
        SnapMarkers::Marker marker;
        // Of is called with slot 1, so finding 99 afterwards shows that a refusal left the
        // caller's marker as it was.
        marker.slot = 99;
        EXPECT_FALSE(SnapMarkers::Of(1, "x", bad, room, marker)) << c.what;
        EXPECT_EQ(marker.slot, 99) << c.what;  // untouched
    }

    std::vector<SnapMarkers::Marker> markers(2);
    ASSERT_TRUE(SnapMarkers::Of(1, "one", good, room, markers[0]));
    // The name is in Cyrillic so that Build also meets label text outside ASCII.
    ASSERT_TRUE(SnapMarkers::Of(2, "два", good, room, markers[1]));
    const osg::ref_ptr<osg::Node> node = SnapMarkers::Build(markers);
    // The lines in the model, and the layer of labels laid out per camera.
    ASSERT_NE(node->asGroup(), nullptr);
    // The order of the children matters: the geode with the lines is child 0, with one drawable
    // for each marker.
    ASSERT_EQ(node->asGroup()->getNumChildren(), 2u);
    const osg::Geode* lines = node->asGroup()->getChild(0)->asGeode();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->getNumDrawables(), 2u);
    // Without markers the group and its geode of lines still exist, but the layer of labels does
    // not. Code that reaches for child 1 must allow for that.
    const osg::ref_ptr<osg::Node> none = SnapMarkers::Build({});
    ASSERT_NE(none->asGroup(), nullptr);
    EXPECT_EQ(none->asGroup()->getChild(0)->asGeode()->getNumDrawables(), 0u);
    EXPECT_EQ(none->asGroup()->getNumChildren(), 1u);
}

TEST(SnapMarkerColours, TenSlotsHaveTenColoursFarApart) {
    // b starts above a, so each of the 45 pairs is compared once and no slot with itself.
    for (int a = 1; a <= 10; ++a)
        for (int b = a + 1; b <= 10; ++b)
            EXPECT_GT((SnapMarkers::Colour(a) - SnapMarkers::Colour(b)).norm(), 0.3)
                << "slots " << a << " and " << b;
    // The colours repeat after ten slots, so slot 11 looks like slot 1.
    EXPECT_EQ(SnapMarkers::Colour(11), SnapMarkers::Colour(1));
}

// Two placed labels overlap, or come nearer than the gap.
bool TooNear(const SnapMarkers::Placed& a, const SnapMarkers::Label& la,
             const SnapMarkers::Placed& b, const SnapMarkers::Label& lb) {
    // The slack of 1e-9 keeps rounding from failing two labels that stand exactly one gap apart.
    const double g = SnapMarkers::kLabelGap - 1e-9;
    // x and y are a label's lower left corner. The labels are far enough apart as soon as one of
    // the four comparisons fails, that is, when one label starts a full gap past the other's end
    // on either axis.
    return a.x < b.x + lb.width + g && b.x < a.x + la.width + g && a.y < b.y + lb.height + g &&
           b.y < a.y + la.height + g;
}

TEST(SnapMarkerLabels, LabelsSitBesideTheirHeadsApartAndInsideTheViewport) {
    using Label = SnapMarkers::Label;
    // Makes one label per anchor, all of one width and 19 high, with visible left at its default.
    auto labels = [](std::vector<Eigen::Vector2d> anchors, double width) {
        std::vector<Label> out;
        for (const Eigen::Vector2d& anchor : anchors) {
            Label label;
            label.anchor = anchor;
            label.width = width;
            label.height = 19;
            out.push_back(label);
        }
        return out;
    };
    struct Case {
        const char* what;
        std::vector<Label> labels;
        double width, height;
    };
    const Eigen::Vector2d centre(200, 150);
    // In the first case three labels of 140 would need 420 of the 400 across, so at most two stand
    // side by side and the ten must spread over five rows or more.
    const Case cases[] = {
        {"ten snaps from one place", labels(std::vector<Eigen::Vector2d>(10, centre), 140), 400,
         300},
        {"ten in a corner", labels(std::vector<Eigen::Vector2d>(10, {395, 295}), 140), 400, 300},
        {"heads beyond the edges",
         labels({{-50, 150}, {450, 150}, {200, -40}, {200, 900}, {-1e9, 1e9}}, 120), 400, 300},
        {"a row of near heads", labels({{100, 100}, {104, 101}, {108, 99}, {112, 100}}, 90), 300,
         200},
        {"a crowded small viewport", labels(std::vector<Eigen::Vector2d>(10, {60, 40}), 100), 240,
         80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<SnapMarkers::Placed> placed =
            SnapMarkers::PlaceLabels(c.labels, c.width, c.height);
        ASSERT_EQ(placed.size(), c.labels.size());
        size_t shown = 0;
        for (size_t i = 0; i < placed.size(); ++i) {
            // A label that is not shown takes up no room, so its place is checked neither against
            // the edges nor against the others.
            if (!placed[i].shown) continue;
            ++shown;
            EXPECT_GE(placed[i].x, 0);
            EXPECT_GE(placed[i].y, 0);
            EXPECT_LE(placed[i].x + c.labels[i].width, c.width);
            EXPECT_LE(placed[i].y + c.labels[i].height, c.height);
            for (size_t j = 0; j < i; ++j) {
                if (!placed[j].shown) continue;
                EXPECT_FALSE(TooNear(placed[i], c.labels[i], placed[j], c.labels[j]))
                    << i << " and " << j;
            }
        }
        // Every label has room here but in the crowded viewport, which shows some, not all.
        if (std::string(c.what) == "a crowded small viewport") {
            // Labels of 100 by 19 in 240 by 80 fit at most two across and four high (76 of 80), so
            // no more than eight of the ten can be shown, even without gaps.
            EXPECT_GE(shown, 2u);
            EXPECT_LT(shown, placed.size());
        } else {
            EXPECT_EQ(shown, placed.size());
        }
    }

    // One label: just right of and above its head.
    const std::vector<SnapMarkers::Placed> one =
        SnapMarkers::PlaceLabels(labels({{100, 80}}, 60), 400, 300);
    EXPECT_TRUE(one[0].shown);
    EXPECT_NEAR(one[0].x, 100 + SnapMarkers::kLabelGap, 1e-9);
    EXPECT_NEAR(one[0].y, 80 + SnapMarkers::kLabelGap, 1e-9);
    // None for a head behind the eye, or a label wider than the viewport.
    std::vector<Label> hidden = labels({{100, 80}, {100, 80}}, 60);
    hidden[0].visible = false;
    // 500 is wider than the viewport's 400, so no position could keep this label inside.
    hidden[1].width = 500;
    for (const SnapMarkers::Placed& p : SnapMarkers::PlaceLabels(hidden, 400, 300))
        EXPECT_FALSE(p.shown);
}

}  // namespace
