/*
 * Turns views of the room's screens into offscreen pictures. Take walks the viewer's views and
 * Render draws each with the matrices the view carries. A renderer is set up with sky and scene on
 * first use; later pictures of that size change only its matrices.
 */
#include "ScreenRenderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "CameraViewer.h"
#include "DemoScene.h"

// The bound is taken from _scene because scene has been moved from, so _scene must stay declared
// before _bound.
ScreenRenderer::ScreenRenderer(osg::ref_ptr<osg::Node> scene, int side)
    : _scene(std::move(scene)), _bound(_scene->getBound()), _side(side) {}

std::pair<int, int> ScreenRenderer::SizeOf(const Room::Screen& screen, int side) {
    // With side 300, a screen of 3 by 2 m gives 300 by 200 pixels; one of 100 by 1 m gives 300 by
    // 3, raised to 8.
    const double longer = std::max(screen.Width(), screen.Height());
    return {std::max(8, int(std::lround(side * screen.Width() / longer))),
            std::max(8, int(std::lround(side * screen.Height() / longer)))};
}

osg::ref_ptr<osg::Image> ScreenRenderer::Render(const ScreenView& view, const Room& room,
                                                int side) {
    const Room::Screen& screen = room.Screens()[view.screen];
    const std::pair<int, int> size = SizeOf(screen, side > 0 ? side : _side);
    // A new size gets an empty entry here; if making its renderer throws, the entry stays empty
    // and the next call tries again.
    std::unique_ptr<OffscreenRenderer>& renderer = _renderers[size];
    if (!renderer) {
        renderer = std::make_unique<OffscreenRenderer>(size.first, size.second);
        const float* sky = DemoScene::kSky;
        renderer->SetClearColour(osg::Vec4(sky[0], sky[1], sky[2], sky[3]));
        renderer->SetScene(_scene);
    }
    if (!view.formed) throw std::runtime_error("the eye is not in front of screen " + screen.name);
    renderer->Camera()->setViewMatrix(view.OsgViewMatrix());
    renderer->Camera()->setProjectionMatrix(view.OsgProjectionMatrix());
    return renderer->Render();
}

std::vector<osg::ref_ptr<osg::Image>> ScreenRenderer::Take(size_t, const CameraViewer& viewer,
                                                           bool stereo, const std::string&) {
    std::vector<osg::ref_ptr<osg::Image>> pictures;
    for (const ScreenView& view : viewer.Views(stereo, _bound))
        pictures.push_back(Render(view, viewer.GetRoom()));
    return pictures;
}
