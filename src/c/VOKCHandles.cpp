#include "c/VOKCHandles.h"

#include "VOKImmersiveSnapManager.h"

namespace {
struct Live {
    VOKImmersiveSnapManager* manager = nullptr;
    bool settingsInUse = false;
    std::set<const void*> viewers, flights;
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

void VOKCHandles::AddViewer(const VOKCViewer* viewer) {
    live().viewers.insert(viewer);
}

bool VOKCHandles::IsLiveViewer(const void* viewer) {
    return live().viewers.count(viewer) != 0;
}

bool VOKCHandles::RemoveViewer(const void* viewer) {
    return live().viewers.erase(viewer) != 0;
}

void VOKCHandles::AddFlight(const VOKImmersiveSnapFlight* flight) {
    live().flights.insert(flight);
}

bool VOKCHandles::IsLiveFlight(const void* flight) {
    return live().flights.count(flight) != 0;
}

bool VOKCHandles::RemoveFlight(const void* flight) {
    return live().flights.erase(flight) != 0;
}
