/*
 * Keeps an osg::Camera in step with a viewpoint that the host library drives. Each overridden
 * setter lets the base class store the new value first and only then calls ApplyToCamera, which
 * reads the whole state back through the base getters. Reversing that order would send the camera
 * the previous state.
 */
#include "CameraViewpoint.h"

CameraViewpoint::CameraViewpoint(osg::Camera* camera, const osg::Vec2f& screenSizeInModel)
    : _camera(camera), _screenSizeInModel(screenSizeInModel) {
    _camera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    // Computed near and far planes would replace those of the frustum during culling, and a resize
    // policy other than FIXED would let a window resize rescale the projection.
    _camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    _camera->setProjectionResizePolicy(osg::Camera::FIXED);
    ApplyToCamera();
}

void CameraViewpoint::SetEyeAndDirections(const VOKMathPointf& eye, const VOKMathDirectionf& view,
                                          const VOKMathDirectionf& up) {
    VOK3DViewpoint::SetEyeAndDirections(eye, view, up);
    ApplyToCamera();
}

void CameraViewpoint::SetEyePosition(const VOKMathPointf& eye) {
    VOK3DViewpoint::SetEyePosition(eye);
    ApplyToCamera();
}

void CameraViewpoint::SetFocusDistance(const float& distance) {
    VOK3DViewpoint::SetFocusDistance(distance);
    ApplyToCamera();
}

void CameraViewpoint::ResetProjectionDirection() {
    VOK3DViewpoint::ResetProjectionDirection();
    ApplyToCamera();
}

void CameraViewpoint::SetProjectionDirectionAs(const VOKMathDirectionf& projection) {
    VOK3DViewpoint::SetProjectionDirectionAs(projection);
    ApplyToCamera();
}

void CameraViewpoint::SetScreenSizeInModel(const osg::Vec2f& size) {
    _screenSizeInModel = size;
    ApplyToCamera();
}

OffAxisFrustum::Viewpoint CameraViewpoint::State() {
    // The host viewpoint's own getters: what the library reads is what the camera shows.
    OffAxisFrustum::Viewpoint state;
    state.eye = VOK3DViewpoint::GetEyePosition();
    state.view = VOK3DViewpoint::GetViewDirection();
    state.up = VOK3DViewpoint::GetViewUpDirection();
    state.right = VOK3DViewpoint::GetViewRightDirection();
    state.focus = VOK3DViewpoint::GetFocusDistance();
    state.projection = VOK3DViewpoint::GetProjectionDirection();
    return state;
}

void CameraViewpoint::ApplyToCamera() {
    // Form writes _frustum only when it succeeds, so after a failure _frustum still matches the
    // matrices the camera keeps, while _formed turns false.
    _formed = OffAxisFrustum::Form(State(), _screenSizeInModel, _frustum);
    if (!_formed) return;
    _camera->setViewMatrix(_frustum.ViewMatrix());
    _camera->setProjectionMatrix(_frustum.ProjectionMatrix());
}
