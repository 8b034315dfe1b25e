/*
 * Looks for the font files once, on first use, and answers both accessors from that one shared
 * result.
 */
#include "TextFont.h"

#include <osgText/Font>

namespace {
struct Loaded {
    osg::ref_ptr<osgText::Font> font;
    bool covering = false;
};

Loaded& TheFont() {
    static Loaded loaded = [] {
        Loaded l;
        for (const char* path : TextFont::kPaths)
            if (!l.font) l.font = osgText::readRefFontFile(path);
        // Taken before the default font steps in, so it is true only for a font from kPaths.
        l.covering = l.font.valid();
        if (!l.font) l.font = osgText::Font::getDefaultFont();
        return l;
    }();
    return loaded;
}
}  // namespace

osg::ref_ptr<osgText::Font> TextFont::Get() {
    return TheFont().font;
}

bool TextFont::Covering() {
    return TheFont().covering;
}
