#pragma once
// Helpers for the viewer's tests: a fresh settings directory per test whose snap manager is gone
// at the end, and where a model point lands on the camera's image.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <osg/Camera>
#include <osg/Vec2d>
#include <osg/Vec3d>
#include <string>

#include <Eigen/Geometry>
#include <vector>

#include "CameraViewer.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKTestSupport.h"
#include "VOKViewerTracking.h"

namespace viewtest {

// SettingsFixture's fresh directory; the snap manager the test made is deleted before the
// fixture counts the base objects left.
class ViewFixture : public voktest::SettingsFixture {
protected:
    void TearDown() override {
        delete VOKImmersiveSnapManager::GetInstance();
        SettingsFixture::TearDown();
    }
    std::string Directory() const { return dir.u8string(); }
};

// Where a model point lands in the camera's normalised device coordinates (x and y in -1..1
// across the image).
inline osg::Vec2d OnImage(const osg::Camera& camera, const osg::Vec3d& point) {
    const osg::Vec3d ndc = point * camera.getViewMatrix() * camera.getProjectionMatrix();
    return {ndc.x(), ndc.y()};
}

// The largest difference of any entry of two matrices.
inline double Distance(const osg::Matrixd& a, const osg::Matrixd& b) {
    double worst = 0;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            worst = std::max(worst, std::abs(a(row, column) - b(row, column)));
    return worst;
}

constexpr double kDegree = 3.14159265358979323846 / 180;

inline Eigen::Vector3d In(const VOKMathVectorf& v) {
    return {v.x, v.y, v.z};
}
inline Eigen::Vector3d In(const VOKMathPointf& p) {
    return {p.x, p.y, p.z};
}

inline HeadPose Turned(const Eigen::Vector3d& position, double yaw, double pitch) {
    HeadPose head;
    head.position = position;
    head.Turn(yaw, pitch);
    return head;
}

// The tracked head's axes and position in the model, as the library reads them.
struct TrackedHead {
    Eigen::Matrix3d axes;
    Eigen::Vector3d position;
    float scale = 0;
};
inline TrackedHead Tracked(CameraViewer& viewer) {
    VOK4x4Matrix head;
    TrackedHead tracked;
    EXPECT_EQ(GetTrackingHeadMatrixInModel(&viewer, head, tracked.scale), S_OK);
    VOKMathDirectionf i, j, k;
    VOKMathPointf p;
    head.GetComponents(i, j, k, p);
    tracked.axes << In(i), In(j), In(k);
    tracked.position = In(p);
    return tracked;
}

// Every screen corner in the model, screens in order (lower left, lower right, upper left).
inline std::vector<Eigen::Vector3d> Corners(const CameraViewer& viewer) {
    std::vector<Eigen::Vector3d> corners;
    for (const ScreenView& view : viewer.Views(false, osg::BoundingSphere({0, 0, 0}, 50))) {
        corners.push_back(view.lowerLeft);
        corners.push_back(view.lowerRight);
        corners.push_back(view.upperLeft);
    }
    return corners;
}

inline double Farthest(const std::vector<Eigen::Vector3d>& a,
                       const std::vector<Eigen::Vector3d>& b) {
    double worst = a.size() == b.size() ? 0 : 1e30;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, (a[i] - b[i]).norm());
    return worst;
}

// Where each filter must put the screens' corners after a restore, from what capture saw (the
// corners and the tracked head in the model) and the present head in the room alone:
//   screen in model    the corners where they were captured;
//   viewpoint          the room turned as at capture (read off the captured main screen), the
//                      present head at the captured eye;
//   point of interest  the present head at the captured eye with the captured head's axes.
inline std::vector<Eigen::Vector3d> ExpectedCorners(VOKImmersiveRestoreFilterType filter,
                                                    const Room& room,
                                                    const std::vector<Eigen::Vector3d>& captured,
                                                    const TrackedHead& capturedHead,
                                                    const HeadPose& present) {
    if (filter == ScreenInModelFilter) return captured;
    const size_t m = 3 * room.MainIndex();
    const Eigen::Vector3d right = (captured[m + 1] - captured[m]).normalized();
    const Eigen::Vector3d up = (captured[m + 2] - captured[m]).normalized();
    Eigen::Matrix3d inModel, inRoom;
    inModel << right, up, right.cross(up);
    const Room::Screen& main = room.MainScreen();
    inRoom << main.Right(), main.Up(), main.Normal();
    const double scale = (captured[m + 1] - captured[m]).norm() / main.Width();
    const Eigen::Matrix3d turn =
        filter == ViewpointFilter
            ? Eigen::Matrix3d(inModel * inRoom.transpose())
            : Eigen::Matrix3d(capturedHead.axes * present.orientation.transpose());
    std::vector<Eigen::Vector3d> corners;
    for (const Room::Screen& s : room.Screens())
        for (const Eigen::Vector3d& corner : {s.lowerLeft, s.lowerRight, s.upperLeft})
            corners.push_back(capturedHead.position + scale * (turn * (corner - present.position)));
    return corners;
}

}  // namespace viewtest
