/*
 * Keeps a simulated viewer's two facts, the head in room coordinates and the pose that carries the
 * room into the model, and derives the viewpoint and the tracked head matrix from them. Every
 * change of head or pose ends in Publish, which rewrites both and raises the revision.
 * FollowViewpoint runs the other way, recovering the pose from a viewpoint that was set from
 * outside. Views uses the same pose to give each eye its projection on each screen.
 */
#include "CameraViewer.h"

#include <Eigen/SVD>
#include <algorithm>
#include <cmath>

#include "VOK4x4Matrix.h"

namespace {
using Eigen::Vector3d;

Vector3d In(const VOKMathDirectionf& d) {
    return {d.x, d.y, d.z};
}
Vector3d In(const VOKMathPointf& p) {
    return {p.x, p.y, p.z};
}
VOKMathVectorf Out(const Vector3d& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}

// The rotation nearest to m.
Eigen::Matrix3d NearestRotation(const Eigen::Matrix3d& m) {
    Eigen::JacobiSVD<Eigen::Matrix3d> svd(m, Eigen::ComputeFullU | Eigen::ComputeFullV);
    Eigen::Matrix3d r = svd.matrixU() * svd.matrixV().transpose();
    if (r.determinant() < 0) {
        Eigen::Matrix3d u = svd.matrixU();
        u.col(2) = -u.col(2);
        r = u * svd.matrixV().transpose();
    }
    return r;
}
}  // namespace

CameraViewer::Placement CameraViewer::Placement::For(const Room& room) {
    Placement placement;
    placement.head.position = room.StartHead();
    // Height is y in the room but z in the model. A centre 1.5 above the floor at scale 2 is put
    // at z = 3, which leaves the floor at height 0.
    placement.screenCentreInModel.z() =
        placement.scale * (room.MainScreen().Centre().y() - room.Floor());
    return placement;
}

CameraViewer::CameraViewer(const Room& room, const Placement& placement) : _room(room) {
    SetMain3DViewpoint(&_viewpoint);
    SetViewpointTracking(&_tracking);
    Place(placement);
}

void CameraViewer::Place(const Placement& placement) {
    const Vector3d centre = _room.MainScreen().Centre();
    _pose = RoomPose::Standing(Vector3d::Zero(), placement.heading, placement.scale);
    // Solved so that the room's screen centre lands on screenCentreInModel. It needs the final
    // rotation and scale, and must precede SetHead, which publishes the pose.
    _pose.translation = placement.screenCentreInModel - _pose.scale * (_pose.rotation * centre);
    SetHead(placement.head);
}

void CameraViewer::SetHead(const HeadPose& head) {
    _head = head;
    Publish();
}

// The head as published, held at least kNearestHead in front of the main screen's plane. A head
// 0.3 behind the plane moves forward by kNearestHead + 0.3 along the normal, its sideways offset
// unchanged. _head keeps the real position, so moving back out loses nothing.
Vector3d CameraViewer::GivenHead() const {
    const Room::Screen& main = _room.MainScreen();
    const double distance = (_head.position - main.Centre()).dot(main.Normal());
    if (distance >= kNearestHead) return _head.position;
    return _head.position +
           (kNearestHead - (std::isfinite(distance) ? distance : 0)) * main.Normal();
}

void CameraViewer::MoveHead(const Vector3d& delta) {
    HeadPose head = _head;
    head.position += delta;
    SetHead(head);
}

void CameraViewer::TurnHead(double yaw, double pitch) {
    HeadPose head = _head;
    head.Turn(yaw, pitch);
    SetHead(head);
}

void CameraViewer::TurnModel(double radians) {
    _pose.TurnModel(radians, _room.MainScreen().Centre());
    Publish();
}

void CameraViewer::MoveModel(const Vector3d& delta) {
    _pose.MoveModel(delta);
    Publish();
}

void CameraViewer::ScaleModel(double factor) {
    _pose.ScaleModel(factor, _room.MainScreen().Centre());
    Publish();
}

void CameraViewer::SetRoomPose(const RoomPose& pose) {
    _pose = pose;
    Publish();
}

// Inverts Publish for the main screen while the head stays where it is in the room. On false the
// pose and the viewpoint are left as they were.
bool CameraViewer::FollowViewpoint() {
    VOK3DViewpoint& viewpoint = _viewpoint;
    const Vector3d view = In(viewpoint.GetViewDirection());
    const Vector3d up = In(viewpoint.GetViewUpDirection());
    const Vector3d right = In(viewpoint.GetViewRightDirection());
    const Vector3d projection = In(viewpoint.GetProjectionDirection());
    const Vector3d eye = In(viewpoint.GetEyePosition());
    const double focus = viewpoint.GetFocusDistance();
    const Room::Screen& main = _room.MainScreen();
    const double distance = (GivenHead() - main.Centre()).dot(main.Normal());
    const double along = projection.dot(view);
    // Publish sets focus to scale times distance, so a focus of 4 with the head 2 before the
    // screen means scale 2.
    const double scale = focus / distance;
    // Written as negated comparisons so that NaN is refused too. A projection nearly parallel to
    // the screen, or pointing away from it, would never reach the screen's centre.
    if (!(along > 1e-3) || !(scale > 0) || !std::isfinite(scale) || !std::isfinite(focus / along))
        return false;

    Eigen::Matrix3d model, room;
    model << right, up, -view;
    room << main.Right(), main.Up(), main.Normal();
    RoomPose pose;
    // The rotation has to take the room's axes to the model's; the transpose serves as the inverse
    // because the room's axes are orthonormal. The viewpoint's float vectors may be slightly
    // skewed, hence the nearest rotation.
    pose.rotation = NearestRotation(model * room.transpose());
    pose.scale = scale;
    // Stretches the projection until its depth along view equals focus, so its length does not
    // matter.
    const Vector3d centre = eye + (focus / along) * projection;
    pose.translation = centre - scale * (pose.rotation * main.Centre());
    // This publishes again from the head, so the eye may end up beside the one just read if the
    // head's sideways offset differs from the projection's.
    SetRoomPose(pose);
    return true;
}

Vector3d CameraViewer::EyeInModel(ScreenView::Eye eye) const {
    const double side = eye == ScreenView::Eye::Left    ? -0.5
                        : eye == ScreenView::Eye::Right ? 0.5
                                                        : 0;
    // The offset is applied in room units along the head's own right axis, so the pose scales the
    // eye separation with the room. It starts from the real head, not from GivenHead.
    return _pose.Point(_head.position + side * kInterocular * _head.orientation.col(0));
}

std::vector<ScreenView> CameraViewer::Views(bool stereo, const osg::BoundingSphere& scene) const {
    std::vector<ScreenView::Eye> eyes;
    if (stereo)
        eyes = {ScreenView::Eye::Left, ScreenView::Eye::Right};
    else
        eyes = {ScreenView::Eye::Mono};
    const Vector3d centre(scene.center().x(), scene.center().y(), scene.center().z());
    // An empty scene has a negative radius, so 1 stands in for it.
    const double radius = scene.valid() ? scene.radius() : 1.0;
    std::vector<ScreenView> views;
    for (ScreenView::Eye eye : eyes) {
        const Vector3d at = EyeInModel(eye);
        // Reaches just past the far side of the scene: 3 from the centre with radius 1 gives 4.04.
        // The near plane follows at a fixed ratio, here about 0.001.
        const double farPlane = std::max((at - centre).norm() + radius, radius) * 1.01;
        const double nearPlane = farPlane / 4096;
        for (size_t i = 0; i < _room.Screens().size(); ++i) {
            const Room::Screen& screen = _room.Screens()[i];
            ScreenView view;
            view.screen = i;
            view.eye = eye;
            view.eyeInModel = at;
            view.lowerLeft = _pose.Point(screen.lowerLeft);
            view.lowerRight = _pose.Point(screen.lowerRight);
            view.upperLeft = _pose.Point(screen.upperLeft);
            view.formed = ScreenProjection::Form(view.lowerLeft, view.lowerRight, view.upperLeft,
                                                 at, nearPlane, farPlane, view.projection);
            // Added whether or not the projection could be formed, so the list keeps one entry per
            // eye and screen, all screens of one eye together; formed tells them apart.
            views.push_back(view);
        }
    }
    return views;
}

void CameraViewer::Publish() {
    const Room::Screen& main = _room.MainScreen();
    const Vector3d given = GivenHead();
    const Vector3d eye = _pose.Point(given);
    const Vector3d centre = _pose.Point(main.Centre());
    const Vector3d view = -_pose.Direction(main.Normal());
    const Vector3d up = _pose.Direction(main.Up());
    // Measured along the normal: a head 2 in front and 0.4 aside at scale 3 gives 6.
    const double focus = _pose.scale * (given - main.Centre()).dot(main.Normal());
    const VOKMathVectorf e = Out(eye);
    _viewpoint.SetEyeAndDirections(VOKMathPointf(e.x, e.y, e.z), VOKMathDirectionf(Out(view)),
                                   VOKMathDirectionf(Out(up)));
    _viewpoint.SetFocusDistance(float(focus));
    _viewpoint.SetProjectionDirectionAs(VOKMathDirectionf(Out((centre - eye).normalized())));

    // Rotation only, so the axes stay unit length; the scale is passed beside the matrix. The
    // position is the held-off eye, the same as the viewpoint's.
    const Eigen::Matrix3d axes = _pose.rotation * _head.orientation;
    const VOK4x4Matrix head(Out(axes.col(0)), Out(axes.col(1)), Out(axes.col(2)), e);
    _tracking.SetHeadMatrixInModel(head, float(_pose.scale));
    ++_revision;
}
