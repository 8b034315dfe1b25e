#pragma once
// Pictures of one size side by side on a light background, each under its title, in one RGB
// picture. A title may have two lines. The titles are drawn by OpenSceneGraph's text in an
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
    static osg::ref_ptr<osg::Image> Compose(const std::vector<Entry>& entries);

    static constexpr int kGap = 8;
    static constexpr int kTitleHeight = 44;  // two lines
};
