/*
 * Keeps the main viewpoint pointer non-null, so its getter dereferences it unchecked.
 */
#include "VOKViewer.h"

VOKViewer::VOKViewer() : _mainViewpoint(&_ownViewpoint) {}
VOKViewer::~VOKViewer() = default;

void VOKViewer::SetMain3DViewpoint(VOK3DViewpoint* viewpoint) {
    _mainViewpoint = viewpoint ? viewpoint : &_ownViewpoint;
}
