#pragma once
/// Restore filter of type ViewpointFilter: the eye comes back to the snap's head position, looking
/// along the snap's screen.

#include "VOKImmersiveCameraBaseExport.h"
#include "VOKImmersiveRestoreFilter.h"

class VOKIMMERSIVECAMERABASE_EXPORT VOKImmersiveViewpointRestoreFilter
    : public VOKImmersiveRestoreFilter {
public:
    VOKImmersiveViewpointRestoreFilter();
    /// Copies the base part; a filter holds nothing else.
    ///@{
    VOKImmersiveViewpointRestoreFilter(const VOKImmersiveViewpointRestoreFilter& other);
    VOKImmersiveViewpointRestoreFilter& operator=(const VOKImmersiveViewpointRestoreFilter& other);
    ///@}
    ~VOKImmersiveViewpointRestoreFilter() override;

    VOKImmersiveRestoreFilterType GetType() override;  ///< ViewpointFilter
};
