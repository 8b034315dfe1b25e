#pragma once
// Renders a scene without a window: an offscreen (pbuffer) context on the X display named by
// DISPLAY, such as one Xvfb provides. One frame per Render, read back as RGB.

#include <osg/Camera>
#include <osg/Image>
#include <osg/Node>
#include <osg/ref_ptr>
#include <osgViewer/Viewer>

class OffscreenRenderer {
public:
    // Throws std::runtime_error when no offscreen context of that size can be had.
    OffscreenRenderer(int width, int height);

    // The camera that renders; a CameraViewpoint may drive it.
    osg::Camera* Camera() { return _viewer.getCamera(); }
    void SetScene(osg::Node* scene) { _viewer.setSceneData(scene); }
    void SetClearColour(const osg::Vec4& colour) { Camera()->setClearColor(colour); }

    // Renders one frame with the camera as it stands and returns a copy of it: RGB, 8 bits a
    // channel, bottom row first.
    osg::ref_ptr<osg::Image> Render();

    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    int _width;
    int _height;
    osgViewer::Viewer _viewer;
    osg::ref_ptr<osg::Image> _target;
};
