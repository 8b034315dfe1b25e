#pragma once
// The one font of vok-view's text: Noto Sans CJK (Debian's fonts-noto-cjk), which covers Latin,
// Greek, Cyrillic and the CJK scripts that snap names may hold; a letter it lacks shows as its
// box glyph. Where the font is not installed, OpenSceneGraph's default font (ASCII only).

#include <osg/ref_ptr>
#include <osgText/Font>

class TextFont {
public:
    // Loaded on first use, shared afterwards.
    static osg::ref_ptr<osgText::Font> Get();
    // Whether the wide-coverage font was found.
    static bool Covering();

    static constexpr const char* kPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
};
