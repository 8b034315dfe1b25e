#pragma once
/// Restore filter of type ScreenInModelFilter: the screen comes back to the snap's screen position
/// and orientation.

#include "VOKImmersiveCameraBaseExport.h"
#include "VOKImmersiveRestoreFilter.h"

class VOKIMMERSIVECAMERABASE_EXPORT VOKImmersiveScreenInModelRestoreFilter
    : public VOKImmersiveRestoreFilter {
public:
    VOKImmersiveScreenInModelRestoreFilter();
    /// Copies the base part; a filter holds nothing else.
    ///@{
    VOKImmersiveScreenInModelRestoreFilter(const VOKImmersiveScreenInModelRestoreFilter& other);
    VOKImmersiveScreenInModelRestoreFilter& operator=(
        const VOKImmersiveScreenInModelRestoreFilter& other);
    ///@}
    ~VOKImmersiveScreenInModelRestoreFilter() override;

    VOKImmersiveRestoreFilterType GetType() override;  ///< ScreenInModelFilter
};
