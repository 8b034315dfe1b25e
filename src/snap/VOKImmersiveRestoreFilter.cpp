/*
 * Gives the restore filters their common base, whose construction, copy and assignment pass
 * straight on to VOKBaseUnknown with no further data to carry.
 */
#include "VOKImmersiveRestoreFilter.h"

VOKImmersiveRestoreFilter::VOKImmersiveRestoreFilter() : VOKBaseUnknown() {}
VOKImmersiveRestoreFilter::VOKImmersiveRestoreFilter(const VOKImmersiveRestoreFilter& other)
    : VOKBaseUnknown(other) {}
VOKImmersiveRestoreFilter& VOKImmersiveRestoreFilter::operator=(
    const VOKImmersiveRestoreFilter& other) {
    VOKBaseUnknown::operator=(other);
    return *this;
}
VOKImmersiveRestoreFilter::~VOKImmersiveRestoreFilter() = default;
