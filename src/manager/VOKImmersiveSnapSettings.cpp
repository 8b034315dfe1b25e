// Saving, loading, clearing and scanning snaps, and the last snap identifier: the arguments and
// the occupancy table here; the stored values, their conversion to and from a snap and the
// slot's writes belong to the layout below.
#include "VOKImmersiveRestoreFilterFactory.h"
#include "VOKImmersiveSnapLayout.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKStorableText.h"
#include "settings/VOKSnapSlotBackup.h"
#include "settings/VOKSnapSlotEntries.h"

namespace {
using Layout = VOKImmersiveSnapLayout;
using Entries = VOKSnapSlotEntries;

// A save counts only when the repository reached storage.
bool Saved(VOKSettingRepository& repository) {
    return repository.SaveRepository(nullptr) == 1;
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
    if (!VOKStorableText::IsStorable(name) || !VOKStorableText::IsStorable(comment)) return E_FAIL;

    Entries::Values values{name, comment, {}, 0};
    Layout::ToStored(*snap, values.floats);
    values.filterType = static_cast<int>(filter->GetType());

    VOKSettingRepository* repository = Entries::OpenRepository();
    if (!repository) return E_FAIL;
    // The index is marked only once the snap is in storage.
    if (!VOKSnapSlotBackup::WriteSlotAndSave(*repository, index, values)) return E_FAIL;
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
    VOKSettingRepository* repository = Entries::OpenRepository();
    Entries::Values values{VOKString(), VOKString(), {}, 0};
    name = "";
    comment = "";
    if (!repository) return E_FAIL;
    // Every entry of 1.0 read, any later one read or left at its default, and a name.
    if (Entries::ReadSlot(*repository, index, values) && values.name.GetLengthInChar() != 0)
        result = S_OK;
    name = values.name;
    comment = values.comment;

    // The snap and filter are built whatever the reads gave, and undone below on failure.
    VOKImmersiveSnap* loaded = new VOKImmersiveSnap();
    *snap = loaded;
    if (loaded)
        Layout::ToSnap(values.floats, *loaded);
    else
        result = E_FAIL;  // no memory for the snap
    *filter = VOKImmersiveRestoreFilterFactory::NewFilter(values.filterType);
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
    Entries::Values values;
    Entries::Clear(values);
    VOKSettingRepository* repository = Entries::OpenRepository();
    if (!repository) return E_FAIL;
    return VOKSnapSlotBackup::WriteSlotAndSave(*repository, index, values) ? S_OK : E_FAIL;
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
    VOKSettingRepository* repository = Entries::OpenRepository();
    if (!repository) return E_FAIL;
    const bool written = repository->WriteSetting(Layout::kLastSnapIdKey, &identifier, 1, 0) == 1;
    const bool saved = Saved(*repository);
    if (written && saved) return S_OK;
    // Nothing of a failed store lands with a later save.
    repository->DropPendingWrite(Layout::kLastSnapIdKey);
    return E_FAIL;
}

HRESULT VOKImmersiveSnapManager::GetSettingsLastImmersiveSnapId(int& identifier) {
    identifier = 0;
    VOKSettingRepository* repository = Entries::OpenRepository();
    if (!repository) return E_FAIL;
    repository->ReadSetting(Layout::kLastSnapIdKey, &identifier, 1);
    return S_OK;
}
