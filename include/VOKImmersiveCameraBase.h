#pragma once
/// \file
/// Every exported facility of the library.

#include "VOKImmersiveCameraBaseC.h"
#include "VOKImmersiveCameraBaseMarker.h"
#include "VOKImmersiveCameraBaseVersion.h"
#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveRestoreFilter.h"
#include "VOKImmersiveRestoreFilterFactory.h"
#include "VOKImmersiveRestoreFilterType.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveSnap.h"
#include "VOKImmersiveSnapFlight.h"
#include "VOKImmersiveSnapLayout.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKTrackingServices.h"
