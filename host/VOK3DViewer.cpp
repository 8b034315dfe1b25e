#include "VOK3DViewer.h"

VOK3DViewer::VOK3DViewer() : _tracking(nullptr) {}
VOK3DViewer::~VOK3DViewer() = default;

VOKViewerTracking* VOK3DViewer::IsViewpointTracking() { return _tracking; }

void VOK3DViewer::SetViewpointTracking(VOKViewerTracking* tracking) { _tracking = tracking; }
