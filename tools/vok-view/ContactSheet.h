#pragma once
// Pictures of one size in rows of a given number of columns on a light background, each under
// its title, in one RGB picture. A title may have two lines. An entry without a picture leaves
// its place empty. The titles are drawn by OpenSceneGraph's text in an
// offscreen context.

#include <osg/Image>
#include <osg/ref_ptr>
#include <string>
#include <vector>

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

    static constexpr int kGap = 8;
    static constexpr int kTitleHeight = 44;   // two lines
    static constexpr int kMinimumCell = 240;  // narrower pictures are centred in a cell this wide
};
