#pragma once
// A snap and the thirteen floats that store it (the layout's order: positions in model units,
// orientations as heading, pitch and roll in radians, the scale), converted both ways through the
// layout's orientation pair, as the library's own saving and loading convert them.

#include "VOKImmersiveSnap.h"
#include "VOKImmersiveSnapLayout.h"
#include "VOKImmersiveSnapManager.h"

namespace stored {

using Floats = float[VOKImmersiveSnapLayout::kFloatCount];

void ToFloats(VOKImmersiveSnapManager& manager, const VOKImmersiveSnap& snap, Floats& floats);
void ToSnap(VOKImmersiveSnapManager& manager, const Floats& floats, VOKImmersiveSnap& snap);

}  // namespace stored
