#pragma once
// A restore filter: its whole content is its type. Abstract; see the three subclasses.

#include "VOKBaseUnknown.h"
#include "VOKImmersiveCameraBaseExport.h"
#include "VOKImmersiveRestoreFilterType.h"

class VOKIMMERSIVECAMERABASE_EXPORT VOKImmersiveRestoreFilter : public VOKBaseUnknown {
public:
    VOKImmersiveRestoreFilter();
    VOKImmersiveRestoreFilter(const VOKImmersiveRestoreFilter& other);
    VOKImmersiveRestoreFilter& operator=(const VOKImmersiveRestoreFilter& other);
    ~VOKImmersiveRestoreFilter() override;

    virtual VOKImmersiveRestoreFilterType GetType() = 0;
};
