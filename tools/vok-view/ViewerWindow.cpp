#include "ViewerWindow.h"

#include <filesystem>
#include <osg/Group>
#include <osgViewer/Viewer>
#include <stdexcept>
#include <system_error>

#include "CameraViewer.h"
#include "DemoScene.h"
#include "SnapSlots.h"
#include "StatusOverlay.h"
#include "ViewerControls.h"

void ViewerWindow::Run(const std::string& settingsDirectory, const osg::Vec2f& screenSize) {
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::u8path(settingsDirectory);
    if (!settingsDirectory.empty() && std::filesystem::exists(directory, error) &&
        !std::filesystem::is_directory(directory, error))
        throw std::invalid_argument("settings directory " + settingsDirectory +
                                    " is not a directory");
    SnapSlots slots(settingsDirectory);
    if (!slots.Available()) throw std::invalid_argument(slots.Problem());

    // The window has the screen's proportions: it stands for the screen.
    const int height = int(kWidth * screenSize.y() / screenSize.x() + 0.5f);
    osgViewer::Viewer window;
    window.setThreadingModel(osgViewer::Viewer::SingleThreaded);
    window.setLightingMode(osg::View::NO_LIGHT);  // the scene brings its own light
    window.setUpViewInWindow(40, 40, kWidth, height);
    window.getCamera()->setClearColor(
        osg::Vec4(DemoScene::kSky[0], DemoScene::kSky[1], DemoScene::kSky[2], DemoScene::kSky[3]));

    CameraViewer::Placement start;
    start.screenSize = screenSize;
    CameraViewer viewer(window.getCamera(), start);
    StatusOverlay overlay(kWidth, height);
    osg::ref_ptr<ViewerControls> controls = new ViewerControls(viewer, slots, start);
    controls->OnStatus([&overlay](const std::string& line) { overlay.SetStatus(line); });

    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(DemoScene::Build());
    root->addChild(overlay.Node());
    window.setSceneData(root);
    window.addEventHandler(controls);
    window.realize();
    if (!window.isRealized()) throw std::runtime_error("cannot open a window (is DISPLAY set?)");
    while (!window.done()) window.frame();
}
