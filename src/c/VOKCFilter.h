#pragma once
// A restore filter of a type the C interface was given, made by the filter factory (the one owner
// of the types) and released with this holder.

#include <string>

#include "VOKImmersiveRestoreFilter.h"

class VOKCFilter {
public:
    VOKCFilter() = default;
    ~VOKCFilter();
    VOKCFilter(const VOKCFilter&) = delete;
    VOKCFilter& operator=(const VOKCFilter&) = delete;

    // A filter of type: false for a type the factory does not know; throws std::bad_alloc when no
    // memory can be had.
    bool Make(int type);
    // The filter made; null before Make succeeds.
    VOKImmersiveRestoreFilter* Get() const { return _filter; }

    // The reason a type is refused, naming the known ones.
    static std::string Unknown(int type);

private:
    VOKImmersiveRestoreFilter* _filter = nullptr;
};
