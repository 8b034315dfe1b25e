#pragma once
// Pictures of one size in rows of a given number of columns on a light background, each under
// its title, in one RGB picture. A title may have two lines. An entry without a picture leaves
// its place empty. The titles are drawn by OpenSceneGraph's text in an
// offscreen context.
//
// A room's views are laid out as the room unfolds round its main screen (Unfolding): a wall on
// the left of the main screen left of it, on the right right of it, the floor under it, a
// ceiling over it, a back wall right of the right wall; each panel under a caption naming its
// screen and eye; in stereo the left eye's unfolding left of the right eye's.

#include <osg/Image>
#include <osg/ref_ptr>
#include <string>
#include <utility>
#include <vector>

#include "Room.h"
#include "ScreenView.h"

class ContactSheet {
public:
    struct Entry {
        std::string title;
        osg::ref_ptr<osg::Image> picture;  // 8-bit RGB, all of one size
    };

    // Throws std::runtime_error for no entries, pictures of other sizes or formats, or no
    // offscreen context for the titles.
    static osg::ref_ptr<osg::Image> Compose(const std::vector<Entry>& entries, int columns = 0);
    // Pictures laid out in a grid of columns (rows bottom-up in memory, the first row on top),
    // with a gap between them, on the sheet's background; all RGB, of any sizes: each cell is
    // as large as the largest picture.
    // Pictures one above the other, the first on top, each centred across; RGB, any sizes.
    static osg::ref_ptr<osg::Image> Stack(const std::vector<osg::ref_ptr<osg::Image>>& pictures);
    static osg::ref_ptr<osg::Image> Tile(const std::vector<osg::ref_ptr<osg::Image>>& pictures,
                                         int columns, int gap);

    struct Panel {
        size_t screen = 0;  // index into the room's screens
        ScreenView::Eye eye = ScreenView::Eye::Mono;
        osg::ref_ptr<osg::Image> picture;  // RGB
    };
    // Each screen's place in the room's unfolding, in the room's order: (column, row), the main
    // screen at (0, 0), columns to the right, rows downwards. A place already taken moves a
    // screen right along its row to the next free one.
    static std::vector<std::pair<int, int>> Unfolding(const Room& room);
    // The panels unfolded, each in a cell as large as the largest picture under its caption
    // ("front", or "front, left eye"), with gap pixels between cells. Throws std::runtime_error
    // for no panels, a picture not RGB, a screen not in the room, or no offscreen context for
    // the captions.
    static osg::ref_ptr<osg::Image> Unfold(const Room& room, const std::vector<Panel>& panels,
                                           int gap);

    static constexpr int kCaptionHeight = 18;
    static constexpr int kGap = 8;
    static constexpr int kTitleHeight = 44;   // two lines
    static constexpr int kMinimumCell = 240;  // narrower pictures are centred in a cell this wide
};
