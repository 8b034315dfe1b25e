#pragma once
// A caller's own restore filter of any type number, held as the enumeration, that counts its
// GetType calls: for tests of how the library asks a filter it did not make.

#include "VOKImmersiveRestoreFilter.h"
#include "VOKImmersiveRestoreFilterType.h"

namespace voktest {

class CountingFilter : public VOKImmersiveRestoreFilter {
public:
    explicit CountingFilter(int type = ViewpointFilter)
        : type_(static_cast<VOKImmersiveRestoreFilterType>(type)) {}
    VOKImmersiveRestoreFilterType GetType() override {
        ++calls;
        return type_;
    }
    int calls = 0;

private:
    VOKImmersiveRestoreFilterType type_;
};

}  // namespace voktest
