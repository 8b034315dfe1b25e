#pragma once
/// \file
/// The marker export of the library.

#include "VOKImmersiveCameraBaseExport.h"

/// Marker export of the library: returns 1.
extern "C" VOKIMMERSIVECAMERABASE_EXPORT int TALVERIN_ZEPH2_INTERNAL_VOKImmersiveCameraBase();
