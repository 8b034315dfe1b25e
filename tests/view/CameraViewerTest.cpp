// The viewer over an osg::Camera: the camera shows the physical screen from the tracked head,
// navigation keeps the head where it stands, and the library's capture and restore move the
// real camera back.
#include <gtest/gtest.h>

#include <osg/Camera>

#include "CameraViewer.h"
#include "SnapSlots.h"
#include "VOKViewerTracking.h"
#include "ViewTestSupport.h"

namespace {

using viewtest::Distance;
using viewtest::OnImage;

VOKMathVectorf Vec(const osg::Vec3f& v) {
    return {v.x(), v.y(), v.z()};
}

CameraViewer::Placement Start() {
    CameraViewer::Placement start;
    start.headInRoom = osg::Vec3f(0.35f, 0.15f, 1.7f);
    return start;
}

// The screen's corners in the model, as the viewer stands now.
std::vector<osg::Vec3d> ScreenCorners(CameraViewer& viewer) {
    const VOKMathPointf c = viewer.ScreenCentreInModel();
    const VOKMathVectorf r = viewer.Viewpoint().GetViewRightDirection();
    const VOKMathVectorf u = viewer.Viewpoint().GetViewUpDirection();
    const float w = viewer.ScreenSize().x() * viewer.Scale() / 2;
    const float h = viewer.ScreenSize().y() * viewer.Scale() / 2;
    std::vector<osg::Vec3d> corners;
    for (float across : {-1.0f, 1.0f})
        for (float along : {-1.0f, 1.0f}) {
            const VOKMathPointf p = c + (across * w) * r + (along * h) * u;
            corners.emplace_back(p.x, p.y, p.z);
        }
    return corners;
}

::testing::AssertionResult FillsTheImage(const osg::Camera& camera,
                                         const std::vector<osg::Vec3d>& corners) {
    const double expected[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        const osg::Vec2d at = OnImage(camera, corners[i]);
        if (std::abs(at.x() - expected[i][0]) > 1e-4 || std::abs(at.y() - expected[i][1]) > 1e-4)
            return ::testing::AssertionFailure()
                   << "corner " << i << " lands at " << at.x() << ", " << at.y();
    }
    return ::testing::AssertionSuccess();
}

class CameraViewerTest : public viewtest::ViewFixture {
protected:
    osg::ref_ptr<osg::Camera> camera = new osg::Camera;
    CameraViewer viewer{camera.get(), Start()};
};

TEST_F(CameraViewerTest, TheCameraShowsThePhysicalScreenFromTheHead) {
    EXPECT_TRUE(FillsTheImage(*camera, ScreenCorners(viewer)));
    const VOKMathPointf eye = viewer.Viewpoint().GetEyePosition();
    EXPECT_TRUE(voktest::Near(eye, VOKMathPointf(0.35f, -1.7f, 1.35f)));
    EXPECT_FLOAT_EQ(viewer.Viewpoint().GetFocusDistance(), 1.7f);

    // The tracked head is at the eye, facing the screen, at the viewer's scale.
    VOK4x4Matrix head;
    float scale = 0;
    ASSERT_EQ(GetTrackingHeadMatrixInModel(&viewer, head, scale), S_OK);
    VOKMathVectorf position;
    head.GetTranslation(position);
    EXPECT_TRUE(voktest::Near(position, eye));
    EXPECT_FLOAT_EQ(scale, 1.0f);
}

TEST_F(CameraViewerTest, MovingTheHeadKeepsTheScreenWhereItStands) {
    const std::vector<osg::Vec3d> corners = ScreenCorners(viewer);
    viewer.MoveHead({-0.5f, 0.2f, -0.6f});
    EXPECT_TRUE(voktest::Near(Vec(viewer.HeadInRoom()), VOKMathVectorf(-0.15f, 0.35f, 1.1f)));
    EXPECT_TRUE(FillsTheImage(*camera, corners));
    // Not through the screen: the head stays in front of it.
    viewer.MoveHead({0, 0, -5});
    EXPECT_FLOAT_EQ(viewer.HeadInRoom().z(), CameraViewer::kNearestHead);
    EXPECT_TRUE(FillsTheImage(*camera, corners));
}

TEST_F(CameraViewerTest, NavigationMovesTheModelAndKeepsTheHead) {
    const osg::Vec3f head = viewer.HeadInRoom();
    const osg::Matrixd before = camera->getViewMatrix();
    viewer.TurnModel(0.5f);
    viewer.MoveModel({1, 0.2f, 2});
    viewer.ScaleModel(2);
    EXPECT_EQ(viewer.HeadInRoom(), head);
    EXPECT_FLOAT_EQ(viewer.Scale(), 0.5f);
    EXPECT_FLOAT_EQ(viewer.Viewpoint().GetFocusDistance(), 0.5f * head.z());
    EXPECT_GT(Distance(camera->getViewMatrix(), before), 0.1);
    EXPECT_TRUE(FillsTheImage(*camera, ScreenCorners(viewer)));

    // A model turned left: the screen's normal turned right in the model.
    const VOKMathDirectionf view = viewer.Viewpoint().GetViewDirection();
    EXPECT_NEAR(view.x, std::sin(0.5), 1e-6);
    EXPECT_NEAR(view.y, std::cos(0.5), 1e-6);
}

TEST_F(CameraViewerTest, ARestoreTheLibraryMakesIsFollowedByTheScale) {
    // As the library's restore leaves it: the same head, the focus distance of another scale.
    viewer.Viewpoint().SetFocusDistance(3 * viewer.HeadInRoom().z());
    viewer.FollowViewpoint();
    EXPECT_FLOAT_EQ(viewer.Scale(), 3);
    EXPECT_FLOAT_EQ(viewer.Viewpoint().ScreenSizeInModel().x(), 2.4f * 3);
    EXPECT_FLOAT_EQ(viewer.Viewpoint().ScreenSizeInModel().y(), 1.5f * 3);
    VOK4x4Matrix head;
    float scale = 0;
    ASSERT_EQ(GetTrackingHeadMatrixInModel(&viewer, head, scale), S_OK);
    EXPECT_FLOAT_EQ(scale, 3);
}

class RestoreIntoTheCamera : public viewtest::ViewFixture,
                             public ::testing::WithParamInterface<VOKImmersiveRestoreFilterType> {};

TEST_P(RestoreIntoTheCamera, PutsTheCapturedCameraBackAfterNavigating) {
    osg::ref_ptr<osg::Camera> camera = new osg::Camera;
    CameraViewer viewer(camera.get(), Start());
    const osg::Matrixd view = camera->getViewMatrix();
    const osg::Matrixd projection = camera->getProjectionMatrix();
    SnapSlots slots(Directory());
    ASSERT_EQ(slots.Save(2, viewer, ScreenInModelFilter, "first", ""), S_OK) << slots.Problem();

    viewer.TurnModel(0.7f);
    viewer.MoveModel({0.8f, 0, 1.5f});
    viewer.ScaleModel(1.25f);
    ASSERT_GT(Distance(camera->getViewMatrix(), view), 0.1);

    slots.Reopen();  // a new manager loads the snap
    ASSERT_EQ(slots.Restore(2, viewer, GetParam()), S_OK) << slots.Problem();
    EXPECT_LT(Distance(camera->getViewMatrix(), view), 2e-5);
    EXPECT_LT(Distance(camera->getProjectionMatrix(), projection), 2e-5);
    EXPECT_NEAR(viewer.Scale(), 1.0f, 1e-6);
    EXPECT_EQ(viewer.HeadInRoom(), Start().headInRoom);
}

INSTANTIATE_TEST_SUITE_P(EachFilter, RestoreIntoTheCamera,
                         ::testing::Values(ScreenInModelFilter, ViewpointFilter,
                                           PointOfInterestFilter),
                         [](const auto& info) {
                             std::string name = SnapSlots::FilterName(info.param);
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

TEST_F(CameraViewerTest, AFailedRestoreLeavesTheCameraAsItWas) {
    SnapSlots slots(Directory());
    const osg::Matrixd view = camera->getViewMatrix();
    EXPECT_EQ(slots.Restore(5, viewer, ViewpointFilter), E_FAIL);
    EXPECT_EQ(slots.Problem(), "slot 5 holds no snap");
    EXPECT_EQ(camera->getViewMatrix(), view);
}

}  // namespace
