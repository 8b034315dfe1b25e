/*
 * Stores a borrowed tracking pointer, null until set; replacement or destruction frees nothing.
 */
#include "VOK3DViewer.h"

VOK3DViewer::VOK3DViewer() : _tracking(nullptr) {}
VOK3DViewer::~VOK3DViewer() = default;

void VOK3DViewer::SetViewpointTracking(VOKViewerTracking* tracking) {
    _tracking = tracking;
}
