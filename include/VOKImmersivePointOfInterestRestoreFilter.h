#pragma once
/// Restore filter of type PointOfInterestFilter: the eye comes back to the snap's head position,
/// the screen placed as it stands now from the head.

#include "VOKImmersiveCameraBaseExport.h"
#include "VOKImmersiveRestoreFilter.h"

class VOKIMMERSIVECAMERABASE_EXPORT VOKImmersivePointOfInterestRestoreFilter
    : public VOKImmersiveRestoreFilter {
public:
    VOKImmersivePointOfInterestRestoreFilter();
    /// Copies the base part; a filter holds nothing else.
    ///@{
    VOKImmersivePointOfInterestRestoreFilter(const VOKImmersivePointOfInterestRestoreFilter& other);
    VOKImmersivePointOfInterestRestoreFilter& operator=(
        const VOKImmersivePointOfInterestRestoreFilter& other);
    ///@}
    ~VOKImmersivePointOfInterestRestoreFilter() override;

    VOKImmersiveRestoreFilterType GetType() override;  ///< PointOfInterestFilter
};
