#pragma once
/// One immersive viewing state, in model coordinates: where the user's head stands and how it is
/// turned, where the projection screen stands and how it is turned, and the scale from virtual
/// (model) to real units that went with the head. A plain record: capture writes its fields,
/// restore and saving read them directly; nothing checks or normalises them.

#include "VOKBaseUnknown.h"
#include "VOKImmersiveCameraBaseExport.h"
#include "VOKMathDirectionf.h"
#include "VOKMathVectorf.h"

class VOKIMMERSIVECAMERABASE_EXPORT VOKImmersiveSnap : public VOKBaseUnknown {
public:
    /// Every vector and direction (1, 0, 0), positions included; scale 0.
    VOKImmersiveSnap();
    /// Copy and assignment take every field from the source, in field order.
    ///@{
    VOKImmersiveSnap(const VOKImmersiveSnap& other);
    VOKImmersiveSnap& operator=(const VOKImmersiveSnap& other);
    ///@}
    ~VOKImmersiveSnap() override;

    /// The head's position: the translation of the head matrix in model. Default (1, 0, 0).
    VOKMathVectorf _userPositionInModel;
    /// The head's x axis, its y axis, and the opposite of its z axis (the direction it looks).
    /// Default (1, 0, 0) each.
    VOKMathDirectionf _userOrientationInModel[3];
    /// The screen centre, a point held as a vector. Default (1, 0, 0).
    VOKMathVectorf _screenPositionInModel;
    /// The viewpoint's right, up and view directions at capture. Default (1, 0, 0) each.
    VOKMathDirectionf _screenInModelOrientation[3];
    /// Virtual-to-real scale of the head matrix at capture. Default 0.
    float _scaleFromVirtualToReal;
};
