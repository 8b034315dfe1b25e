/*
 * Gives the restore filter that answers PointOfInterestFilter as its type; construction, copy and
 * assignment only pass on to VOKImmersiveRestoreFilter, so a data member added here would also
 * have to be added to the copy constructor and operator=.
 */
#include "VOKImmersivePointOfInterestRestoreFilter.h"

VOKImmersivePointOfInterestRestoreFilter::VOKImmersivePointOfInterestRestoreFilter()
    : VOKImmersiveRestoreFilter() {}
VOKImmersivePointOfInterestRestoreFilter::VOKImmersivePointOfInterestRestoreFilter(
    const VOKImmersivePointOfInterestRestoreFilter& other)
    : VOKImmersiveRestoreFilter(other) {}
VOKImmersivePointOfInterestRestoreFilter& VOKImmersivePointOfInterestRestoreFilter::operator=(
    const VOKImmersivePointOfInterestRestoreFilter& other) {
    VOKImmersiveRestoreFilter::operator=(other);
    return *this;
}
VOKImmersivePointOfInterestRestoreFilter::~VOKImmersivePointOfInterestRestoreFilter() = default;
VOKImmersiveRestoreFilterType VOKImmersivePointOfInterestRestoreFilter::GetType() {
    return PointOfInterestFilter;
}
