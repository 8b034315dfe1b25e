#pragma once
// Orientation <-> heading, pitch, roll (radians): the rotation Rz(heading) . Rx(pitch) . Ry(roll),
// roll about y first, then pitch about x, then heading about z, each counter-clockwise seen from
// the positive end of its fixed axis. d1, d2, d3 are the images of the x, y and z axes. The
// manager's FillHPR and ExtractHPR and the layout's conversions all come here; nothing here
// keeps state.

#include "VOKMathDirectionf.h"

class VOKHeadingPitchRoll {
public:
    // Writes the orientation of the three angles into d1, d2, d3; the angles are used as they
    // come (no range check, no wrapping).
    static void Fill(float heading, float pitch, float roll, VOKMathDirectionf& d1,
                     VOKMathDirectionf& d2, VOKMathDirectionf& d3);
    // The inverse: heading and roll in (-pi, pi], pitch in [-pi/2, pi/2], each wrapped by
    // KeepAngleInRange in that order; d1 is not used.
    static void Extract(VOKMathDirectionf d1, VOKMathDirectionf d2, VOKMathDirectionf d3,
                        float& heading, float& pitch, float& roll);
    // Wraps angle into (-pi, pi] by at most ten corrections of 2 pi; a NaN stays as it is.
    static void KeepAngleInRange(float& angle);
};
