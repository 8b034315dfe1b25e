#pragma once
// Which handles of the C interface are live: the manager handed out by VOKC_GetInstance, and the
// viewers and flights made and not yet freed. A handle is looked up by its value only, so that a
// freed or foreign pointer is refused without being read.

#include <set>

class VOKImmersiveSnapManager;
class VOKImmersiveSnapFlight;
struct VOKCViewer;

class VOKCHandles {
public:
    // The live manager when handle is the one handed out and still the singleton, else null.
    static VOKImmersiveSnapManager* LiveManager(const void* handle);
    // Remembers the manager handed out (null: none is).
    static void SetManager(VOKImmersiveSnapManager* manager);
    // True once a manager has been handed out or a flight has begun: the stored snaps are in use.
    static bool SettingsInUse();
    static void MarkSettingsInUse();

    // Each Add may throw std::bad_alloc; Remove answers false for a handle that is not live.
    static void AddViewer(const VOKCViewer* viewer);
    static bool IsLiveViewer(const void* viewer);
    static bool RemoveViewer(const void* viewer);
    static void AddFlight(const VOKImmersiveSnapFlight* flight);
    static bool IsLiveFlight(const void* flight);
    static bool RemoveFlight(const void* flight);
};
