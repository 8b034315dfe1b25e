#pragma once
// Draws screen views of the demo scene offscreen at the proof's picture size: a screen's longer
// side has side pixels, the other its proportion of them (at least 8). One offscreen context
// per picture size, kept for the next picture.

#include <map>
#include <memory>
#include <osg/Image>
#include <osg/Node>
#include <osg/ref_ptr>
#include <utility>

#include "OffscreenRenderer.h"
#include "PictureSource.h"
#include "Room.h"
#include "ScreenView.h"

class ScreenRenderer : public PictureSource {
public:
    // scene is drawn under the demo scene's sky.
    ScreenRenderer(osg::ref_ptr<osg::Node> scene, int side);

    // The picture size of a screen: width and height in pixels.
    static std::pair<int, int> SizeOf(const Room::Screen& screen, int side);

    // One view's picture at side (0: the renderer's own). Throws std::runtime_error when the
    // eye is not in front of the view's screen or no offscreen context can be had.
    osg::ref_ptr<osg::Image> Render(const ScreenView& view, const Room& room, int side = 0);

    // Every view, drawn here.
    std::vector<osg::ref_ptr<osg::Image>> Take(size_t room, const CameraViewer& viewer, bool stereo,
                                               const std::string& step) override;

private:
    osg::ref_ptr<osg::Node> _scene;
    osg::BoundingSphere _bound;
    int _side;
    std::map<std::pair<int, int>, std::unique_ptr<OffscreenRenderer>> _renderers;
};
