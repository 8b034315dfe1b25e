/*
 * Sets up a viewer on a pixel buffer once, in the constructor; each Render then draws one frame
 * into the attached image _target and hands out a copy.
 */
#include "OffscreenRenderer.h"

#include <stdexcept>
#include <string>

#include "ContextTraits.h"

OffscreenRenderer::OffscreenRenderer(int width, int height) : _width(width), _height(height) {
    osg::ref_ptr<osg::GraphicsContext::Traits> traits = ContextTraits(0, 0, width, height);
    traits->pbuffer = true;
    // With a single buffer the picture lies in the front one, which is why the camera below both
    // draws to and reads from GL_FRONT.
    traits->doubleBuffer = false;
    traits->red = traits->green = traits->blue = 8;
    traits->depth = 24;
    osg::ref_ptr<osg::GraphicsContext> context =
        osg::GraphicsContext::createGraphicsContext(traits.get());
    if (!context)
        throw std::runtime_error("no offscreen OpenGL context on display \"" +
                                 traits->displayName() + "\" (run under xvfb-run -a)");

    _viewer.setThreadingModel(osgViewer::Viewer::SingleThreaded);
    _viewer.setLightingMode(osg::View::NO_LIGHT);  // the scene brings its own light
    osg::Camera* camera = _viewer.getCamera();
    camera->setGraphicsContext(context.get());
    camera->setViewport(0, 0, width, height);
    camera->setDrawBuffer(GL_FRONT);
    camera->setReadBuffer(GL_FRONT);
    _target = new osg::Image;
    _target->allocateImage(width, height, 1, GL_RGB, GL_UNSIGNED_BYTE);
    camera->attach(osg::Camera::COLOR_BUFFER, _target.get());
    _viewer.realize();
}

osg::ref_ptr<osg::Image> OffscreenRenderer::Render() {
    _viewer.frame();
    // The next frame overwrites _target, so a deep copy keeps the pixels of pictures already
    // handed out.
    return new osg::Image(*_target, osg::CopyOp::DEEP_COPY_ALL);
}
