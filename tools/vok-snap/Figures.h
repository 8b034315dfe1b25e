#pragma once
// The figures the tool draws: a head with its axes, an eye with the screen rectangle it looks
// at and the frustum to it, and a stored snap. Screen sizes are not part of a snap or a
// viewpoint: the rectangle is drawn at a given width and height, in model units.

#include "SimulatedViewer.h"
#include "SvgPicture.h"
#include "VOKImmersiveSnap.h"

namespace figures {

// Colours shared by the figures and the legends.
extern const SvgStyle kHeadX, kHeadUp, kHeadLook, kScreen, kProjection, kReference;

// A head: a circle at its position and arrows along its x axis, up and look directions.
void AddHead(SvgScene& scene, const HeadPose& head, bool faint);
// The eye, the screen rectangle centred at centre with the given right and up axes, the
// frustum from the eye to its corners and the projection ray from the eye to the centre.
void AddScreenAndFrustum(SvgScene& scene, const VOKMathVectorf& eye, const VOKMathVectorf& centre,
                         const VOKMathVectorf& right, const VOKMathVectorf& up,
                         const VOKMathVectorf& size, const SvgStyle& style);
// A viewpoint: its eye and the screen where its projection ray meets the plane at focus
// distance along the view.
void AddViewpoint(SvgScene& scene, const ViewpointState& viewpoint, const VOKMathVectorf& size);
// A stored snap: its head, and the frustum from the head to its screen.
void AddSnap(SvgScene& scene, const VOKImmersiveSnap& snap, const VOKMathVectorf& size,
             bool asReference);
// The head pose that a snap holds.
HeadPose SnapHead(const VOKImmersiveSnap& snap);
// Legend lines for the styles above.
void AddLegend(SvgPicture& picture, bool withReference);

}  // namespace figures
