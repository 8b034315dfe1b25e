// Saving, loading, clearing and scanning snaps, and the last snap identifier.
#include <cstring>

#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveSnapLayout.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "settings/VOKSnapSettingsLayout.h"

namespace {
using Layout = VOKSnapSettingsLayout;
enum FloatSlot {
    UserX,
    UserY,
    UserZ,
    UserH,
    UserP,
    UserR,
    ScreenX,
    ScreenY,
    ScreenZ,
    ScreenH,
    ScreenP,
    ScreenR,
    Scale
};

// A save counts only when the repository reached storage.
bool Saved(VOKSettingRepository& repository) {
    return repository.SaveRepository(nullptr) == 1;
}

// Whether the bytes are UTF-8 as RFC 3629 has it: no overlong form, surrogate or code point
// above U+10FFFF.
bool IsUtf8(const unsigned char* p, std::size_t size) {
    const unsigned char* end = p + size;
    while (p < end) {
        const unsigned char lead = *p++;
        if (lead < 0x80) continue;
        int follow = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the first continuation byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end - p < follow || *p < low || *p > high) return false;
        for (int k = 1; k < follow; ++k)
            if ((p[k] & 0xC0) != 0x80) return false;
        p += follow;
    }
    return true;
}

// Text the repository stores and gives back as it is: UTF-8 without a zero byte.
bool Storable(const VOKString& text) {
    const char* bytes = text.CastToCharPtr();
    const std::size_t size = static_cast<std::size_t>(text.GetLengthInByte());
    return std::strlen(bytes) == size &&
           IsUtf8(reinterpret_cast<const unsigned char*>(bytes), size);
}

// What one entry of a slot held before a save or a clear, read as whatever kind it holds.
struct OldEntry {
    bool held;  // false: no read of any kind found a value
    VOKImmersiveSnapLayout::Kind kind;
    VOKString text;
    float number;
    int whole;
};
struct OldSlot {
    OldEntry entries[Layout::kEntryCount];
    bool stored;  // the slot held a snap that loads
};

// Reads every entry of the slot by the kind it holds: a string, else an integer (before a float,
// since a float read also takes a whole number), else a float.
void ReadOldSlot(VOKSettingRepository& repository, int index, OldSlot& old) {
    for (int entry = 0; entry < Layout::kEntryCount; ++entry) {
        const VOKString key = VOKImmersiveSnapLayout::Key(entry, index);
        const char* k = key.CastToCharPtr();
        OldEntry& o = old.entries[entry];
        o.held = true;
        if (repository.ReadSetting(k, &o.text) == 1)
            o.kind = VOKImmersiveSnapLayout::StringKind;
        else if (repository.ReadSetting(k, &o.whole, 1) == 1)
            o.kind = VOKImmersiveSnapLayout::IntKind;
        else if (repository.ReadSetting(k, &o.number, 1) == 1)
            o.kind = VOKImmersiveSnapLayout::FloatKind;
        else
            o.held = false;
    }
    VOKImmersiveSnapLayout::SlotReport report;
    VOKImmersiveSnapLayout::InspectSlot(repository, index, report);
    old.stored = report.state == VOKImmersiveSnapLayout::Stored;
}

// Writes one value of the given kind; true when it was stored.
bool WriteAs(VOKSettingRepository& repository, const char* key, VOKImmersiveSnapLayout::Kind kind,
             VOKString& text, float& number, int& whole) {
    switch (kind) {
        case VOKImmersiveSnapLayout::StringKind:
            return repository.WriteSetting(key, &text, 0) == 1;
        case VOKImmersiveSnapLayout::FloatKind:
            return repository.WriteSetting(key, &number, 1, 0) == 1;
        case VOKImmersiveSnapLayout::IntKind:
            return repository.WriteSetting(key, &whole, 1, 0) == 1;
    }
    return false;
}

// Puts the slot back, in the open repository, to what it held. An entry that held nothing cannot
// be removed, so it takes its cleared value; as that may complete a slot that held no snap, the
// name of such a slot is then emptied, so that it still holds none. An entry whose write fails
// here was not changed by the failed operation either.
void PutBack(VOKSettingRepository& repository, int index, OldSlot& old) {
    bool filled = false;
    for (int entry = 0; entry < Layout::kEntryCount; ++entry) {
        const VOKString key = VOKImmersiveSnapLayout::Key(entry, index);
        OldEntry& o = old.entries[entry];
        if (o.held) {
            WriteAs(repository, key.CastToCharPtr(), o.kind, o.text, o.number, o.whole);
            continue;
        }
        const VOKImmersiveSnapLayout::Kind kind = VOKImmersiveSnapLayout::GetEntry(entry)->kind;
        VOKString empty;
        const int scaleEntry =
            VOKImmersiveSnapLayout::kFirstFloatEntry + VOKImmersiveSnapLayout::Scale;
        float cleared = entry == scaleEntry ? 1.0f : 0.0f;
        int type = 0;
        filled |= WriteAs(repository, key.CastToCharPtr(), kind, empty, cleared, type);
    }
    if (filled && !old.stored) {
        VOKString empty;
        repository.WriteSetting(
            VOKImmersiveSnapLayout::Key(VOKImmersiveSnapLayout::kNameEntry, index).CastToCharPtr(), &empty, 0);
    }
}

// Writes the slot's sixteen entries and saves the repository, whatever the writes gave. When a
// write fails, the slot is put back before the save; when the save fails, after it. Either way
// neither the file nor the open repository, whose pending writes a later save makes persistent,
// holds a mixture of two snaps at index.
bool WriteSlotAndSave(VOKSettingRepository& repository, int index, Layout::Values& values) {
    OldSlot old;
    ReadOldSlot(repository, index, old);
    const bool written = Layout::WriteEntries(repository, index, values) == Layout::kEntryCount;
    if (!written) PutBack(repository, index, old);
    const bool saved = Saved(repository);
    if (written && !saved) PutBack(repository, index, old);
    return written && saved;
}

VOKImmersiveRestoreFilter* NewFilter(int type) {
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
}  // namespace

HRESULT VOKImmersiveSnapManager::SetSettingsImmersiveSnap(int index, VOKImmersiveSnap* snap,
                                                          VOKImmersiveRestoreFilter* filter,
                                                          VOKString& name, VOKString& comment) {
    if (index < 1) return E_INVALIDARG;
    if (index > _maxSnap) return E_INVALIDARG;
    if (!snap) return E_INVALIDARG;
    if (!filter) return E_INVALIDARG;
    if (name.GetLengthInChar() == 0) return E_FAIL;
    // Text the repository would refuse or not give back fails here, before anything is written.
    if (!Storable(name) || !Storable(comment)) return E_FAIL;

    Layout::Values values{&name, &comment, {}, 0};
    float* f = values.floats;
    f[UserX] = snap->_userPositionInModel.x;
    f[UserY] = snap->_userPositionInModel.y;
    f[UserZ] = snap->_userPositionInModel.z;
    f[UserH] = f[UserP] = f[UserR] = 0.0f;
    VOKImmersiveSnapLayout::OrientationToHPR(*this, snap->_userOrientationInModel, f[UserH],
                                             f[UserP], f[UserR]);
    f[ScreenX] = snap->_screenPositionInModel.x;
    f[ScreenY] = snap->_screenPositionInModel.y;
    f[ScreenZ] = snap->_screenPositionInModel.z;
    f[ScreenH] = f[ScreenP] = f[ScreenR] = 0.0f;
    VOKImmersiveSnapLayout::OrientationToHPR(*this, snap->_screenInModelOrientation, f[ScreenH],
                                             f[ScreenP], f[ScreenR]);
    f[Scale] = snap->_scaleFromVirtualToReal;
    values.filterType = static_cast<int>(filter->GetType());

    VOKSettingRepository* repository = Layout::OpenRepository();
    if (!repository) return E_FAIL;
    // The index is marked only once the snap is in storage.
    if (!WriteSlotAndSave(*repository, index, values)) return E_FAIL;
    if (_snapAtIndex) _snapAtIndex[index] = 1;
    return S_OK;
}

HRESULT VOKImmersiveSnapManager::GetSettingsImmersiveSnap(int index, VOKImmersiveSnap** snap,
                                                          VOKImmersiveRestoreFilter** filter,
                                                          VOKString& name, VOKString& comment) {
    if (!snap || !filter || index < 1 || index > _maxSnap) return E_INVALIDARG;
    *snap = nullptr;
    *filter = nullptr;
    HRESULT result = E_FAIL;
    VOKSettingRepository* repository = Layout::OpenRepository();
    Layout::Values values{&name, &comment, {}, 0};
    name = "";
    comment = "";
    if (!repository) return E_FAIL;
    if (Layout::ReadEntries(*repository, index, values) == Layout::kEntryCount) result = S_OK;

    // The snap and filter are built whatever the reads gave, and undone below on failure.
    const float* f = values.floats;
    VOKImmersiveSnap* loaded = new VOKImmersiveSnap();
    *snap = loaded;
    if (loaded) {
        VOKImmersiveSnapLayout::HPRToOrientation(*this, f[UserH], f[UserP], f[UserR],
                                                 loaded->_userOrientationInModel);
        loaded->_userPositionInModel = VOKMathVectorf(f[UserX], f[UserY], f[UserZ]);
        VOKImmersiveSnapLayout::HPRToOrientation(*this, f[ScreenH], f[ScreenP], f[ScreenR],
                                                 loaded->_screenInModelOrientation);
        loaded->_screenPositionInModel = VOKMathVectorf(f[ScreenX], f[ScreenY], f[ScreenZ]);
        loaded->_scaleFromVirtualToReal = f[Scale];
    } else {
        result = E_FAIL;  // no memory for the snap
    }
    const bool knownType = values.filterType == ScreenInModelFilter ||
                           values.filterType == ViewpointFilter ||
                           values.filterType == PointOfInterestFilter;
    *filter = knownType ? NewFilter(values.filterType) : nullptr;
    if (!*filter) result = E_FAIL;  // unknown type, or no memory for the filter

    if (result != S_OK) {
        delete *snap;
        *snap = nullptr;
        delete *filter;
        *filter = nullptr;
    }
    return result;
}

void VOKImmersiveSnapManager::ScanSettings() {
    for (int index = 1; index <= _maxSnap; ++index) {
        VOKImmersiveSnap* snap = nullptr;
        VOKImmersiveRestoreFilter* filter = nullptr;
        VOKString name;
        VOKString comment;
        if (GetSettingsImmersiveSnap(index, &snap, &filter, name, comment) >= 0) {
            if (name.IsNull() == 0) _snapAtIndex[index] = 1;
            if (snap) snap->Release();
            if (filter) filter->Release();
        } else {
            _snapAtIndex[index] = 0;
        }
    }
}

HRESULT VOKImmersiveSnapManager::CleanSettingsImmersiveSnap(int index) {
    if (index < 1 || index > _maxSnap) return E_INVALIDARG;
    VOKString emptyName;
    VOKString emptyComment;
    Layout::Values values{&emptyName, &emptyComment, {}, 0};
    for (float& f : values.floats) f = 0.0f;
    values.floats[Scale] = 1.0f;
    VOKSettingRepository* repository = Layout::OpenRepository();
    if (!repository) return E_FAIL;
    return WriteSlotAndSave(*repository, index, values) ? S_OK : E_FAIL;
}

HRESULT VOKImmersiveSnapManager::RemoveSettingsImmersiveSnap(int index) {
    if (index < 1 || index > _maxSnap) return E_INVALIDARG;
    if (CleanSettingsImmersiveSnap(index) != S_OK) return E_FAIL;
    if (!_snapAtIndex) return E_FAIL;
    _snapAtIndex[index] = 0;
    return S_OK;
}

HRESULT VOKImmersiveSnapManager::SetSettingsLastImmersiveSnapId(int identifier) {
    if (identifier < 0) return E_INVALIDARG;
    VOKSettingRepository* repository = Layout::OpenRepository();
    if (!repository) return E_FAIL;
    const bool written = repository->WriteSetting(Layout::kLastSnapIdKey, &identifier, 1, 0) == 1;
    const bool saved = Saved(*repository);
    return written && saved ? S_OK : E_FAIL;
}

HRESULT VOKImmersiveSnapManager::GetSettingsLastImmersiveSnapId(int& identifier) {
    identifier = 0;
    VOKSettingRepository* repository = Layout::OpenRepository();
    if (!repository) return E_FAIL;
    repository->ReadSetting(Layout::kLastSnapIdKey, &identifier, 1);
    return S_OK;
}
