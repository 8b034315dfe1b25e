#include <cmath>

#include "VOKImmersiveSnapManager.h"
#include "VOKMathConstants.h"
#include "manager/VOKSnapFiniteness.h"
#include "snap/VOKSnapFrame.h"

namespace {
template <typename V>
bool Finite(const V& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// |x| strictly above the tolerance, x widened to double; false for NaN.
bool AboveEpsilon(float x) {
    return std::fabs(double(x)) > VOKEpsilon;
}

VOKMathPointf AsPoint(const VOKMathVectorf& v) {
    return VOKMathPointf(v);
}

VOK4x4Matrix Inverse(const VOK4x4Matrix& m) {
    VOK4x4Matrix out;
    m.GetInvertedMatrix(out);
    return out;
}

// The last steps of the screen-in-model and viewpoint restores: the eye at eye looking along the
// screen's look with its up, then the focus, then the eye again.
HRESULT PlaceEye(VOK3DViewpoint& viewpoint, const VOKMathPointf& eye, const VOKSnapFrame& screen,
                 float focus) {
    viewpoint.SetEyeAndDirections(eye, screen.look, screen.up);
    viewpoint.SetFocusDistance(focus);
    viewpoint.SetEyePosition(eye);
    return S_OK;
}

// Screen in model: the screen returns to the snap's screen; the eye keeps its place relative
// to the screen, in the screen's axes, its distance scaled by ratio.
HRESULT RestoreScreenInModel(const VOKImmersiveSnap& snap, VOK3DViewpoint& viewpoint, int tracked,
                             float ratio) {
    const VOKSnapFrame screen = VOKSnapFrame::Read(snap._screenInModelOrientation);
    const float newFocus = viewpoint.GetFocusDistance() * ratio;
    const VOKMathDirectionf projection =
        tracked ? viewpoint.GetProjectionDirection() : viewpoint.GetViewDirection();
    const VOK4x4Matrix viewMatrix = viewpoint.GetModelToViewMatrix();
    const VOK4x4Matrix screenFrame = screen.At(snap._screenPositionInModel);
    const VOKMathDirectionf newProjection = (viewMatrix * screenFrame) * projection;
    const float d = VOKMathVectorf(newProjection) * VOKMathVectorf(screen.look);
    if (!AboveEpsilon(d)) return E_FAIL;
    const VOKMathPointf eye = AsPoint(snap._screenPositionInModel) - (newFocus / d) * newProjection;

    if (tracked) {
        viewpoint.SetProjectionDirectionAs(newProjection);
    } else {
        viewpoint.ResetProjectionDirection();
    }
    return PlaceEye(viewpoint, eye, screen, newFocus);
}

// Viewpoint: the eye returns to the snap's head and looks along the snap's screen; a tracked
// projection keeps its direction relative to the view axes.
HRESULT RestoreViewpoint(const VOKImmersiveSnap& snap, VOK3DViewpoint& viewpoint, int tracked,
                         float ratio) {
    const VOKSnapFrame screen = VOKSnapFrame::Read(snap._screenInModelOrientation);
    const float newFocus = viewpoint.GetFocusDistance() * ratio;
    const VOKMathPointf eye = AsPoint(snap._userPositionInModel);
    const VOK4x4Matrix snapFrame = screen.At(VOKMathVectorf(1, 0, 0));

    if (!tracked) {
        viewpoint.ResetProjectionDirection();
    } else {
        const VOKMathDirectionf projection = viewpoint.GetProjectionDirection();
        const VOKMathDirectionf view = viewpoint.GetViewDirection();
        const VOKMathDirectionf right = viewpoint.GetViewRightDirection();
        const VOKMathDirectionf up = viewpoint.GetViewUpDirection();
        const VOK4x4Matrix currentFrame = VOKSnapFrame{right, up, view}.At(VOKMathVectorf(1, 0, 0));
        VOKMathDirectionf local = Inverse(currentFrame) * projection;
        local.Normalize();
        viewpoint.SetProjectionDirectionAs(snapFrame * local);
    }
    return PlaceEye(viewpoint, eye, screen, newFocus);
}

// The present screen as a frame: right, up and back of the view, and, as origin, the centre
// where the projection ray from the head meets the plane at focus along the view (one unit along
// the ray when the projection lies in that plane).
VOK4x4Matrix PresentScreen(VOK3DViewpoint& viewpoint, int tracked,
                           const VOKMathPointf& headPosition) {
    const VOKMathDirectionf view = viewpoint.GetViewDirection();
    const VOKMathDirectionf projection = tracked ? viewpoint.GetProjectionDirection() : view;
    const float focus = viewpoint.GetFocusDistance();
    const float d = VOKMathVectorf(projection) * VOKMathVectorf(view);
    const float t = AboveEpsilon(d) ? focus / d : 1.0f;
    const VOKMathPointf screenCentre = headPosition + t * projection;

    const VOKMathDirectionf currentView = viewpoint.GetViewDirection();
    const VOKMathDirectionf currentUp = viewpoint.GetViewUpDirection();
    const VOKMathDirectionf currentRight = viewpoint.GetViewRightDirection();
    return VOKSnapFrame{currentRight, currentUp, currentView}.At(
        VOKMathVectorf(screenCentre.x, screenCentre.y, screenCentre.z));
}

// The screen placed relative to the snap's head pose as the present screen stands relative to
// the present head, its offset scaled by ratio.
VOK4x4Matrix ScreenAtSnapHead(const VOKImmersiveSnap& snap, const VOK4x4Matrix& head,
                              const VOK4x4Matrix& presentScreen, float ratio) {
    const VOK4x4Matrix snapHead =
        VOKSnapFrame::Read(snap._userOrientationInModel).At(snap._userPositionInModel);
    VOK4x4Matrix relative = head * Inverse(presentScreen);
    VOKMathVectorf offset;
    relative.GetTranslation(offset);
    relative.SetTranslation(offset * ratio, 1.0f);
    return Inverse(relative) * snapHead;
}

// Point of interest: the eye returns to the snap's head, and the screen is placed relative to
// the snap's head pose as the present screen stands relative to the present head.
HRESULT RestorePointOfInterest(const VOKImmersiveSnap& snap, VOK3DViewpoint& viewpoint, int tracked,
                               float ratio, const VOK4x4Matrix& head) {
    VOKMathVectorf headTranslation;
    head.GetTranslation(headTranslation);
    const VOKMathPointf headPosition = VOKMathPointf(0, 0, 0) + headTranslation;
    const VOK4x4Matrix presentScreen = PresentScreen(viewpoint, tracked, headPosition);
    const VOK4x4Matrix newScreen = ScreenAtSnapHead(snap, head, presentScreen, ratio);
    VOKMathDirectionf newRight, newUp, newBack;
    VOKMathPointf newCentre;
    newScreen.GetComponents(newRight, newUp, newBack, newCentre);
    const VOKSnapFrame placed = VOKSnapFrame::OfAxes(newRight, newUp, newBack);
    const VOKMathPointf eye = AsPoint(snap._userPositionInModel);
    const VOKMathDirectionf newProjection(eye, newCentre);
    const float newFocus = viewpoint.GetFocusDistance() * ratio;

    viewpoint.SetFocusDistance(newFocus);
    viewpoint.SetEyeAndDirections(eye, placed.look, placed.up);
    if (tracked) {
        viewpoint.SetProjectionDirectionAs(newProjection);
    } else {
        viewpoint.ResetProjectionDirection();
    }
    viewpoint.SetEyePosition(eye);
    return S_OK;
}
}  // namespace

bool VOKSnapFiniteness::IsFinite(const VOKImmersiveSnap& snap) {
    bool finite = Finite(snap._userPositionInModel) && Finite(snap._screenPositionInModel) &&
                  std::isfinite(snap._scaleFromVirtualToReal);
    for (int i = 0; i < 3; ++i)
        finite = finite && Finite(snap._userOrientationInModel[i]) &&
                 Finite(snap._screenInModelOrientation[i]);
    return finite;
}

HRESULT VOKImmersiveSnapManager::RestoreImmersiveSnap(VOKImmersiveSnap* snap,
                                                      VOKImmersiveRestoreFilter* filter,
                                                      VOK3DViewer* viewer) {
    if (!snap || !filter || !viewer) return E_INVALIDARG;
    // A value that is not finite would reach the host's camera: refused before any call.
    if (!VOKSnapFiniteness::IsFinite(*snap)) return E_INVALIDARG;
    const int tracked = _trackingServices.IsViewpointTracking(viewer);
    VOK3DViewpoint& viewpoint = viewer->GetMain3DViewpoint();
    float headScale = 0.0f;
    VOK4x4Matrix head;
    if (_trackingServices.GetHeadMatrixInModel(viewer, head, headScale) != 0) return E_FAIL;
    float ratio = 1.0f;
    if (AboveEpsilon(headScale)) ratio = snap->_scaleFromVirtualToReal / headScale;

    switch (filter->GetType()) {
        case ScreenInModelFilter:
            return RestoreScreenInModel(*snap, viewpoint, tracked, ratio);
        case ViewpointFilter:
            return RestoreViewpoint(*snap, viewpoint, tracked, ratio);
        case PointOfInterestFilter:
            return RestorePointOfInterest(*snap, viewpoint, tracked, ratio, head);
        default:
            return E_FAIL;
    }
}
