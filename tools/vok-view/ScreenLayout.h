#pragma once
// Where each view of a room goes in a window: the screens side by side at one height, each with
// its own proportions (width over height, as in the room); side-by-side stereo puts the left
// eye's row left of the right eye's; anaglyph and quad-buffer stereo draw both eyes into the
// same places. The row is scaled to fit the window above a band of bandHeight pixels and
// centred (letterboxed), so a resize never stretches a screen.

#include <vector>

#include "Room.h"

class ScreenLayout {
public:
    struct Viewport {
        int x = 0, y = 0, width = 0, height = 0;  // pixels, y up from the window's bottom
    };

    // sideBySide: the two eyes' rows side by side.
    ScreenLayout(const Room& room, bool sideBySide);

    // The viewport of each of views views (screens, or screens times two eyes, in the order
    // CameraViewer::Views gives them), for a window of this size.
    std::vector<Viewport> Fit(int width, int height, int bandHeight, size_t views) const;
    // The row's width over its height.
    double Proportion() const { return _total; }

private:
    std::vector<double> _left, _width;  // per place, in units of the row's height
    double _total = 0;
};
