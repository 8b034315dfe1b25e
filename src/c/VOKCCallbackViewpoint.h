#pragma once
// A host viewpoint whose every operation goes to a C host's callbacks. Getters return references
// to copies that stay valid until the same getter is called again, which is all the library needs
// (it copies each returned reference at once).

#include "VOK3DViewpoint.h"
#include "VOKImmersiveCameraBaseC.h"

class VOKCCallbackViewpoint : public VOK3DViewpoint {
public:
    // callbacks must hold every required callback and outlive this viewpoint.
    explicit VOKCCallbackViewpoint(const VOKCViewerCallbacks& callbacks);

    void SetEyeAndDirections(const VOKMathPointf& eye, const VOKMathDirectionf& view,
                             const VOKMathDirectionf& up) override;
    const VOKMathPointf& GetEyePosition() override;
    void SetEyePosition(const VOKMathPointf& eye) override;
    const VOKMathDirectionf& GetViewDirection() override;
    const VOKMathDirectionf& GetViewUpDirection() override;
    float GetFocusDistance() override;
    void SetFocusDistance(const float& distance) override;
    const VOKMathDirectionf& GetProjectionDirection() override;
    // The host's right direction, or view x up normalised when it gives none.
    const VOKMathDirectionf& GetViewRightDirection() override;
    void ResetProjectionDirection() override;
    void SetProjectionDirectionAs(const VOKMathDirectionf& projection) override;
    // Built from the host's right, up, view and eye: the linear part's rows are right, up and
    // -view, and the eye goes to the origin.
    const VOK4x4Matrix& GetModelToViewMatrix() override;

private:
    const VOKCViewerCallbacks& _callbacks;
    VOKMathPointf _eye;
    VOKMathDirectionf _view, _up, _right, _projection;
    VOK4x4Matrix _modelToView;
};
