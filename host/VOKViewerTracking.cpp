/*
 * Holds a head pose, its scale and the tracker's status until a head query copies them out.
 */
#include "VOKViewerTracking.h"

VOKViewerTracking::VOKViewerTracking() : _scale(1.0f), _status(0) {}
VOKViewerTracking::~VOKViewerTracking() = default;

void VOKViewerTracking::SetHeadMatrixInModel(const VOK4x4Matrix& head, float scale) {
    _head = head;
    _scale = scale;
}

void VOKViewerTracking::SetHeadStatus(long status) {
    _status = status;
}
