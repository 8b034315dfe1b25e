#include "ViewerWindow.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <osg/ColorMask>
#include <osg/Group>
#include <osgViewer/Viewer>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "CameraViewer.h"
#include "DemoScene.h"
#include "ScreenLayout.h"
#include "SnapMarkers.h"
#include "SnapSlots.h"
#include "StatusOverlay.h"
#include "UdpTracker.h"
#include "ViewerControls.h"

namespace {
using Stereo = ViewerWindow::Stereo;

// A slave inherits the master's cull settings; the master culls everything (it only clears the
// letterbox), so a slave keeps its own cull mask.
void KeepOwnCullMask(osg::Camera& camera) {
    camera.setInheritanceMask(camera.getInheritanceMask() & ~osg::CullSettings::CULL_MASK);
}

class Cameras {
public:
    Cameras(osgViewer::Viewer& window, osg::GraphicsContext* context, const Room& room,
            Stereo stereo)
        : _layout(room, stereo == Stereo::SideBySide) {
        const size_t screens = room.Screens().size();
        const int eyes = stereo == Stereo::Mono ? 1 : 2;
        for (int eye = 0; eye < eyes; ++eye)
            for (size_t i = 0; i < screens; ++i) {
                osg::ref_ptr<osg::Camera> camera = new osg::Camera;
                camera->setGraphicsContext(context);
                camera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
                camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
                camera->setClearColor(osg::Vec4(DemoScene::kSky[0], DemoScene::kSky[1],
                                                DemoScene::kSky[2], DemoScene::kSky[3]));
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
                    if (eye == 1) camera->setClearMask(GL_DEPTH_BUFFER_BIT);
                }
                camera->setRenderOrder(osg::Camera::POST_RENDER, eye);
                KeepOwnCullMask(*camera);
                window.addSlave(camera.get(), true);
                _cameras.push_back(camera);
            }
    }

    // Viewports for a window of this size: the row scaled to fit, centred.
    void Fit(int width, int height) {
        const std::vector<ScreenLayout::Viewport> viewports =
            _layout.Fit(width, height, StatusOverlay::kBandHeight, _cameras.size());
        for (size_t i = 0; i < _cameras.size(); ++i)
            _cameras[i]->setViewport(viewports[i].x, viewports[i].y, viewports[i].width,
                                     viewports[i].height);
    }

    void Apply(const std::vector<ScreenView>& views) {
        for (size_t i = 0; i < _cameras.size() && i < views.size(); ++i) {
            _cameras[i]->setNodeMask(views[i].formed ? ~0u : 0u);
            if (!views[i].formed) continue;
            _cameras[i]->setViewMatrix(views[i].OsgViewMatrix());
            _cameras[i]->setProjectionMatrix(views[i].OsgProjectionMatrix());
        }
    }

private:
    ScreenLayout _layout;
    std::vector<osg::ref_ptr<osg::Camera>> _cameras;
};

// Keeps the viewports' proportions and the overlay's size when the window is resized.
struct Resized : osg::GraphicsContext::ResizedCallback {
    Cameras* cameras = nullptr;
    StatusOverlay* overlay = nullptr;
    osg::Camera* background = nullptr;
    bool happened = false;
    void resizedImplementation(osg::GraphicsContext* context, int x, int y, int width,
                               int height) override {
        context->resizedImplementation(x, y, width, height);
        background->setViewport(0, 0, width, height);
        cameras->Fit(width, height);
        overlay->Resize(width, height);
        happened = true;
    }
};
// The window's graphics context, 4x multisampled where the driver has it, without elsewhere.
osg::ref_ptr<osg::GraphicsContext> OpenContext(const ViewerWindow::Options& options, int width,
                                               int height) {
    osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
    traits->readDISPLAY();
    traits->setUndefinedScreenDetailsToDefaultScreen();
    traits->x = 40;
    traits->y = 40;
    traits->width = width;
    traits->height = height;
    traits->windowDecoration = true;
    traits->doubleBuffer = true;
    traits->windowName = "vok-view: " + options.room.Name();
    traits->sampleBuffers = 1;
    traits->samples = 4;
    traits->quadBufferStereo = options.stereo == Stereo::QuadBuffer;
    osg::ref_ptr<osg::GraphicsContext> context =
        osg::GraphicsContext::createGraphicsContext(traits.get());
    if (!context && traits->samples) {  // no multisampling here: without
        traits->sampleBuffers = 0;
        traits->samples = 0;
        context = osg::GraphicsContext::createGraphicsContext(traits.get());
    }
    if (!context)
        throw std::runtime_error(options.stereo == Stereo::QuadBuffer
                                     ? "no quad-buffer stereo window (try --stereo anaglyph)"
                                     : "cannot open a window (is DISPLAY set?)");
    return context;
}
}  // namespace

void ViewerWindow::Run(const Options& options) {
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::u8path(options.settingsDirectory);
    if (!options.settingsDirectory.empty() && std::filesystem::exists(directory, error) &&
        !std::filesystem::is_directory(directory, error))
        throw std::invalid_argument("settings directory " + options.settingsDirectory +
                                    " is not a directory");
    SnapSlots slots(options.settingsDirectory);
    if (!slots.Available()) throw std::invalid_argument(slots.Problem());
    std::unique_ptr<UdpTracker> tracker;
    if (options.trackerPort)
        tracker = std::make_unique<UdpTracker>(options.trackerPort, options.room);

    const bool sideBySide = options.stereo == Stereo::SideBySide;
    const ScreenLayout layout(options.room, sideBySide);
    const int width = kWidth;
    const int height =
        std::max(200, int(kWidth / layout.Proportion() + 0.5) + StatusOverlay::kBandHeight);

    osg::ref_ptr<osg::GraphicsContext> context = OpenContext(options, width, height);

    osgViewer::Viewer window;
    window.setThreadingModel(osgViewer::Viewer::SingleThreaded);
    window.setLightingMode(osg::View::NO_LIGHT);  // the scene brings its own light
    window.setKeyEventSetsDone(osgGA::GUIEventAdapter::KEY_Escape);
    // The master camera only clears the letterbox; the slaves draw the screens.
    osg::Camera* background = window.getCamera();
    background->setGraphicsContext(context.get());
    background->setViewport(0, 0, width, height);
    background->setClearColor(osg::Vec4(0.08f, 0.08f, 0.09f, 1));
    background->setCullMask(0);
    background->setDrawBuffer(GL_BACK);

    osg::ref_ptr<osg::Node> scene = DemoScene::Build();
    const osg::BoundingSphere bound = scene->getBound();
    CameraViewer::Placement start = CameraViewer::Placement::For(options.room);
    CameraViewer viewer(options.room, start);
    Cameras cameras(window, context.get(), options.room, options.stereo);
    cameras.Fit(width, height);
    StatusOverlay overlay(width, height);
    overlay.Node()->setGraphicsContext(context.get());
    KeepOwnCullMask(*overlay.Node());
    window.addSlave(overlay.Node(), false);
    osg::ref_ptr<ViewerControls> controls = new ViewerControls(viewer, slots, start);
    bool statusChanged = true;
    controls->OnStatus([&](const std::string& line) {
        overlay.SetStatus(line);
        statusChanged = true;
    });
    osg::ref_ptr<Resized> resized = new Resized;
    resized->cameras = &cameras;
    resized->overlay = &overlay;
    resized->background = background;
    context->setResizedCallback(resized.get());

    // The scene and, beside it, the stored snaps' markers (M).
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(scene);
    osg::ref_ptr<osg::Group> markers = new osg::Group;
    root->addChild(markers);
    unsigned markersDrawn = ~0u;
    window.setSceneData(root);
    window.addEventHandler(controls);
    window.realize();
    if (!window.isRealized()) throw std::runtime_error("cannot open a window (is DISPLAY set?)");

    unsigned long drawn = ~0ul;
    std::string trackerNote;
    while (!window.done()) {
        HeadPose head;
        if (tracker && tracker->Poll(head)) viewer.SetHead(head);
        // A running flight moves the room (a new revision): frames only while it runs.
        if (controls->Tick()) statusChanged = true;
        if (controls->MarkersRevision() != markersDrawn) {
            markersDrawn = controls->MarkersRevision();
            markers->removeChildren(0, markers->getNumChildren());
            markers->addChild(SnapMarkers::Build(controls->Markers()));
            statusChanged = true;
        }
        if (tracker && tracker->Note() != trackerNote) {
            trackerNote = tracker->Note();
            overlay.SetNote(trackerNote);
            statusChanged = true;
        }
        if (window.checkEvents() || viewer.Revision() != drawn || statusChanged ||
            resized->happened) {
            window.advance();
            window.eventTraversal();
            cameras.Apply(viewer.Views(options.stereo != Stereo::Mono, bound));
            drawn = viewer.Revision();
            statusChanged = resized->happened = false;
            window.updateTraversal();
            window.renderingTraversals();
        } else if (controls->HasIdleWork()) {
            controls->RunIdleWork();  // the durable write, between frames
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(tracker ? 4 : 10));
        }
    }
}
