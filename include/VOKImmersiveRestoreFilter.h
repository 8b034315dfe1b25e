#pragma once
/// A restore filter: its whole content is its type. Abstract; see the three subclasses.

#include "VOKBaseUnknown.h"
#include "VOKImmersiveCameraBaseExport.h"
#include "VOKImmersiveRestoreFilterType.h"

class VOKIMMERSIVECAMERABASE_EXPORT VOKImmersiveRestoreFilter : public VOKBaseUnknown {
public:
    VOKImmersiveRestoreFilter();
    /// Copies the base part; a filter holds nothing else.
    ///@{
    VOKImmersiveRestoreFilter(const VOKImmersiveRestoreFilter& other);
    VOKImmersiveRestoreFilter& operator=(const VOKImmersiveRestoreFilter& other);
    ///@}
    ~VOKImmersiveRestoreFilter() override;

    /// The way this filter puts a snap back into a viewer; also what is stored with the snap.
    virtual VOKImmersiveRestoreFilterType GetType() = 0;
};
