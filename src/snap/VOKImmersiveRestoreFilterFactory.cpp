/*
 * Turns a filter type number into a new filter or a name, and a name back into its type. The names
 * are found by position, so the order of kNames has to follow the values of the type enumeration,
 * and a new type needs a change in the table, in IsKnownType and in NewFilter.
 */
#include "VOKImmersiveRestoreFilterFactory.h"

#include <cstring>

#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveViewpointRestoreFilter.h"

namespace {
// Indexed by type.
const char* const kNames[] = {"screen-in-model", "viewpoint", "point-of-interest"};
}  // namespace

bool VOKImmersiveRestoreFilterFactory::IsKnownType(int type) {
    return type == ScreenInModelFilter || type == ViewpointFilter || type == PointOfInterestFilter;
}

VOKImmersiveRestoreFilter* VOKImmersiveRestoreFilterFactory::NewFilter(int type) {
    // The class-level allocation answers null instead of throwing.
    switch (type) {
        case ScreenInModelFilter:
            return new VOKImmersiveScreenInModelRestoreFilter();
        case ViewpointFilter:
            return new VOKImmersiveViewpointRestoreFilter();
        case PointOfInterestFilter:
            return new VOKImmersivePointOfInterestRestoreFilter();
        default:
            return nullptr;
    }
}

const char* VOKImmersiveRestoreFilterFactory::Name(int type) {
    // The check guards the index: -1 or 3 gives null instead of a read outside the table.
    return IsKnownType(type) ? kNames[type] : nullptr;
}

bool VOKImmersiveRestoreFilterFactory::TypeFromName(const char* name,
                                                    VOKImmersiveRestoreFilterType& type) {
    if (!name) return false;
    for (int known = 0; known < int(sizeof kNames / sizeof *kNames); ++known) {
        if (std::strcmp(name, kNames[known]) == 0) {
            // The position is the type: "viewpoint" matches at 1. Without a match the caller's
            // type is left untouched.
            type = static_cast<VOKImmersiveRestoreFilterType>(known);
            return true;
        }
    }
    return false;
}
