#include "CameraViewer.h"

#include <algorithm>
#include <cmath>

#include "VOK4x4Matrix.h"

namespace {
VOKMathDirectionf Turned(const VOKMathDirectionf& d, double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {float(c * d.x - s * d.y), float(s * d.x + c * d.y), d.z};
}
VOKMathVectorf Cross(const VOKMathDirectionf& a, const VOKMathDirectionf& b) {
    return VOKMathVectorf(a) ^ VOKMathVectorf(b);
}
}  // namespace

CameraViewer::CameraViewer(osg::Camera* camera, const Placement& placement)
    : _viewpoint(camera, placement.screenSize * placement.scale) {
    SetMain3DViewpoint(&_viewpoint);
    SetViewpointTracking(&_tracking);
    Place(placement);
}

void CameraViewer::Place(const Placement& placement) {
    _screenSize = placement.screenSize;
    _head = placement.headInRoom;
    _head.z() = std::max(_head.z(), kNearestHead);
    _scale = placement.scale;
    const double h = placement.screenHeadingRadians;
    const VOKMathDirectionf view(float(-std::sin(h)), float(std::cos(h)), 0);
    PlaceEye(placement.screenCentreInModel, view, VOKMathDirectionf(0, 0, 1));
}

void CameraViewer::MoveHead(const osg::Vec3f& delta) {
    const VOKMathPointf centre = ScreenCentreInModel();
    _head += delta;
    _head.z() = std::max(_head.z(), kNearestHead);
    PlaceEye(centre, _viewpoint.GetViewDirection(), _viewpoint.GetViewUpDirection());
}

void CameraViewer::TurnModel(float radians) {
    // The model turning one way in the room is the room turning the other way in the model.
    const VOKMathPointf centre = ScreenCentreInModel();
    PlaceEye(centre, Turned(_viewpoint.GetViewDirection(), -radians),
             Turned(_viewpoint.GetViewUpDirection(), -radians));
}

void CameraViewer::MoveModel(const osg::Vec3f& delta) {
    const VOKMathDirectionf view = _viewpoint.GetViewDirection();
    const VOKMathDirectionf up = _viewpoint.GetViewUpDirection();
    const VOKMathDirectionf right = _viewpoint.GetViewRightDirection();
    // The room moves the other way in the model: delta in model axes, then negated.
    const VOKMathVectorf inModel =
        _scale * (delta.x() * VOKMathVectorf(right) + delta.y() * VOKMathVectorf(up) -
                  delta.z() * VOKMathVectorf(view));
    PlaceEye(ScreenCentreInModel() - inModel, view, up);
}

void CameraViewer::ScaleModel(float factor) {
    if (!(factor > 0) || !std::isfinite(factor)) return;
    const VOKMathPointf centre = ScreenCentreInModel();
    _scale /= factor;
    PlaceEye(centre, _viewpoint.GetViewDirection(), _viewpoint.GetViewUpDirection());
}

void CameraViewer::FollowViewpoint() {
    const float scale = _viewpoint.GetFocusDistance() / _head.z();
    if (scale > 0 && std::isfinite(scale)) _scale = scale;
    _viewpoint.SetScreenSizeInModel(_screenSize * _scale);
    UpdateTracking();
}

VOKMathPointf CameraViewer::ScreenCentreInModel() {
    const VOKMathDirectionf view = _viewpoint.GetViewDirection();
    const VOKMathDirectionf projection = _viewpoint.GetProjectionDirection();
    const float focus = _viewpoint.GetFocusDistance();
    const float along = VOKMathVectorf(projection) * VOKMathVectorf(view);
    const VOKMathPointf eye = _viewpoint.GetEyePosition();
    if (!(along > 1e-3f)) return eye + focus * view;
    return eye + (focus / along) * projection;
}

void CameraViewer::PlaceEye(VOKMathPointf centre, VOKMathDirectionf view, VOKMathDirectionf up) {
    const VOKMathDirectionf right(Cross(view, up));
    const VOKMathVectorf fromCentre =
        _scale * (_head.x() * VOKMathVectorf(right) + _head.y() * VOKMathVectorf(up) -
                  _head.z() * VOKMathVectorf(view));
    const VOKMathPointf eye = centre + fromCentre;
    _viewpoint.SetEyeAndDirections(eye, view, up);
    _viewpoint.SetProjectionDirectionAs(VOKMathDirectionf(eye, centre));
    _viewpoint.SetFocusDistance(_scale * _head.z());
    _viewpoint.SetScreenSizeInModel(_screenSize * _scale);
    UpdateTracking();
}

void CameraViewer::UpdateTracking() {
    VOK3DViewpoint& viewpoint = _viewpoint;
    const VOKMathPointf eye = viewpoint.GetEyePosition();
    const VOK4x4Matrix head(viewpoint.GetViewRightDirection(), viewpoint.GetViewUpDirection(),
                            -viewpoint.GetViewDirection(), VOKMathVectorf(eye.x, eye.y, eye.z));
    _tracking.SetHeadMatrixInModel(head, _scale);
}
