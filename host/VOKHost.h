#pragma once
/// \file
/// Every facility of the host framework.

#include "VOK3DViewer.h"
#include "VOK3DViewpoint.h"
#include "VOK4x4Matrix.h"
#include "VOKBaseUnknown.h"
#include "VOKMathConstants.h"
#include "VOKMathDirectionf.h"
#include "VOKMathPoint.h"
#include "VOKMathPointf.h"
#include "VOKMathVector.h"
#include "VOKMathVectorf.h"
#include "VOKSettingRepository.h"
#include "VOKStatus.h"
#include "VOKStorableText.h"
#include "VOKStoredFloat.h"
#include "VOKString.h"
#include "VOKTomlNesting.h"
#include "VOKViewer.h"
#include "VOKViewerTracking.h"
