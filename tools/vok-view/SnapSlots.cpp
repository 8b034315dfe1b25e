/*
 * Captures, stores, loads and restores snaps through the library's snap manager, which Manager()
 * looks up afresh for each operation after pointing the repository at this object's directory.
 * Save is Capture followed by Store; Restore, Load and Describe read a slot through Fetch, whose
 * handles own what the manager returns. Methods that return a status treat anything but S_OK as
 * failure, pass it on and leave a line in _problem through NoteFailure.
 */
#include "SnapSlots.h"

#include <memory>

#include "ReleaseObject.h"
#include "VOKImmersiveRestoreFilterFactory.h"
#include "VOKImmersiveSnapLayout.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKSettingRepository.h"

namespace {
// The handle owns the new filter, so the early returns in Store and Restore release it. It is
// empty when the factory gives null, which both test before use.
FilterHandle MakeFilter(VOKImmersiveRestoreFilterType type) {
    return FilterHandle(SnapSlots::NewFilter(type));
}

// Slots count from 1, which leaves 0 free to mean "none" in FirstFreeSlot and LastSlot.
bool InSlotRange(int slot) {
    return slot >= 1 && slot <= SnapSlots::SlotCount();
}

// What a slot holds, as the manager hands it over; the holders release it.
struct StoredSlot {
    SnapHandle snap;
    FilterHandle filter;
    VOKString name;
};

// The handles take over both pointers before the status is looked at, so whatever the manager set
// is released on failure too. The pointers start as null, so a call that sets nothing leaves the
// handles empty. The comment is read and dropped: no caller uses it.
HRESULT Fetch(VOKImmersiveSnapManager& manager, int slot, StoredSlot& stored) {
    VOKImmersiveSnap* loaded = nullptr;
    VOKImmersiveRestoreFilter* filter = nullptr;
    VOKString comment;
    const HRESULT status =
        manager.GetSettingsImmersiveSnap(slot, &loaded, &filter, stored.name, comment);
    stored.snap.reset(loaded);
    stored.filter.reset(filter);
    return status;
}

// Words a failed Fetch by range alone: slot 0 gives "no slot 0", slot 3 gives "slot 3 holds no
// snap".
std::string MissingSlot(int slot) {
    return InSlotRange(slot) ? "slot " + std::to_string(slot) + " holds no snap"
                             : "no slot " + std::to_string(slot);
}
}  // namespace

SnapSlots::SnapSlots(const std::string& directory) : _directory(directory) {}

int SnapSlots::SlotCount() {
    return VOKImmersiveSnapLayout::kSlotCount;
}

std::string SnapSlots::FilterName(int type) {
    if (const char* name = VOKImmersiveRestoreFilterFactory::Name(type)) return name;
    return "type " + std::to_string(type);
}

VOKImmersiveRestoreFilter* SnapSlots::NewFilter(VOKImmersiveRestoreFilterType type) {
    return VOKImmersiveRestoreFilterFactory::NewFilter(type);
}

// Store runs only after a capture that returned S_OK, so a failed capture leaves the slot as it
// was.
HRESULT SnapSlots::Save(int slot, CameraViewer& viewer, VOKImmersiveRestoreFilterType filter,
                        const std::string& name, const std::string& comment) {
    VOKImmersiveSnap snap;
    const HRESULT status = Capture(viewer, snap);
    return status == S_OK ? Store(slot, snap, filter, name, comment) : status;
}

HRESULT SnapSlots::Capture(CameraViewer& viewer, VOKImmersiveSnap& snap) {
    VOKImmersiveSnapManager* manager = Manager();
    if (!manager) return E_FAIL;
    const HRESULT status = manager->CaptureImmersiveSnap(snap, &viewer);
    if (status != S_OK) NoteFailure("capture failed");
    return status;
}

HRESULT SnapSlots::Store(int slot, const VOKImmersiveSnap& captured,
                         VOKImmersiveRestoreFilterType filter, const std::string& name,
                         const std::string& comment) {
    VOKImmersiveSnapManager* manager = Manager();
    if (!manager) return E_FAIL;
    // The manager takes a pointer to a snap it may change, so it gets a copy and the caller's
    // stays const.
    VOKImmersiveSnap snap(captured);
    HRESULT status = S_OK;
    // Made before the write, so that a missing filter returns with the slot still holding its old
    // contents.
    FilterHandle filterObject = MakeFilter(filter);
    if (!filterObject) {
        NoteFailure("no memory for a restore filter");
        return E_FAIL;
    }
    VOKString snapName(name.c_str()), snapComment(comment.c_str());
    status =
        manager->SetSettingsImmersiveSnap(slot, &snap, filterObject.get(), snapName, snapComment);
    if (status != S_OK) {
        NoteFailure("saving slot " + std::to_string(slot) + " failed");
        return status;
    }
    // The last identifier is a convenience: a failure to store it loses no snap.
    manager->SetSettingsLastImmersiveSnapId(slot);
    return S_OK;
}

HRESULT SnapSlots::Restore(int slot, CameraViewer& viewer, VOKImmersiveRestoreFilterType filter,
                           VOKImmersiveSnap* loadedOut) {
    VOKImmersiveSnapManager* manager = Manager();
    if (!manager) return E_FAIL;
    StoredSlot stored;
    HRESULT status = Fetch(*manager, slot, stored);
    if (status != S_OK) {
        NoteFailure(MissingSlot(slot));
        return status;
    }
    // Copied out before the filter is made and the restore tried, so the caller has the loaded
    // snap even when one of those steps fails.
    if (loadedOut) *loadedOut = *stored.snap;
    FilterHandle chosen = MakeFilter(filter);
    if (!chosen) {
        NoteFailure("no memory for a restore filter");
        return E_FAIL;
    }
    status = manager->RestoreImmersiveSnap(stored.snap.get(), chosen.get(), &viewer);
    if (status != S_OK) {
        NoteFailure("restoring slot " + std::to_string(slot) + " failed");
        return status;
    }
    viewer.FollowViewpoint();
    return S_OK;
}

HRESULT SnapSlots::Load(int slot, VOKImmersiveSnap& snapOut) {
    VOKImmersiveSnapManager* manager = Manager();
    if (!manager) return E_FAIL;
    StoredSlot stored;
    const HRESULT status = Fetch(*manager, slot, stored);
    if (status != S_OK) {
        NoteFailure(MissingSlot(slot));
        return status;
    }
    snapOut = *stored.snap;
    return S_OK;
}

// An empty slot is an ordinary answer here: IsSnapAtIndex is asked first, and false comes back
// without a note in _problem. name and storedFilter are written only once the fetch has succeeded.
bool SnapSlots::Describe(int slot, std::string& name, int& storedFilter) {
    VOKImmersiveSnapManager* manager = Manager();
    if (!manager || manager->IsSnapAtIndex(slot) != S_OK) return false;
    StoredSlot stored;
    if (Fetch(*manager, slot, stored) != S_OK) return false;
    name = stored.name.CastToCharPtr();
    storedFilter = stored.filter->GetType();
    return true;
}

// Also 0 when there is no manager; _problem is then set, which tells that case from full slots.
int SnapSlots::FirstFreeSlot() {
    VOKImmersiveSnapManager* manager = Manager();
    if (!manager) return 0;
    for (int slot = 1; slot <= SlotCount(); ++slot)
        if (manager->IsSnapAtIndex(slot) != S_OK) return slot;
    return 0;
}

// The status is not looked at: last starts as 0 and stays so when there is no manager or the call
// sets nothing.
int SnapSlots::LastSlot() {
    VOKImmersiveSnapManager* manager = Manager();
    int last = 0;
    if (manager) manager->GetSettingsLastImmersiveSnapId(last);
    return last;
}

// Sets the directory itself because it does not go through Manager(), and so may be the first call
// made on this object.
bool SnapSlots::Available() {
    VOKSettingRepository::SetStorageDirectory(_directory.empty() ? nullptr : _directory.c_str());
    if (VOKSettingRepository::GetRepository(VOKImmersiveSnapLayout::kRepositoryName, 0,
                                            VOKSettingRepository::ReadWriteAccess, nullptr))
        return true;
    NoteFailure("settings unavailable");
    return false;
}

// This class keeps no manager pointer between calls, so the deletion leaves none dangling here;
// the next Manager() call asks for the instance again.
void SnapSlots::Reopen() {
    delete VOKImmersiveSnapManager::GetInstance();
    VOKSettingRepository::CloseAll();
}

// The storage directory is a static setting of the repository, not of this object, so it is set
// before every GetInstance. An empty _directory goes as null, which stands for the default
// directory.
VOKImmersiveSnapManager* SnapSlots::Manager() {
    VOKSettingRepository::SetStorageDirectory(_directory.empty() ? nullptr : _directory.c_str());
    VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
    if (!manager) NoteFailure("no memory for the snap manager");
    return manager;
}

// Joins the two parts only when the repository gave a reason: "capture failed: <reason>", else
// plain "capture failed".
void SnapSlots::NoteFailure(const std::string& what) {
    const std::string why = VOKSettingRepository::GetLastProblem();
    _problem = why.empty() ? what : what + ": " + why;
}
