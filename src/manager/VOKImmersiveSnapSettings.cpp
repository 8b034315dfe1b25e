// Saving, loading, clearing and scanning snaps, and the last snap identifier.
#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveSnapLayout.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "settings/VOKSnapSettingsLayout.h"
#include "settings/VOKSnapSlotBackup.h"

namespace {
using Layout = VOKSnapSettingsLayout;
using Stored = VOKImmersiveSnapLayout;

// A save counts only when the repository reached storage.
bool Saved(VOKSettingRepository& repository) {
    return repository.SaveRepository(nullptr) == 1;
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
    if (!VOKSnapSlotBackup::IsStorable(name) || !VOKSnapSlotBackup::IsStorable(comment))
        return E_FAIL;

    Layout::Values values{&name, &comment, {}, 0};
    float* f = values.floats;
    f[Stored::UserX] = snap->_userPositionInModel.x;
    f[Stored::UserY] = snap->_userPositionInModel.y;
    f[Stored::UserZ] = snap->_userPositionInModel.z;
    f[Stored::UserHeading] = f[Stored::UserPitch] = f[Stored::UserRoll] = 0.0f;
    Stored::OrientationToHPR(*this, snap->_userOrientationInModel, f[Stored::UserHeading],
                             f[Stored::UserPitch], f[Stored::UserRoll]);
    f[Stored::ScreenX] = snap->_screenPositionInModel.x;
    f[Stored::ScreenY] = snap->_screenPositionInModel.y;
    f[Stored::ScreenZ] = snap->_screenPositionInModel.z;
    f[Stored::ScreenHeading] = f[Stored::ScreenPitch] = f[Stored::ScreenRoll] = 0.0f;
    Stored::OrientationToHPR(*this, snap->_screenInModelOrientation, f[Stored::ScreenHeading],
                             f[Stored::ScreenPitch], f[Stored::ScreenRoll]);
    f[Stored::Scale] = snap->_scaleFromVirtualToReal;
    values.filterType = static_cast<int>(filter->GetType());

    VOKSettingRepository* repository = Layout::OpenRepository();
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
        Stored::HPRToOrientation(*this, f[Stored::UserHeading], f[Stored::UserPitch],
                                 f[Stored::UserRoll], loaded->_userOrientationInModel);
        loaded->_userPositionInModel =
            VOKMathVectorf(f[Stored::UserX], f[Stored::UserY], f[Stored::UserZ]);
        Stored::HPRToOrientation(*this, f[Stored::ScreenHeading], f[Stored::ScreenPitch],
                                 f[Stored::ScreenRoll], loaded->_screenInModelOrientation);
        loaded->_screenPositionInModel =
            VOKMathVectorf(f[Stored::ScreenX], f[Stored::ScreenY], f[Stored::ScreenZ]);
        loaded->_scaleFromVirtualToReal = f[Stored::Scale];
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
    values.floats[Stored::Scale] = 1.0f;
    VOKSettingRepository* repository = Layout::OpenRepository();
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
