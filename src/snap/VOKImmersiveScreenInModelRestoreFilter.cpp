/*
 * Gives the restore filter that answers ScreenInModelFilter as its type; construction, copy and
 * assignment only pass on to VOKImmersiveRestoreFilter, so a data member added here would have to
 * be added to both copy operations by hand.
 */
#include "VOKImmersiveScreenInModelRestoreFilter.h"

VOKImmersiveScreenInModelRestoreFilter::VOKImmersiveScreenInModelRestoreFilter()
    : VOKImmersiveRestoreFilter() {}
VOKImmersiveScreenInModelRestoreFilter::VOKImmersiveScreenInModelRestoreFilter(
    const VOKImmersiveScreenInModelRestoreFilter& other)
    : VOKImmersiveRestoreFilter(other) {}
VOKImmersiveScreenInModelRestoreFilter& VOKImmersiveScreenInModelRestoreFilter::operator=(
    const VOKImmersiveScreenInModelRestoreFilter& other) {
    VOKImmersiveRestoreFilter::operator=(other);
    return *this;
}
VOKImmersiveScreenInModelRestoreFilter::~VOKImmersiveScreenInModelRestoreFilter() = default;
VOKImmersiveRestoreFilterType VOKImmersiveScreenInModelRestoreFilter::GetType() {
    return ScreenInModelFilter;
}
