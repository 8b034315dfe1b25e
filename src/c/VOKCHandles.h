#pragma once
// Which handles of the C interface are live: the manager handed out by VOKC_GetInstance, and the
// viewers and flights made and not yet freed.

#include "c/VOKCLiveSet.h"

class VOKImmersiveSnapManager;

class VOKCHandles {
public:
    // The live manager when handle is the one handed out and still the singleton, else null.
    static VOKImmersiveSnapManager* LiveManager(const void* handle);
    // Remembers the manager handed out (null: none is).
    static void SetManager(VOKImmersiveSnapManager* manager);
    // True once a manager has been handed out or a flight has begun: the stored snaps are in use.
    static bool SettingsInUse();
    static void MarkSettingsInUse();

    // The live viewers and the live flights.
    static VOKCLiveSet& Viewers();
    static VOKCLiveSet& Flights();
};
