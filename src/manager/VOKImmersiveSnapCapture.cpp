#include <cmath>

#include "VOKImmersiveSnapManager.h"
#include "VOKMathConstants.h"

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
    snap._userOrientationInModel[0] = headX;
    snap._userOrientationInModel[1] = headY;
    snap._userOrientationInModel[2] = -headZ;  // the head's z axis points backwards

    // The screen part: where the projection ray meets the screen plane.
    const VOKMathDirectionf view = viewpoint.GetViewDirection();
    const VOKMathDirectionf projection = tracked ? viewpoint.GetProjectionDirection() : view;
    const float focus = viewpoint.GetFocusDistance();
    const float d = VOKMathVectorf(projection) * VOKMathVectorf(view);
    if (!(std::fabs(double(d)) > VOKEpsilon)) return E_FAIL;  // NaN fails too
    const float t = focus / d;
    const VOKMathPointf eye = viewpoint.GetEyePosition();
    const VOKMathPointf centre = eye + t * projection;
    snap._screenPositionInModel = VOKMathVectorf(centre.x, centre.y, centre.z);
    snap._screenInModelOrientation[2] = view;
    snap._screenInModelOrientation[0] = viewpoint.GetViewRightDirection();
    snap._screenInModelOrientation[1] = viewpoint.GetViewUpDirection();
    return S_OK;
}
