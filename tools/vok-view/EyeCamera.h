#pragma once
// One eye's camera on one screen of a window, as an OpenSceneGraph slave: absolute, with the
// near and far its projection gives, cleared to the sky; quad-buffer stereo draws each eye into
// its own back buffer, anaglyph the left eye in red and the right in green and blue over it;
// drawn after the master (which only clears the letterbox) and keeping its own cull mask.

#include <osg/Camera>
#include <osg/ref_ptr>

#include "ViewerWindow.h"

class EyeCamera {
public:
    // eye: 0 (mono or left) or 1 (right).
    static osg::ref_ptr<osg::Camera> For(osg::GraphicsContext* context, ViewerWindow::Stereo stereo,
                                         int eye);
};
