/*
 * Translates restore filter types to names and back through the library's factory, and hands out
 * new filters in handles that release them. A type without a name in the factory still gets a
 * printable text.
 */
#include "SnapObjects.h"

#include "ToolError.h"
#include "VOKImmersiveRestoreFilterFactory.h"

namespace {
using Factory = VOKImmersiveRestoreFilterFactory;
}

std::string FilterName(int type) {
    if (const char* name = Factory::Name(type)) return name;
    return "type " + std::to_string(type);
}

bool FilterTypeFromName(const std::string& name, VOKImmersiveRestoreFilterType& type) {
    return Factory::TypeFromName(name.c_str(), type);
}

std::string FilterNameChoices() {
    return FilterName(ScreenInModelFilter) + ", " + FilterName(ViewpointFilter) + " or " +
           FilterName(PointOfInterestFilter);
}

FilterHandle NewFilter(VOKImmersiveRestoreFilterType type) {
    VOKImmersiveRestoreFilter* filter = Factory::NewFilter(type);
    // Throwing here means a returned handle is never empty.
    if (!filter) throw ToolError(kExitFailure, "no memory for a restore filter");
    return FilterHandle(filter);
}
