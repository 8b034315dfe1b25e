#include "VOKViewer.h"

VOKViewer::VOKViewer() : _mainViewpoint(&_ownViewpoint) {}
VOKViewer::~VOKViewer() = default;

VOK3DViewpoint& VOKViewer::GetMain3DViewpoint() const { return *_mainViewpoint; }

void VOKViewer::SetMain3DViewpoint(VOK3DViewpoint* viewpoint) {
    _mainViewpoint = viewpoint ? viewpoint : &_ownViewpoint;
}
