#pragma once
// The one font of vok-view's text: WenQuanYi Zen Hei (Debian's fonts-wqy-zenhei), one face that
// covers Latin, Greek (with its accents), Cyrillic and the CJK scripts that snap names may hold;
// a letter it lacks shows as its box glyph. Without it, Noto Sans CJK (fonts-noto-cjk, whose
// Greek lacks the accented letters); without either, OpenSceneGraph's default font (ASCII only).

#include <osg/ref_ptr>
#include <osgText/Font>

class TextFont {
public:
    // Loaded on first use, shared afterwards.
    static osg::ref_ptr<osgText::Font> Get();
    // Whether one of the wide-coverage fonts was found.
    static bool Covering();

    static constexpr const char* kPaths[] = {
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
};
