#pragma once
// The handles of one kind that the C interface made and has not yet freed. A handle is looked up
// by its value only, so that a freed or foreign pointer is refused without being read.

#include <memory>
#include <set>

#include "VOKImmersiveCameraBaseC.h"
#include "c/VOKCEntry.h"

class VOKCLiveSet {
public:
    // True when handle was handed out by Adopt and not yet destroyed.
    bool Has(const void* handle) const { return _handles.count(handle) != 0; }

    // Takes made (from a nothrow new) into the set and hands it out through *out.
    // - VOKC_S_OK: *out is the new live handle.
    // - VOKC_E_OUTOFMEMORY: made is null; *out is left as it was.
    // - Throws std::bad_alloc when the set cannot grow; made is then deleted.
    template <typename Handle, typename Object>
    VOKCStatus Adopt(Object* made, Handle** out) {
        std::unique_ptr<Object> owned(made);
        if (!owned) return VOKC_E_OUTOFMEMORY;
        _handles.insert(owned.get());
        *out = reinterpret_cast<Handle*>(owned.release());
        return VOKC_S_OK;
    }

    // Forgets handle and deletes the Object it names.
    // - VOKC_S_OK: handle was live and is freed, or is null (nothing to free).
    // - VOKC_E_INVALIDARG: handle is not live; notLive is the call's text.
    template <typename Object, typename Handle>
    VOKCStatus Destroy(Handle* handle, const char* notLive) {
        if (!handle) return VOKC_S_OK;
        if (_handles.erase(handle) == 0) return VOKCEntry::Refuse(notLive);
        delete reinterpret_cast<Object*>(handle);
        return VOKC_S_OK;
    }

private:
    std::set<const void*> _handles;
};
