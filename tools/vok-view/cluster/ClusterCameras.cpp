/*
 * Lays the rank's screens out as one row of slave cameras and steers them each frame. The
 * constructor fixes places and widths in units of the row's height, so Fit only has to scale them
 * to the window. Apply hands out the matrices by position, so it relies on views coming eye by eye
 * with the screens in the constructor's order.
 */
#include "ClusterCameras.h"

#include <algorithm>
#include <cmath>

#include "EyeCamera.h"

using Stereo = ViewerWindow::Stereo;

ClusterCameras::ClusterCameras(osgViewer::Viewer& window, osg::GraphicsContext* context,
                               const Room& room, const std::vector<size_t>& screens, Stereo stereo)
    : _screens(screens) {
    const int eyes = stereo == Stereo::Mono ? 1 : 2;
    for (int eye = 0; eye < eyes; ++eye) {
        const bool ownRow = stereo == Stereo::SideBySide || eye == 0;
        if (!ownRow) _total = 0;  // both eyes in the same places
        for (size_t screen : screens) {
            const Room::Screen& s = room.Screens()[screen];
            _left.push_back(_total);
            _width.push_back(s.Width() / s.Height());
            _total += _width.back();
            osg::ref_ptr<osg::Camera> camera = EyeCamera::For(context, stereo, eye);
            window.addSlave(camera.get(), true);
            _cameras.push_back(camera);
        }
    }
    // With no screens the total would be 0 and Fit would divide by it.
    _total = _total > 0 ? _total : 1;
}

void ClusterCameras::Fit(int width, int height, int band) {
    // Two screens 1.5 wide make a total of 3: a 1200 x 650 window with a band of 50 gives min(600,
    // 400) = 400 and y0 = 150.
    const double rowHeight = std::min(double(std::max(1, height - band)), width / _total);
    const double x0 = (width - rowHeight * _total) / 2;
    const double y0 = band + (height - band - rowHeight) / 2;
    for (size_t i = 0; i < _cameras.size(); ++i)
        _cameras[i]->setViewport(int(std::lround(x0 + _left[i] * rowHeight)), int(std::lround(y0)),
                                 std::max(1, int(std::lround(_width[i] * rowHeight))),
                                 std::max(1, int(std::lround(rowHeight))));
}

void ClusterCameras::Apply(const std::vector<ScreenView>& views) {
    size_t next = 0;
    for (const ScreenView& view : views) {
        if (std::find(_screens.begin(), _screens.end(), view.screen) == _screens.end()) continue;
        if (next >= _cameras.size()) return;
        osg::Camera& camera = *_cameras[next++];
        // An unformed view still uses up its camera, switched off by an empty mask, so the later
        // views keep theirs.
        camera.setNodeMask(view.formed ? ~0u : 0u);
        if (!view.formed) continue;
        camera.setViewMatrix(view.OsgViewMatrix());
        camera.setProjectionMatrix(view.OsgProjectionMatrix());
    }
}
