#pragma once
// Marker export of the library: returns 1.

#include "VOKImmersiveCameraBaseExport.h"

extern "C" VOKIMMERSIVECAMERABASE_EXPORT int TALVERIN_ZEPH2_INTERNAL_VOKImmersiveCameraBase();
