#pragma once
/// \class VOKImmersiveRestoreFilterFactory
/// The restore filter types by number and by name, and new filters of a type: the one place that
/// knows which types exist. Loading a snap, restoring it and the tools all ask here.

#include "VOKImmersiveCameraBaseExport.h"
#include "VOKImmersiveRestoreFilter.h"
#include "VOKImmersiveRestoreFilterType.h"

class VOKIMMERSIVECAMERABASE_EXPORT VOKImmersiveRestoreFilterFactory {
public:
    /// How many types there are: the known types are 0 to TypeCount() - 1.
    static int TypeCount();
    /// True for the types a filter of this library has: 0 to TypeCount() - 1.
    static bool IsKnownType(int type);
    /// A new filter of that type, created with the base object's allocation, for the caller to
    /// Release; null for an unknown type or when no memory can be had.
    static VOKImmersiveRestoreFilter* NewFilter(int type);
    /// "screen-in-model", "viewpoint", "point-of-interest" for the types 0, 1, 2; null for any
    /// other value.
    static const char* Name(int type);
    /// A sentence on what a restore of that type brings back; null for any other value.
    static const char* Description(int type);
    /// The type that Name gives name (compared byte for byte); false, type unchanged, for any
    /// other text or a null.
    static bool TypeFromName(const char* name, VOKImmersiveRestoreFilterType& type);
};
