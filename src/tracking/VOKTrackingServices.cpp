/*
 * Answers where the head is in the model and whether the viewpoint is tracked. A nonzero _odtMode
 * chooses the matrix, scale and flag stored here by the setters; with 0 the viewer is asked
 * instead. The stored values survive a change of mode.
 */
#include "VOKTrackingServices.h"

#include "VOKViewerTracking.h"

VOKTrackingServices::VOKTrackingServices(int odtMode)
    : _odtMode(odtMode),
      _trackingInOdtMode(0),
      _headMatrixInModel(),
      _headMatrixInModelScale(1.0f) {}

VOKTrackingServices::VOKTrackingServices(const VOKTrackingServices& other)
    : _odtMode(other._odtMode),
      _trackingInOdtMode(other._trackingInOdtMode),
      _headMatrixInModel(other._headMatrixInModel),
      _headMatrixInModelScale(other._headMatrixInModelScale) {}

VOKTrackingServices& VOKTrackingServices::operator=(const VOKTrackingServices& other) {
    _odtMode = other._odtMode;
    _trackingInOdtMode = other._trackingInOdtMode;
    _headMatrixInModel = other._headMatrixInModel;
    _headMatrixInModelScale = other._headMatrixInModelScale;
    return *this;
}

VOKTrackingServices::~VOKTrackingServices() = default;

void VOKTrackingServices::SetOdtMode(int odtMode) {
    _odtMode = odtMode;
}
int VOKTrackingServices::GetOdtMode() {
    return _odtMode;
}

void VOKTrackingServices::SetTrackingInOdtMode(int tracking) {
    // The flag is taken only in Odt mode, so SetOdtMode(1) has to come first. Leaving the mode
    // does not clear the flag: it counts again when the mode returns.
    if (_odtMode != 0) _trackingInOdtMode = tracking;
}
int VOKTrackingServices::GetTrackingInOdtMode() {
    return _trackingInOdtMode;
}

void VOKTrackingServices::SetHeadMatrixInModel(VOK4x4Matrix head) {
    _headMatrixInModel = head;
}

void VOKTrackingServices::SetHeadMatrixInModel(const VOKMathVectorf& i, const VOKMathVectorf& j,
                                               const VOKMathVectorf& k, const VOKMathVectorf& t) {
    // The translation is added to the origin to turn the vector into the point passed as the
    // fourth component.
    _headMatrixInModel.SetComponents(i, j, k, VOKMathPointf(0, 0, 0) + t);
}

void VOKTrackingServices::SetHeadMatrixInModelScale(float scale) {
    _headMatrixInModelScale = scale;
}

void VOKTrackingServices::SetHeadMatrixInModelTranslation(const VOKMathVectorf& t) {
    _headMatrixInModel.SetTranslation(t, 1.0f);
}

HRESULT VOKTrackingServices::GetHeadMatrixInModel(VOK3DViewer* viewer, VOK4x4Matrix& matrix,
                                                  float& scale) {
    // In this mode the viewer is not touched, so it may be null.
    if (_odtMode != 0) {
        matrix = _headMatrixInModel;
        scale = _headMatrixInModelScale;
        return S_OK;
    }
    return GetTrackingHeadMatrixInModel(viewer, matrix, scale);
}

int VOKTrackingServices::IsViewpointTracking(VOK3DViewer* viewer) {
    // The stored flag is returned as it was set, while the viewer's answer is reduced to 1 or 0
    // and a null viewer counts as not tracked.
    if (_odtMode != 0) return _trackingInOdtMode;
    return viewer && viewer->IsViewpointTracking() ? 1 : 0;
}
