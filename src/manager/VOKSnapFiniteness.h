#pragma once
// Whether a snap can be put back into a viewer at all: a value that is not finite would hand the
// host's camera a NaN or an infinity. Restore and the flight ask here before any call on a viewer.

#include "VOKImmersiveSnap.h"

class VOKSnapFiniteness {
public:
    // True when every value of the snap is finite: the components of both positions and of the
    // six directions, and the scale. A scale of 0 is finite.
    static bool IsFinite(const VOKImmersiveSnap& snap);
};
