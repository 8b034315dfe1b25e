#include "VOKViewerTracking.h"

#include "VOK3DViewer.h"

VOKViewerTracking::VOKViewerTracking() : _scale(1.0f), _status(0) {}
VOKViewerTracking::~VOKViewerTracking() = default;

void VOKViewerTracking::SetHeadMatrixInModel(const VOK4x4Matrix& head, float scale) {
    _head = head;
    _scale = scale;
}

void VOKViewerTracking::SetHeadStatus(long status) { _status = status; }

HRESULT GetTrackingHeadMatrixInModel(VOK3DViewer* viewer, VOK4x4Matrix& head, float& scale) {
    VOKViewerTracking* tracking = viewer ? viewer->IsViewpointTracking() : nullptr;
    if (!tracking) return E_FAIL;
    const long status = tracking->GetHeadStatus();
    if (status != 0) return status < 0 ? static_cast<HRESULT>(status) : E_FAIL;
    head = tracking->GetHeadMatrixInModel();
    scale = tracking->GetHeadScale();
    return S_OK;
}
