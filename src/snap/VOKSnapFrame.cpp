/*
 * Converts between a snap's stored axes, named axes and a frame matrix, holding look as the
 * opposite of z.
 */
#include "snap/VOKSnapFrame.h"

namespace {
// The places of the axes in a snap's array.
enum Stored : int { kRight = 0, kUp = 1, kLook = 2 };
}  // namespace

VOKSnapFrame VOKSnapFrame::Read(const VOKMathDirectionf stored[3]) {
    return {stored[kRight], stored[kUp], stored[kLook]};
}

VOKSnapFrame VOKSnapFrame::OfAxes(const VOKMathDirectionf& x, const VOKMathDirectionf& y,
                                  const VOKMathDirectionf& z) {
    // Back negates again: z = (0, 0, 1) is held as look (0, 0, -1), and At gets (0, 0, 1).
    return {x, y, -z};
}

void VOKSnapFrame::Write(VOKMathDirectionf stored[3]) const {
    stored[kRight] = right;
    stored[kUp] = up;
    stored[kLook] = look;
}

VOKMathDirectionf VOKSnapFrame::Back() const {
    return -look;
}

VOK4x4Matrix VOKSnapFrame::At(const VOKMathVectorf& origin) const {
    return VOK4x4Matrix(right, up, Back(), origin);
}
