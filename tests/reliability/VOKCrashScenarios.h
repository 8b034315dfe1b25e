#pragma once
// The saves the crash-point sweep stops part way: each a state the driver prepares in a
// directory, and one library call that the child makes there and the driver makes again after
// each crash.

#include <string>

#include "VOKReliability.h"

namespace vokrel {

struct CrashScenario {
    const char* name;
    // The settings directory below the scratch directory: "settings" does not exist before the
    // first save of the "first" scenario, so that the save creates it.
    void (*prepare)(VOKImmersiveSnapManager& manager, const fs::path& directory);
    HRESULT (*call)(VOKImmersiveSnapManager& manager);
};

inline void PrepareNothing(VOKImmersiveSnapManager&, const fs::path&) {}

// Three stored snaps and a last identifier.
inline void PrepareSnaps(VOKImmersiveSnapManager& manager, const fs::path&) {
    for (int slot = 1; slot <= 3; ++slot) SaveSnap(manager, {1, slot, 1});
    manager.SetSettingsLastImmersiveSnapId(3);
}

// The same, and two temporary files that a killed saver left behind.
inline void PrepareSnapsAndLeftovers(VOKImmersiveSnapManager& manager, const fs::path& directory) {
    PrepareSnaps(manager, directory);
    Put(directory / "ImmersiveSnap.toml.tmp-99999-1", "NameOfSnap1 = \"half a fi");
    Put(directory / "ImmersiveSnap.toml.tmp-99999-2", "");
}

inline HRESULT SaveSecondSnap(VOKImmersiveSnapManager& manager) {
    return SaveSnap(manager, {2, 2, 5});
}
inline HRESULT SaveFirstSnap(VOKImmersiveSnapManager& manager) {
    return SaveSnap(manager, {2, 1, 5});
}
inline HRESULT RemoveSecondSnap(VOKImmersiveSnapManager& manager) {
    return manager.RemoveSettingsImmersiveSnap(2);
}
inline HRESULT StoreLastIdentifier(VOKImmersiveSnapManager& manager) {
    return manager.SetSettingsLastImmersiveSnapId(9);
}

inline const CrashScenario kCrashScenarios[] = {
    {"first save, no directory yet", PrepareNothing, SaveFirstSnap},
    {"replace a snap", PrepareSnaps, SaveSecondSnap},
    {"replace a snap, temporary files left", PrepareSnapsAndLeftovers, SaveSecondSnap},
    {"remove a snap", PrepareSnaps, RemoveSecondSnap},
    {"store the last identifier", PrepareSnaps, StoreLastIdentifier},
};
inline constexpr int kCrashScenarioCount = int(sizeof kCrashScenarios / sizeof kCrashScenarios[0]);

// Exit status of a child stopped at its chosen file-system call.
inline constexpr int kCrashedExit = 86;

}  // namespace vokrel
