/*
 * Opens the settings and the snap manager in a fixed order, then answers questions about slots.
 * Loading and the stored check go through the manager, while inspection reads the repository
 * directly. LoadOrFail joins the two, inspecting a slot only after its load failed, to word the
 * error.
 */
#include "Session.h"

#include "SlotText.h"
#include "ToolError.h"

// Members are initialised in their declaration order, so the repository is opened before
// GetInstance scans it; keep that order in the class.
Session::Session(const std::string& settingsDirectory)
    : _location(SettingsLocation::Resolve(settingsDirectory)),
      _repository(&_location.Open()),
      _manager(VOKImmersiveSnapManager::GetInstance()) {
    if (!_manager) throw ToolError(kExitFailure, "no memory for the snap manager");
}

bool Session::IsStored(int slot) {
    return _manager->IsSnapAtIndex(slot) == S_OK;
}

VOKImmersiveSnapLayout::SlotReport Session::Inspect(int slot) {
    VOKImmersiveSnapLayout::SlotReport report;
    VOKImmersiveSnapLayout::InspectSlot(*_repository, slot, report);
    return report;
}

std::optional<LoadedSnap> Session::Load(int slot, HRESULT& status) {
    VOKImmersiveSnap* snap = nullptr;
    VOKImmersiveRestoreFilter* filter = nullptr;
    VOKString name, comment;
    status = _manager->GetSettingsImmersiveSnap(slot, &snap, &filter, name, comment);
    // The handles take the pointers before the status is tested, so a partial result is released
    // too.
    LoadedSnap loaded{SnapHandle(snap), FilterHandle(filter), name.CastToCharPtr(),
                      comment.CastToCharPtr()};
    if (status < 0 || !loaded.snap || !loaded.filter) return std::nullopt;
    return loaded;
}

int Session::LastSnapId() {
    int last = 0;
    const HRESULT status = _manager->GetSettingsLastImmersiveSnapId(last);
    if (status < 0) throw LibraryFailure("reading the last snap identifier failed", status);
    return last;
}

LoadedSnap Session::LoadOrFail(int slot) {
    HRESULT status = S_OK;
    std::optional<LoadedSnap> loaded = Load(slot, status);
    if (loaded) return std::move(*loaded);
    throw LibraryFailure("slot " + std::to_string(slot) +
                             " holds no snap: " + slottext::StateAndProblem(Inspect(slot), slot),
                         status);
}
