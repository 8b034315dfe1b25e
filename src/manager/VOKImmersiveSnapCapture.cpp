/*
 * Records a viewer's present pose in a snap, for a later restore. The head query supplies the
 * scale, position and axes of the user part; the viewpoint alone supplies the screen part, with
 * tracking deciding which direction the ray takes.
 */
#include <cmath>

#include "VOKImmersiveSnapManager.h"
#include "VOKMathConstants.h"
#include "snap/VOKSnapFrame.h"

HRESULT VOKImmersiveSnapManager::CaptureImmersiveSnap(VOKImmersiveSnap& snap, VOK3DViewer* viewer) {
    if (!viewer) return E_INVALIDARG;
    VOK3DViewpoint& viewpoint = viewer->GetMain3DViewpoint();
    const int tracked = _trackingServices.IsViewpointTracking(viewer);

    // The user part: whatever the head query leaves, its status not consulted.
    VOK4x4Matrix head;
    _trackingServices.GetHeadMatrixInModel(viewer, head, snap._scaleFromVirtualToReal);
    head.GetTranslation(snap._userPositionInModel);
    VOKMathDirectionf headX, headY, headZ;
    VOKMathPointf origin;
    head.GetComponents(headX, headY, headZ, origin);
    VOKSnapFrame::OfAxes(headX, headY, headZ).Write(snap._userOrientationInModel);

    // The screen part: where the projection ray meets the screen plane.
    const VOKMathDirectionf view = viewpoint.GetViewDirection();
    const VOKMathDirectionf projection = tracked ? viewpoint.GetProjectionDirection() : view;
    const float focus = viewpoint.GetFocusDistance();
    const float d = VOKMathVectorf(projection) * VOKMathVectorf(view);
    // A ray almost parallel to the screen plane has no usable crossing. The user fields are
    // already overwritten here, so after E_FAIL the snap is only partly new.
    if (!(std::fabs(double(d)) > VOKEpsilon)) return E_FAIL;  // NaN fails too
    // Dividing by d keeps the depth along the view at focus for a slanted ray: focus 2 and d 0.5
    // give t 4, and 4 * 0.5 is 2.
    const float t = focus / d;
    const VOKMathPointf eye = viewpoint.GetEyePosition();
    const VOKMathPointf centre = eye + t * projection;
    snap._screenPositionInModel = VOKMathVectorf(centre.x, centre.y, centre.z);
    const VOKMathDirectionf right = viewpoint.GetViewRightDirection();
    const VOKMathDirectionf up = viewpoint.GetViewUpDirection();
    VOKSnapFrame{right, up, view}.Write(snap._screenInModelOrientation);
    return S_OK;
}
