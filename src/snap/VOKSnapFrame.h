#pragma once
// An orientation of a snap by name: the right, up and look axes of the screen or of the head (for
// the head, its x axis, its y axis and the opposite of its z axis), and the back axis that a frame
// matrix takes as its z axis. A snap's arrays hold right, up and look at 0, 1 and 2; this is the
// one place that reads and writes them, and the one place that knows which way back points.

#include "VOK4x4Matrix.h"
#include "VOKMathDirectionf.h"
#include "VOKMathVectorf.h"

class VOKSnapFrame {
public:
    VOKMathDirectionf right;  // the x axis
    VOKMathDirectionf up;     // the y axis
    VOKMathDirectionf look;   // where it looks: the opposite of the z axis

    // The frame a snap's array holds: right, up and look, as stored.
    static VOKSnapFrame Read(const VOKMathDirectionf stored[3]);
    // The frame whose x, y and z axes are these (a head matrix's components).
    static VOKSnapFrame OfAxes(const VOKMathDirectionf& x, const VOKMathDirectionf& y,
                               const VOKMathDirectionf& z);
    // Writes right, up and look into a snap's array, as they are.
    void Write(VOKMathDirectionf stored[3]) const;
    // The z axis: the opposite of look.
    VOKMathDirectionf Back() const;
    // The matrix taking the x, y and z axes to right, up and back, and the origin to origin.
    VOK4x4Matrix At(const VOKMathVectorf& origin) const;
};
