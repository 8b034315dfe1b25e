// The window's viewports: every screen keeps its proportions in any window size, inside the
// window and above the status band; the eyes side by side or in one place.
#include <gtest/gtest.h>

#include "Room.h"
#include "ScreenLayout.h"

namespace {

TEST(ScreenLayout, AResizeNeverStretchesAScreen) {
    struct Case {
        const char* room;
        bool sideBySide;
        size_t views;
        int width, height;
    };
    const Case cases[] = {
        {"desk", false, 1, 1152, 718}, {"desk", false, 1, 400, 900}, {"wall", false, 2, 1920, 1080},
        {"cave", false, 4, 1152, 358}, {"cave", false, 8, 700, 700}, {"cave", true, 8, 1152, 214},
        {"cave", true, 8, 3000, 400},
    };
    const int band = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        const Room room = Room::BuiltIn(c.room);
        const ScreenLayout layout(room, c.sideBySide);
        const auto viewports = layout.Fit(c.width, c.height, band, c.views);
        ASSERT_EQ(viewports.size(), c.views);
        int rightmost = 0;
        for (size_t i = 0; i < viewports.size(); ++i) {
            const auto& v = viewports[i];
            const Room::Screen& screen = room.Screens()[i % room.Screens().size()];
            EXPECT_NEAR(double(v.width) / v.height, screen.Width() / screen.Height(),
                        1.5 / v.height);
            EXPECT_GE(v.x, 0);
            EXPECT_LE(v.x + v.width, c.width);
            EXPECT_GE(v.y, band);
            EXPECT_LE(v.y + v.height, c.height);
            rightmost = std::max(rightmost, v.x + v.width);
        }
        // Side by side: the right eye's row starts where the left eye's ends; otherwise both
        // eyes share the places.
        const size_t screens = room.Screens().size();
        if (c.views == 2 * screens)
            for (size_t i = 0; i < screens; ++i) {
                if (c.sideBySide) {
                    EXPECT_GE(viewports[i + screens].x, viewports[screens - 1].x);
                } else {
                    EXPECT_EQ(viewports[i + screens].x, viewports[i].x);
                }
            }
        // The row fills the width or the height.
        const bool fillsWidth = std::abs(rightmost - viewports[0].x - c.width) <= 2;
        const bool fillsHeight = std::abs(viewports[0].height - (c.height - band)) <= 1;
        EXPECT_TRUE(fillsWidth || fillsHeight);
    }
}

}  // namespace
