/*
 * Gives the restore filter that answers ViewpointFilter as its type; construction, copy and
 * assignment only pass on to VOKImmersiveRestoreFilter, so a data member added here would have to
 * be added to both copy operations.
 */
#include "VOKImmersiveViewpointRestoreFilter.h"

VOKImmersiveViewpointRestoreFilter::VOKImmersiveViewpointRestoreFilter()
    : VOKImmersiveRestoreFilter() {}
VOKImmersiveViewpointRestoreFilter::VOKImmersiveViewpointRestoreFilter(
    const VOKImmersiveViewpointRestoreFilter& other)
    : VOKImmersiveRestoreFilter(other) {}
VOKImmersiveViewpointRestoreFilter& VOKImmersiveViewpointRestoreFilter::operator=(
    const VOKImmersiveViewpointRestoreFilter& other) {
    VOKImmersiveRestoreFilter::operator=(other);
    return *this;
}
VOKImmersiveViewpointRestoreFilter::~VOKImmersiveViewpointRestoreFilter() = default;
VOKImmersiveRestoreFilterType VOKImmersiveViewpointRestoreFilter::GetType() {
    return ViewpointFilter;
}
