#include "c/VOKCHandles.h"

#include "VOKImmersiveSnapManager.h"

namespace {
struct Live {
    VOKImmersiveSnapManager* manager = nullptr;
    bool settingsInUse = false;
    VOKCLiveSet viewers, flights;
};
Live& live() {
    static Live l;
    return l;
}
}  // namespace

VOKImmersiveSnapManager* VOKCHandles::LiveManager(const void* handle) {
    Live& l = live();
    if (!handle || handle != l.manager) return nullptr;
    // A manager deleted outside this interface is no longer the singleton: asking for the
    // singleton then builds another, which this stale handle is not.
    if (VOKImmersiveSnapManager::GetInstance() != l.manager) {
        l.manager = nullptr;
        return nullptr;
    }
    return l.manager;
}

void VOKCHandles::SetManager(VOKImmersiveSnapManager* manager) {
    live().manager = manager;
}

bool VOKCHandles::SettingsInUse() {
    return live().settingsInUse;
}

void VOKCHandles::MarkSettingsInUse() {
    live().settingsInUse = true;
}

VOKCLiveSet& VOKCHandles::Viewers() {
    return live().viewers;
}

VOKCLiveSet& VOKCHandles::Flights() {
    return live().flights;
}
