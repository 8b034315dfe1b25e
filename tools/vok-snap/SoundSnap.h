#pragma once
// What a snap must be to be stored: the one rule of save and import, and of what export writes
// (so that what export writes, import accepts). Every position, direction and stored angle is
// finite, and the scale is above 0; a snap that fails it could not be restored into a viewer.

#include <string>

#include "VOKImmersiveSnap.h"
#include "VOKImmersiveSnapLayout.h"

namespace soundsnap {

// Why snap, stored as floats (the layout's thirteen, angles as heading, pitch and roll), cannot
// make a sound snap ("the screen position is not finite (inf, 0, 1.5)"); empty when it can.
std::string Problem(const VOKImmersiveSnap& snap,
                    const float (&floats)[VOKImmersiveSnapLayout::kFloatCount]);

}  // namespace soundsnap
