#pragma once
// The library's restore filters by name, and ownership of the objects the library hands out.

#include <memory>
#include <string>

#include "ReleaseObject.h"
#include "VOKImmersiveRestoreFilter.h"
#include "VOKImmersiveRestoreFilterType.h"
#include "VOKImmersiveSnap.h"

// "screen-in-model", "viewpoint", "point-of-interest" for the types 0, 1, 2; "type N" otherwise.
std::string FilterName(int type);
// The type of a filter name (as FilterName gives them); false for any other text.
bool FilterTypeFromName(const std::string& name, VOKImmersiveRestoreFilterType& type);
// "screen-in-model, viewpoint or point-of-interest", for messages.
std::string FilterNameChoices();
// A new filter of that type; throws a ToolError (exit 1) when no memory can be had.
FilterHandle NewFilter(VOKImmersiveRestoreFilterType type);
