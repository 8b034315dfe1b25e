#pragma once
// What every command starts with: the settings location resolved and handed to the
// repository, the repository checked to be readable, and the snap manager built (its start-up
// scan then reads that repository).

#include <optional>
#include <string>

#include "SettingsLocation.h"
#include "SnapObjects.h"
#include "VOKImmersiveSnapLayout.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKSettingRepository.h"

// A snap the library loaded from a slot, with its filter, name and comment.
struct LoadedSnap {
    SnapHandle snap;
    FilterHandle filter;
    std::string name;
    std::string comment;
};

class Session {
public:
    // Throws a bad-input ToolError for an unusable settings directory or file, and a failure
    // when no manager can be had.
    explicit Session(const std::string& settingsDirectory);

    const SettingsLocation& Location() const { return _location; }
    VOKSettingRepository& Repository() { return *_repository; }
    VOKImmersiveSnapManager& Manager() { return *_manager; }

    // True when the start-up scan (or a later save) marks the slot as holding a snap.
    bool IsStored(int slot);
    // What the slot holds, as the library's inspection of the repository says.
    VOKImmersiveSnapLayout::SlotReport Inspect(int slot);
    // The snap at slot, loaded by the library; nullopt (status filled) when it does not load.
    std::optional<LoadedSnap> Load(int slot, HRESULT& status);
    // As Load, but a slot that holds no snap is a failure (exit 1) naming the slot.
    LoadedSnap LoadOrFail(int slot);
    // The last snap identifier the library reads; a failure (exit 1) when it cannot.
    int LastSnapId();

private:
    SettingsLocation _location;
    VOKSettingRepository* _repository;
    VOKImmersiveSnapManager* _manager;
};
