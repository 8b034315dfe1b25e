#pragma once
// Ownership of the Release-counted objects the library creates for a tool: a std::unique_ptr whose
// deleter releases the tool's reference.
//   - a held object is released once, when its holder ends or lets it go;
//   - a null holder releases nothing.

#include <memory>

#include "VOKBaseUnknown.h"
#include "VOKImmersiveRestoreFilter.h"
#include "VOKImmersiveSnap.h"

// Releases a base object the library created for the caller.
struct ReleaseObject {
    void operator()(VOKBaseUnknown* object) const {
        if (object) object->Release();
    }
};
using SnapHandle = std::unique_ptr<VOKImmersiveSnap, ReleaseObject>;
using FilterHandle = std::unique_ptr<VOKImmersiveRestoreFilter, ReleaseObject>;
