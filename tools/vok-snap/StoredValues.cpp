/*
 * Copies a snap's positions, orientations and scale to and from a flat float array, indexed by the
 * layout's names. Positions and scale move unchanged, while orientations pass through the layout's
 * conversion pair. The two functions mirror each other, so a change to one needs its counterpart
 * in the other.
 */
#include "StoredValues.h"

namespace stored {
using Layout = VOKImmersiveSnapLayout;

void ToFloats(VOKImmersiveSnapManager& manager, const VOKImmersiveSnap& snap, Floats& f) {
    f[Layout::UserX] = snap._userPositionInModel.x;
    f[Layout::UserY] = snap._userPositionInModel.y;
    f[Layout::UserZ] = snap._userPositionInModel.z;
    // The three angles are written straight into their array entries.
    Layout::OrientationToHPR(manager, snap._userOrientationInModel, f[Layout::UserHeading],
                             f[Layout::UserPitch], f[Layout::UserRoll]);
    f[Layout::ScreenX] = snap._screenPositionInModel.x;
    f[Layout::ScreenY] = snap._screenPositionInModel.y;
    f[Layout::ScreenZ] = snap._screenPositionInModel.z;
    Layout::OrientationToHPR(manager, snap._screenInModelOrientation, f[Layout::ScreenHeading],
                             f[Layout::ScreenPitch], f[Layout::ScreenRoll]);
    f[Layout::Scale] = snap._scaleFromVirtualToReal;
}

// Sets only the positions, orientations and scale; whatever else the snap holds is left alone.
void ToSnap(VOKImmersiveSnapManager& manager, const Floats& f, VOKImmersiveSnap& snap) {
    snap._userPositionInModel = {f[Layout::UserX], f[Layout::UserY], f[Layout::UserZ]};
    snap._screenPositionInModel = {f[Layout::ScreenX], f[Layout::ScreenY], f[Layout::ScreenZ]};
    Layout::HPRToOrientation(manager, f[Layout::UserHeading], f[Layout::UserPitch],
                             f[Layout::UserRoll], snap._userOrientationInModel);
    Layout::HPRToOrientation(manager, f[Layout::ScreenHeading], f[Layout::ScreenPitch],
                             f[Layout::ScreenRoll], snap._screenInModelOrientation);
    snap._scaleFromVirtualToReal = f[Layout::Scale];
}

}  // namespace stored
