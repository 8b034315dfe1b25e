/*
 * Sets up a camera that draws one eye into a shared window, choosing buffer, colour mask, clearing
 * and draw order from the stereo mode and the eye's number.
 */
#include "EyeCamera.h"

#include <osg/ColorMask>

#include "DemoScene.h"

osg::ref_ptr<osg::Camera> EyeCamera::For(osg::GraphicsContext* context, ViewerWindow::Stereo stereo,
                                         int eye) {
    using Stereo = ViewerWindow::Stereo;
    osg::ref_ptr<osg::Camera> camera = new osg::Camera;
    camera->setGraphicsContext(context);
    camera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    const float* sky = DemoScene::kSky;
    camera->setClearColor(osg::Vec4(sky[0], sky[1], sky[2], sky[3]));
    GLenum buffer = GL_BACK;
    if (stereo == Stereo::QuadBuffer) buffer = eye == 0 ? GL_BACK_LEFT : GL_BACK_RIGHT;
    camera->setDrawBuffer(buffer);
    camera->setReadBuffer(buffer);
    if (stereo == Stereo::Anaglyph) {
        // Left red, right green and blue; the right eye draws over the left.
        camera->getOrCreateStateSet()->setAttribute(
            eye == 0 ? new osg::ColorMask(true, false, false, true)
                     : new osg::ColorMask(false, true, true, true),
            osg::StateAttribute::OVERRIDE);
        // Colour stays uncleared so that the left eye's red survives. Depth is cleared because the
        // left eye's depths would otherwise hide parts of this view.
        if (eye == 1) camera->setClearMask(GL_DEPTH_BUFFER_BIT);
    }
    // The eye doubles as the order number, so 0 draws before 1, which the anaglyph's uncleared
    // colour depends on.
    camera->setRenderOrder(osg::Camera::POST_RENDER, eye);
    // A slave inherits the master's cull settings; the master culls everything.
    camera->setInheritanceMask(camera->getInheritanceMask() & ~osg::CullSettings::CULL_MASK);
    return camera;
}
