#pragma once
// The cameras of one rank's window: an OpenSceneGraph slave camera per screen the rank draws and
// per eye, side by side at one height in the room's order, each with its screen's proportions
// (side-by-side stereo puts the left eye's row left of the right eye's); the row is scaled to fit
// above the status band and centred. Each camera takes its screen's projection from the eye.

#include <osg/Camera>
#include <osgViewer/Viewer>
#include <vector>

#include "Room.h"
#include "ScreenView.h"
#include "ViewerWindow.h"

class ClusterCameras {
public:
    ClusterCameras(osgViewer::Viewer& window, osg::GraphicsContext* context, const Room& room,
                   const std::vector<size_t>& screens, ViewerWindow::Stereo stereo);

    // The row's width over its height.
    double Proportion() const { return _total; }
    // Viewports for a window of this size.
    void Fit(int width, int height, int band);
    // The views of every screen (CameraViewer::Views): this rank's go to its cameras.
    void Apply(const std::vector<ScreenView>& views);

private:
    std::vector<size_t> _screens;
    std::vector<double> _left, _width;  // per camera, in units of the row's height
    double _total = 0;
    std::vector<osg::ref_ptr<osg::Camera>> _cameras;
};
