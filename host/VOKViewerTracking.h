#pragma once
/// \file
/// The head-tracking source and the host's head query.

/// A head-tracking source: the tracked head pose in model coordinates, the scale from virtual to
/// real units that goes with it, and the status of the tracker (0 while it answers).

#include "VOK3DViewer.h"
#include "VOK4x4Matrix.h"
#include "VOKHostExport.h"
#include "VOKStatus.h"

class VOKHOST_EXPORT VOKViewerTracking {
public:
    VOKViewerTracking();  ///< identity head, scale 1, status 0
    virtual ~VOKViewerTracking();

    /// Head pose: the images of the head's x, y, z axes and its position, in model coordinates.
    void SetHeadMatrixInModel(const VOK4x4Matrix& head, float scale);
    /// 0 while the tracker answers; anything else makes the head query fail.
    void SetHeadStatus(long status);

    const VOK4x4Matrix& GetHeadMatrixInModel() const { return _head; }  ///< The head pose.
    float GetHeadScale() const { return _scale; }   ///< The scale from virtual to real units.
    long GetHeadStatus() const { return _status; }  ///< The tracker's status.

private:
    VOK4x4Matrix _head;
    float _scale;
    long _status;
};

/// Fills head and scale from the viewer's tracking source and returns 0. A null viewer, a viewer
/// that is not tracked, or a source with a nonzero status returns a failure (the status itself
/// when it is negative, else E_FAIL) and leaves head and scale untouched.
inline HRESULT GetTrackingHeadMatrixInModel(VOK3DViewer* viewer, VOK4x4Matrix& head, float& scale) {
    VOKViewerTracking* tracking = viewer ? viewer->IsViewpointTracking() : nullptr;
    if (!tracking) return E_FAIL;
    const long status = tracking->GetHeadStatus();
    if (status != 0) return status < 0 ? static_cast<HRESULT>(status) : E_FAIL;
    head = tracking->GetHeadMatrixInModel();
    scale = tracking->GetHeadScale();
    return S_OK;
}
