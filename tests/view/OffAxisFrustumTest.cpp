// The frustum of a head-tracked viewpoint: the physical screen is the image plane.
#include <gtest/gtest.h>

#include <osg/Camera>
#include <vector>

#include "OffAxisFrustum.h"
#include "VOK3DViewpoint.h"
#include "ViewTestSupport.h"

namespace {

// A test setup of one screen and one head. The head's z is its distance out from the screen plane
// and doubles as the focus distance, so it must be positive.
struct Room {
    const char* what;
    VOKMathPointf centre;    // of the screen, model units
    VOKMathDirectionf view;  // into the screen
    VOKMathDirectionf up;
    VOKMathVectorf head;  // from the centre, in screen axes (right, up, out), model units
    osg::Vec2f size;      // of the screen, model units
};

// The viewpoint of a head in front of a screen, read through the host viewpoint's getters.
OffAxisFrustum::Viewpoint ViewpointFor(const Room& s, VOK3DViewpoint& viewpoint) {
    // A first pass at the origin, made only to read back the axes the viewpoint reports; the eye
    // is then built from those and set in a second call.
    viewpoint.SetEyeAndDirections({0, 0, 0}, s.view, s.up);
    const VOKMathVectorf right = viewpoint.GetViewRightDirection();
    const VOKMathVectorf view = viewpoint.GetViewDirection();
    const VOKMathVectorf up = viewpoint.GetViewUpDirection();
    // The out axis runs against the view, hence the minus. For the centred head, (0, 0, 1.2) - 1.8
    // * (0, 1, 0) puts the eye at (0, -1.8, 1.2).
    const VOKMathPointf eye = s.centre + s.head.x * right + s.head.y * up - s.head.z * view;
    viewpoint.SetEyeAndDirections(eye, s.view, s.up);
    // The projection aims from the eye at the screen's centre, so it leaves the view direction as
    // soon as the head is off centre; that difference is what makes the frustum lopsided.
    viewpoint.SetProjectionDirectionAs(VOKMathDirectionf(eye, s.centre));
    // The distance straight to the screen plane, not the longer slanted one to its centre.
    viewpoint.SetFocusDistance(s.head.z);
    return {viewpoint.GetEyePosition(),     viewpoint.GetViewDirection(),
            viewpoint.GetViewUpDirection(), viewpoint.GetViewRightDirection(),
            viewpoint.GetFocusDistance(),   viewpoint.GetProjectionDirection()};
}

// across and along run from -1 to 1, matching image coordinates: (1, 1) on a 2.4 by 1.5 screen is
// 1.2 right and 0.75 up from the centre.
osg::Vec3d Corner(const Room& s, const OffAxisFrustum::Viewpoint& v, float across, float along) {
    const VOKMathPointf p = s.centre + (across * s.size.x() / 2) * VOKMathVectorf(v.right) +
                            (along * s.size.y() / 2) * VOKMathVectorf(v.up);
    return {p.x, p.y, p.z};
}

// In the third setup the head is 1.6 left and 1.0 below the centre, past the half sizes of 1.2 and
// 0.75, so the point straight ahead of the eye is not on the screen at all. Later tests pick
// setups by index, so their order matters.
const std::vector<Room> kSetups = {
    {"head centred", {0, 0, 1.2f}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1.8f}, {2.4f, 1.5f}},
    {"head off to the right and up",
     {0, 0, 1.2f},
     {0, 1, 0},
     {0, 0, 1},
     {0.9f, 0.5f, 1.1f},
     {2.4f, 1.5f}},
    {"head beyond the screen's edge",
     {3, -2, 0.5f},
     {1, 0, 0},
     {0, 0, 1},
     {-1.6f, -1.0f, 0.4f},
     {2.4f, 1.5f}},
    {"screen turned and tilted",
     {-4, 7, 2},
     {0.6f, 0.64f, -0.48f},
     {0, 0.6f, 0.8f},
     {0.2f, -0.3f, 2.5f},
     {2.4f, 1.5f}},
    {"model at scale 40", {100, 200, 48}, {0, 1, 0}, {0, 0, 1}, {14, 6, 72}, {96, 60}},
};

TEST(OffAxisFrustum, MapsTheScreenCornersToTheImageCornersAndTheEyeToTheOrigin) {
    for (const Room& s : kSetups) {
        SCOPED_TRACE(s.what);
        VOK3DViewpoint viewpoint;
        const OffAxisFrustum::Viewpoint v = ViewpointFor(s, viewpoint);
        OffAxisFrustum frustum;
        ASSERT_TRUE(OffAxisFrustum::Form(v, s.size, frustum));
        osg::ref_ptr<osg::Camera> camera = new osg::Camera;
        camera->setViewMatrix(frustum.ViewMatrix());
        camera->setProjectionMatrix(frustum.ProjectionMatrix());
        for (float across : {-1.0f, 1.0f})
            for (float along : {-1.0f, 1.0f}) {
                const osg::Vec2d image = viewtest::OnImage(*camera, Corner(s, v, across, along));
                EXPECT_NEAR(image.x(), across, 2e-5);
                EXPECT_NEAR(image.y(), along, 2e-5);
            }
        // OSG multiplies row vectors from the left, so the point stands before the matrix.
        const osg::Vec3d eye = osg::Vec3d(v.eye.x, v.eye.y, v.eye.z) * frustum.ViewMatrix();
        // The tolerance grows with the head's distance, because float rounding grows with the size
        // of the coordinates.
        EXPECT_NEAR(eye.length(), 0, 1e-4 * s.head.z);
        // The view direction is eye space's -z.
        const osg::Vec3d ahead =
            osg::Vec3d(v.eye.x + v.view.x, v.eye.y + v.view.y, v.eye.z + v.view.z) *
            frustum.ViewMatrix();
        EXPECT_NEAR((ahead - osg::Vec3d(0, 0, -1)).length(), 0, 1e-4 * s.head.z);
    }
}

TEST(OffAxisFrustum, NearAndFarFollowTheFocusDistance) {
    const Room& s = kSetups[1];
    VOK3DViewpoint viewpoint;
    OffAxisFrustum frustum;
    ASSERT_TRUE(OffAxisFrustum::Form(ViewpointFor(s, viewpoint), s.size, frustum));
    EXPECT_DOUBLE_EQ(frustum.Near(), s.head.z * OffAxisFrustum::kNearPerFocus);
    EXPECT_DOUBLE_EQ(frustum.Far(), s.head.z * OffAxisFrustum::kFarPerFocus);
    // The head right of the centre sees more of the screen to its left.
    EXPECT_GT(-frustum.Left(), frustum.Right());
}

TEST(OffAxisFrustum, ScalingTheRoomAboutTheScreenKeepsThePicture) {
    Room small = kSetups[3];
    Room large = small;
    // The centre stays put while the head offset and the size both grow 40 times, so the screen
    // fills the same angles from the eye.
    large.head = 40.0f * small.head;
    large.size = small.size * 40;
    VOK3DViewpoint a, b;
    OffAxisFrustum f, g;
    ASSERT_TRUE(OffAxisFrustum::Form(ViewpointFor(small, a), small.size, f));
    ASSERT_TRUE(OffAxisFrustum::Form(ViewpointFor(large, b), large.size, g));
    // Dividing by near leaves the slope of each edge, which is free of scale: on the right (1.2 -
    // 0.2) / 2.5 = 0.4 for the small room and (48 - 8) / 100 = 0.4 for the large one.
    EXPECT_NEAR(f.Left() / f.Near(), g.Left() / g.Near(), 1e-5);
    EXPECT_NEAR(f.Right() / f.Near(), g.Right() / g.Near(), 1e-5);
    EXPECT_NEAR(f.Bottom() / f.Near(), g.Bottom() / g.Near(), 1e-5);
    EXPECT_NEAR(f.Top() / f.Near(), g.Top() / g.Near(), 1e-5);
}

TEST(OffAxisFrustum, RefusesAStateThatNamesNoScreenInFrontOfTheEye) {
    // In order: eye, view, up, right, focus, projection. Each case below spoils one thing in this
    // valid state.
    OffAxisFrustum::Viewpoint good{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 2, {0, 1, 0}};
    struct Case {
        const char* what;
        OffAxisFrustum::Viewpoint viewpoint;
        osg::Vec2f size;
    };
    std::vector<Case> cases;
    // Works on a copy of good, so changes do not pile up from case to case; the size cases pass a
    // change that does nothing.
    auto with = [&](const char* what, auto change, osg::Vec2f size = {2.4f, 1.5f}) {
        OffAxisFrustum::Viewpoint v = good;
        change(v);
        cases.push_back({what, v, size});
    };
    with("focus 0", [](auto& v) { v.focus = 0; });
    with("negative focus", [](auto& v) { v.focus = -1; });
    with("infinite focus", [](auto& v) { v.focus = INFINITY; });
    with("projection in the screen plane", [](auto& v) { v.projection = {1, 0, 0}; });
    with("projection away from the screen", [](auto& v) { v.projection = {0, -1, 0}; });
    with("no screen width", [](auto&) {}, {0, 1.5f});
    // NaN makes every ordered comparison false, so a test for size <= 0 alone would let it
    // through.
    with("NaN screen height", [](auto&) {}, {2.4f, NAN});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OffAxisFrustum frustum;
        // Filled by a valid call first, so that the comparison below can show that a refused Form
        // leaves the caller's earlier frustum as it was.
        ASSERT_TRUE(OffAxisFrustum::Form(good, {2.4f, 1.5f}, frustum));
        const osg::Matrixd before = frustum.ProjectionMatrix();
        EXPECT_FALSE(OffAxisFrustum::Form(c.viewpoint, c.size, frustum));
        EXPECT_EQ(frustum.ProjectionMatrix(), before);
    }
}

}  // namespace
