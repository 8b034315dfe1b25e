#include "VOKImmersiveRestoreFilter.h"
#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveViewpointRestoreFilter.h"

VOKImmersiveRestoreFilter::VOKImmersiveRestoreFilter() : VOKBaseUnknown() {}
VOKImmersiveRestoreFilter::VOKImmersiveRestoreFilter(const VOKImmersiveRestoreFilter& other)
    : VOKBaseUnknown(other) {}
VOKImmersiveRestoreFilter& VOKImmersiveRestoreFilter::operator=(
    const VOKImmersiveRestoreFilter& other) {
    VOKBaseUnknown::operator=(other);
    return *this;
}
VOKImmersiveRestoreFilter::~VOKImmersiveRestoreFilter() = default;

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
