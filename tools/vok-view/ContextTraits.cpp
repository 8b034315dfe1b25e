/*
 * Fills in context traits from the display in the environment and the caller's rectangle; the
 * window variant starts from the plain one and adds to it.
 */
#include "ContextTraits.h"

osg::ref_ptr<osg::GraphicsContext::Traits> ContextTraits(int x, int y, int width, int height) {
    osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
    traits->readDISPLAY();
    // Has to follow readDISPLAY, as it fills only what that left undefined: ":1" gives display 1,
    // screen 0.
    traits->setUndefinedScreenDetailsToDefaultScreen();
    traits->x = x;
    traits->y = y;
    traits->width = width;
    traits->height = height;
    return traits;
}

osg::ref_ptr<osg::GraphicsContext::Traits> WindowTraits(int x, int y, int width, int height,
                                                        const std::string& title,
                                                        bool quadBufferStereo) {
    osg::ref_ptr<osg::GraphicsContext::Traits> traits = ContextTraits(x, y, width, height);
    traits->windowDecoration = true;
    traits->doubleBuffer = true;
    traits->windowName = title;
    traits->quadBufferStereo = quadBufferStereo;
    return traits;
}
