#pragma once
// The traits of a graphics context on the X display DISPLAY names (its default screen where it
// names none), at x, y and width by height pixels. The caller adds what its context needs.
//   - ContextTraits: those alone (an offscreen context adds its pbuffer);
//   - WindowTraits: a decorated, double-buffered window with that title, quad-buffer stereo
//     when asked.

#include <osg/GraphicsContext>
#include <osg/ref_ptr>
#include <string>

osg::ref_ptr<osg::GraphicsContext::Traits> ContextTraits(int x, int y, int width, int height);

osg::ref_ptr<osg::GraphicsContext::Traits> WindowTraits(int x, int y, int width, int height,
                                                        const std::string& title,
                                                        bool quadBufferStereo);
