/*
 * Creates and copies a snap, which holds a position and three axes for the user, the same for the
 * screen, and one scale. Both copy operations name each field by hand, so a new field has to be
 * added to each of them.
 */
#include "VOKImmersiveSnap.h"

// The three axes of each orientation start out equal and the scale is 0, so a new snap describes
// no usable pose until its fields are filled.
VOKImmersiveSnap::VOKImmersiveSnap()
    : VOKBaseUnknown(),
      _userPositionInModel(1, 0, 0),
      _userOrientationInModel{{1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
      _screenPositionInModel(1, 0, 0),
      _screenInModelOrientation{{1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
      _scaleFromVirtualToReal(0.0f) {}

VOKImmersiveSnap::VOKImmersiveSnap(const VOKImmersiveSnap& other)
    : VOKBaseUnknown(other),
      _userPositionInModel(other._userPositionInModel),
      _userOrientationInModel{other._userOrientationInModel[0], other._userOrientationInModel[1],
                              other._userOrientationInModel[2]},
      _screenPositionInModel(other._screenPositionInModel),
      _screenInModelOrientation{other._screenInModelOrientation[0],
                                other._screenInModelOrientation[1],
                                other._screenInModelOrientation[2]},
      _scaleFromVirtualToReal(other._scaleFromVirtualToReal) {}

VOKImmersiveSnap& VOKImmersiveSnap::operator=(const VOKImmersiveSnap& other) {
    VOKBaseUnknown::operator=(other);
    _userPositionInModel = other._userPositionInModel;
    // Built-in arrays cannot be assigned whole, so the axes are copied one at a time.
    for (int n = 0; n < 3; ++n) _userOrientationInModel[n] = other._userOrientationInModel[n];
    _screenPositionInModel = other._screenPositionInModel;
    for (int n = 0; n < 3; ++n) _screenInModelOrientation[n] = other._screenInModelOrientation[n];
    _scaleFromVirtualToReal = other._scaleFromVirtualToReal;
    return *this;
}

VOKImmersiveSnap::~VOKImmersiveSnap() = default;
