#pragma once
// The host's 3D viewpoint over an osg::Camera: every setter the library calls stores the state as
// the host viewpoint does, then sets the camera's view and projection matrices from the whole
// state (OffAxisFrustum). The camera therefore always shows what the viewpoint holds.
//
// The camera's projection is fixed (no resize policy, no computed near and far): only this
// viewpoint sets it. A state that names no screen in front of the eye leaves the camera as it
// was; FrustumFormed() says so.

#include <osg/Camera>
#include <osg/Vec2f>
#include <osg/ref_ptr>

#include "OffAxisFrustum.h"
#include "VOK3DViewpoint.h"

class CameraViewpoint : public VOK3DViewpoint {
public:
    // camera is shared with its other owners; screenSizeInModel is width and height of the
    // image plane in model units.
    CameraViewpoint(osg::Camera* camera, const osg::Vec2f& screenSizeInModel);

    void SetEyeAndDirections(const VOKMathPointf& eye, const VOKMathDirectionf& view,
                             const VOKMathDirectionf& up) override;
    void SetEyePosition(const VOKMathPointf& eye) override;
    void SetFocusDistance(const float& distance) override;
    void ResetProjectionDirection() override;
    void SetProjectionDirectionAs(const VOKMathDirectionf& projection) override;

    // The image plane's size in model units (the physical size times model units per real
    // unit); the camera follows.
    void SetScreenSizeInModel(const osg::Vec2f& size);
    const osg::Vec2f& ScreenSizeInModel() const { return _screenSizeInModel; }

    // The state as the frustum reads it.
    OffAxisFrustum::Viewpoint State();
    // Whether the present state formed the camera's frustum.
    bool FrustumFormed() const { return _formed; }
    const OffAxisFrustum& Frustum() const { return _frustum; }
    osg::Camera* Camera() const { return _camera.get(); }

private:
    // Forms the frustum from the present state and hands it to the camera.
    void ApplyToCamera();

    osg::ref_ptr<osg::Camera> _camera;
    osg::Vec2f _screenSizeInModel;
    OffAxisFrustum _frustum;
    bool _formed = false;
};
