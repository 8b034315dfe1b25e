/*
 * Turns an integer filter type into a new filter, a name or a description, and a name back into
 * its type. The texts come from a table indexed by type, guarded by IsKnownType, while NewFilter
 * has a switch of its own, so a new type needs both a row and a case.
 */
#include "VOKImmersiveRestoreFilterFactory.h"

#include <cstring>

#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveViewpointRestoreFilter.h"

namespace {
struct TypeRow {
    VOKImmersiveRestoreFilterType type;
    const char* name;
    const char* description;
};
// Indexed by type: row i describes type i.
constexpr TypeRow kTypes[] = {
    {ScreenInModelFilter, "screen-in-model",
     "the screen returns to the snap's screen; the eye keeps its place relative to it"},
    {ViewpointFilter, "viewpoint", "the eye returns to the snap's head and looks along its screen"},
    {PointOfInterestFilter, "point-of-interest",
     "the eye returns to the snap's head; the screen is placed as it stands now from the head"},
};
constexpr int kTypeCount = int(sizeof kTypes / sizeof *kTypes);

// Runs at compile time: swapping two rows of the table stops the build instead of giving a type
// another's name. Direct indexing by type rests on this.
constexpr bool RowsInTypeOrder() {
    for (int i = 0; i < kTypeCount; ++i)
        if (kTypes[i].type != i) return false;
    return true;
}
static_assert(RowsInTypeOrder(), "row i of the type table describes type i");
}  // namespace

int VOKImmersiveRestoreFilterFactory::TypeCount() {
    return kTypeCount;
}

bool VOKImmersiveRestoreFilterFactory::IsKnownType(int type) {
    return type >= 0 && type < kTypeCount;
}

// Null has two meanings here, an unknown type or a failed allocation; IsKnownType tells them
// apart.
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
    return IsKnownType(type) ? kTypes[type].name : nullptr;
}

const char* VOKImmersiveRestoreFilterFactory::Description(int type) {
    return IsKnownType(type) ? kTypes[type].description : nullptr;
}

bool VOKImmersiveRestoreFilterFactory::TypeFromName(const char* name,
                                                    VOKImmersiveRestoreFilterType& type) {
    // Tested first because strcmp must not be given null.
    if (!name) return false;
    for (const TypeRow& row : kTypes) {
        if (std::strcmp(name, row.name) == 0) {
            type = row.type;
            return true;
        }
    }
    // Without an exact, case-sensitive match, type keeps what the caller had in it.
    return false;
}
