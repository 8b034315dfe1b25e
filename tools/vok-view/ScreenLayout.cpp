/*
 * Lays the screens out in a row of height 1, then scales and centres that row in a window. The
 * constructor accumulates each place's left edge and width; Fit turns them into pixels.
 */
#include "ScreenLayout.h"

#include <algorithm>
#include <cmath>

ScreenLayout::ScreenLayout(const Room& room, bool sideBySide) {
    for (int half = 0; half < (sideBySide ? 2 : 1); ++half)
        for (const Room::Screen& screen : room.Screens()) {
            const double w = screen.Width() / screen.Height();
            _left.push_back(_total);
            _width.push_back(w);
            _total += w;
        }
}

std::vector<ScreenLayout::Viewport> ScreenLayout::Fit(int width, int height, int bandHeight,
                                                      size_t views) const {
    const double free = std::max(1, height - bandHeight);
    // The tighter direction decides. For the cave (_total 4), a 1000 x 300 window and a band of
    // 60, unit is min(240, 250) = 240 and x0 is 20.
    const double unit = std::min(free, width / _total);
    const double x0 = (width - unit * _total) / 2;
    const double y0 = bandHeight + (free - unit) / 2;
    std::vector<Viewport> viewports;
    for (size_t i = 0; i < views; ++i) {
        const size_t place = i % _left.size();  // both eyes in one place unless side by side
        Viewport v;
        v.x = int(std::lround(x0 + unit * _left[place]));
        v.y = int(std::lround(y0));
        // Subtracting rounded edges makes neighbours meet without a gap.
        v.width = std::max(1, int(std::lround(x0 + unit * (_left[place] + _width[place]))) - v.x);
        v.height = std::max(1, int(std::lround(unit)));
        viewports.push_back(v);
    }
    return viewports;
}
