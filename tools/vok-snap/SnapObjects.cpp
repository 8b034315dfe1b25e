#include "SnapObjects.h"

#include "ToolError.h"
#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveViewpointRestoreFilter.h"

namespace {
const char* const kNames[] = {"screen-in-model", "viewpoint", "point-of-interest"};
}

std::string FilterName(int type) {
    if (type >= 0 && type <= 2) return kNames[type];
    return "type " + std::to_string(type);
}

bool FilterTypeFromName(const std::string& name, VOKImmersiveRestoreFilterType& type) {
    for (int i = 0; i <= 2; ++i) {
        if (name == kNames[i]) {
            type = static_cast<VOKImmersiveRestoreFilterType>(i);
            return true;
        }
    }
    return false;
}

std::string FilterNameChoices() {
    return std::string(kNames[0]) + ", " + kNames[1] + " or " + kNames[2];
}

FilterHandle NewFilter(VOKImmersiveRestoreFilterType type) {
    VOKImmersiveRestoreFilter* filter = nullptr;
    switch (type) {
        case ScreenInModelFilter:
            filter = new VOKImmersiveScreenInModelRestoreFilter();
            break;
        case ViewpointFilter:
            filter = new VOKImmersiveViewpointRestoreFilter();
            break;
        case PointOfInterestFilter:
            filter = new VOKImmersivePointOfInterestRestoreFilter();
            break;
    }
    // The class-level allocation answers null instead of throwing.
    if (!filter) throw ToolError(kExitFailure, "no memory for a restore filter");
    return FilterHandle(filter);
}
