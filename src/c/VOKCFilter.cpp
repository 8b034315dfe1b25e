/*
 * Turns a type number into a filter reference that the holder owns. The type is checked first, so
 * a null from the factory is taken as lack of memory.
 */
#include "c/VOKCFilter.h"

#include <new>

#include "VOKImmersiveRestoreFilterFactory.h"

VOKCFilter::~VOKCFilter() {
    if (_filter) _filter->Release();
}

bool VOKCFilter::Make(int type) {
    if (!VOKImmersiveRestoreFilterFactory::IsKnownType(type)) return false;
    VOKImmersiveRestoreFilter* made = VOKImmersiveRestoreFilterFactory::NewFilter(type);
    if (!made) throw std::bad_alloc();
    // Released only once the new filter exists, so a failed Make keeps the earlier one.
    if (_filter) _filter->Release();
    _filter = made;
    return true;
}

std::string VOKCFilter::Unknown(int type) {
    return "the filter type " + std::to_string(type) + " is not one of 0 to " +
           std::to_string(VOKImmersiveRestoreFilterFactory::TypeCount() - 1);
}
