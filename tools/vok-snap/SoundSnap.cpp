/*
 * Tests a snap in both its forms, the object with its direction frames and the floats with its
 * angles, and returns the first failure as a phrase, or an empty string. Positions come first,
 * then angles, directions and scale, so a snap with several faults is reported by the earliest.
 */
#include "SoundSnap.h"

#include <cmath>

#include "TextFormat.h"

namespace soundsnap {
namespace {
using Layout = VOKImmersiveSnapLayout;

template <typename Vector>
bool Finite(const Vector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

template <typename Vector>
std::string Shown(const Vector& v) {
    return "(" + text::ShortestFloat(v.x) + ", " + text::ShortestFloat(v.y) + ", " +
           text::ShortestFloat(v.z) + ")";
}

bool FiniteFrame(const VOKMathDirectionf (&frame)[3]) {
    return Finite(frame[0]) && Finite(frame[1]) && Finite(frame[2]);
}

// Heading, pitch and roll from first, if all three are finite; else why not.
std::string Angles(const float* floats, int first, const char* what) {
    // Relies on heading, pitch and roll standing next to each other in the layout, starting at
    // first.
    const VOKMathVectorf hpr(floats[first], floats[first + 1], floats[first + 2]);
    if (Finite(hpr)) return {};
    return std::string("the ") + what + " heading, pitch and roll are not finite " + Shown(hpr);
}
}  // namespace

std::string Problem(const VOKImmersiveSnap& snap, const float (&floats)[Layout::kFloatCount]) {
    if (!Finite(snap._userPositionInModel))
        return "the head position is not finite " + Shown(snap._userPositionInModel);
    if (!Finite(snap._screenPositionInModel))
        return "the screen position is not finite " + Shown(snap._screenPositionInModel);
    std::string angles = Angles(floats, Layout::UserHeading, "head's");
    // Looked at only when the head's angles gave no message, so that message is not overwritten.
    if (angles.empty()) angles = Angles(floats, Layout::ScreenHeading, "screen's");
    if (!angles.empty()) return angles;
    if (!FiniteFrame(snap._userOrientationInModel)) return "the head's directions are not finite";
    if (!FiniteFrame(snap._screenInModelOrientation))
        return "the screen's directions are not finite";
    const float scale = snap._scaleFromVirtualToReal;
    // Infinity would pass the comparison with 0, so finiteness needs its own test.
    if (!std::isfinite(scale) || !(scale > 0))
        return "the scale " + text::ShortestFloat(scale) + " is not a finite number above 0";
    return {};
}

}  // namespace soundsnap
