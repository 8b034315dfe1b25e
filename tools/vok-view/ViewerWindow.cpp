#include "ViewerWindow.h"

#include <signal.h>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <osg/Group>
#include <osgViewer/Viewer>
#include <stdexcept>
#include <system_error>

#include "CameraViewer.h"
#include "ContextTraits.h"
#include "DemoScene.h"
#include "EyeCamera.h"
#include "FrameLoop.h"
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
                osg::ref_ptr<osg::Camera> camera = EyeCamera::For(context, stereo, eye);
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
            // A view that is not formed has no usable matrices: its camera is masked off and keeps
            // its old ones until a later view is formed and sets the mask back to all ones.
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
        // Setting a callback replaces the context's own resize handling, so it is called here. It
        // comes first because it rescales the attached cameras' viewports, which the lines below
        // then overwrite with the letterboxed ones.
        context->resizedImplementation(x, y, width, height);
        background->setViewport(0, 0, width, height);
        cameras->Fit(width, height);
        overlay->Resize(width, height);
        // Makes the loop draw a frame even when neither the view nor the status changed.
        happened = true;
    }
};
// The window's graphics context, 4x multisampled where the driver has it, without elsewhere.
osg::ref_ptr<osg::GraphicsContext> OpenContext(const ViewerWindow::Options& options, int width,
                                               int height) {
    osg::ref_ptr<osg::GraphicsContext::Traits> traits =
        WindowTraits(40, 40, width, height, "vok-view: " + options.room.Name(),
                     options.stereo == Stereo::QuadBuffer);
    traits->sampleBuffers = 1;
    traits->samples = 4;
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

// While it lives, SIGINT and SIGTERM end the frame loop as Esc does (after the write that waits)
// instead of the process. The first one restores the default handling, so a second one ends the
// process at once. A signal the process was started to ignore stays ignored.
class SignalWatch {
public:
    SignalWatch() {
        _caught = 0;
        for (size_t i = 0; i < kWatched; ++i) {
            struct sigaction catcher {};
            catcher.sa_handler = Catch;
            sigemptyset(&catcher.sa_mask);
            catcher.sa_flags = SA_RESETHAND;
            sigaction(kSignals[i], nullptr, &_before[i]);
            _installed[i] =
                _before[i].sa_handler != SIG_IGN && sigaction(kSignals[i], &catcher, nullptr) == 0;
        }
    }
    ~SignalWatch() {
        for (size_t i = 0; i < kWatched; ++i)
            if (_installed[i]) sigaction(kSignals[i], &_before[i], nullptr);
    }
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // The signal that came, 0 when none did.
    int Caught() const { return _caught; }

private:
    static constexpr size_t kWatched = 2;
    static constexpr int kSignals[kWatched] = {SIGINT, SIGTERM};
    static void Catch(int signal) { _caught = signal; }
    static volatile std::sig_atomic_t _caught;

    struct sigaction _before[kWatched] {};
    bool _installed[kWatched] = {};
};
volatile std::sig_atomic_t SignalWatch::_caught = 0;

// The slots in the settings directory given; refused when what has that name is no directory, or
// when its settings file cannot be read.
SnapSlots OpenSlots(const std::string& given) {
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::u8path(given);
    if (!given.empty() && std::filesystem::exists(directory, error) &&
        !std::filesystem::is_directory(directory, error))
        throw std::invalid_argument("settings directory " + given + " is not a directory");
    SnapSlots slots(given);
    if (!slots.Available()) throw std::invalid_argument(slots.Problem());
    return slots;
}

std::unique_ptr<UdpTracker> OpenTracker(const ViewerWindow::Options& options) {
    if (!options.trackerPort) return nullptr;
    return std::make_unique<UdpTracker>(options.trackerPort, options.room);
}

// The window's first height: the row of screens at kWidth, and the status band under it.
int FirstHeight(const ViewerWindow::Options& options) {
    const ScreenLayout layout(options.room, options.stereo == Stereo::SideBySide);
    return std::max(
        200, int(ViewerWindow::kWidth / layout.Proportion() + 0.5) + StatusOverlay::kBandHeight);
}

// The open window, its screens, the controls and the scene, and the frame loop over them.
class Session {
public:
    // Opens the window; throws as ViewerWindow::Run says.
    explicit Session(const ViewerWindow::Options& options);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs the frame loop until the window closes or signals says a signal came. Throws
    // std::runtime_error when the capture stored as the loop ends could not be.
    void Run(const SignalWatch& signals);

private:
    void SetUpWindow();
    void SetUpOverlay();
    void SetUpControls();
    void SetUpScene();
    void Realize();

    FrameLoop::Turn Look(bool signalled);
    void TakePose();
    bool RefreshMarkers();
    bool RefreshTrackerNote();
    void DrawFrame();
    void Write(bool closing);

    const ViewerWindow::Options& _options;
    SnapSlots _slots;
    std::unique_ptr<UdpTracker> _tracker;
    const int _width = ViewerWindow::kWidth;
    const int _height;
    osg::ref_ptr<osg::GraphicsContext> _context;
    osgViewer::Viewer _window;
    osg::ref_ptr<osg::Node> _scene;
    const osg::BoundingSphere _bound;
    const CameraViewer::Placement _start;
    CameraViewer _viewer;
    std::unique_ptr<Cameras> _cameras;
    std::unique_ptr<StatusOverlay> _overlay;
    osg::ref_ptr<ViewerControls> _controls;
    osg::ref_ptr<Resized> _resized;
    osg::ref_ptr<osg::Group> _markers;  // the stored snaps' markers (M), beside the scene
    FrameLoop _loop;
    bool _statusChanged = true;
    unsigned _markersDrawn = ~0u;
    unsigned long _drawn = ~0ul;
    std::string _trackerNote;
};

Session::Session(const ViewerWindow::Options& options)
    : _options(options),
      _slots(OpenSlots(options.settingsDirectory)),
      _tracker(OpenTracker(options)),
      _height(FirstHeight(options)),
      _context(OpenContext(options, _width, _height)),
      _scene(DemoScene::Build()),
      _bound(_scene->getBound()),
      _start(CameraViewer::Placement::For(options.room)),
      _viewer(options.room, _start),
      _loop(options.trackerPort != 0) {
    SetUpWindow();
    _cameras = std::make_unique<Cameras>(_window, _context.get(), options.room, options.stereo);
    _cameras->Fit(_width, _height);
    SetUpOverlay();
    SetUpControls();
    SetUpScene();
    Realize();
}

void Session::SetUpWindow() {
    _window.setThreadingModel(osgViewer::Viewer::SingleThreaded);
    _window.setLightingMode(osg::View::NO_LIGHT);  // the scene brings its own light
    // Esc is the controls' (Quitting): the window's own Esc would drop the keys before it in the
    // same batch of events, a C among them.
    _window.setKeyEventSetsDone(0);
    // The master camera only clears the letterbox; the slaves draw the screens.
    osg::Camera* background = _window.getCamera();
    background->setGraphicsContext(_context.get());
    background->setViewport(0, 0, _width, _height);
    background->setClearColor(osg::Vec4(0.08f, 0.08f, 0.09f, 1));
    background->setCullMask(0);
    background->setDrawBuffer(GL_BACK);
}

void Session::SetUpOverlay() {
    _overlay = std::make_unique<StatusOverlay>(_width, _height);
    _overlay->Node()->setGraphicsContext(_context.get());
    KeepOwnCullMask(*_overlay->Node());
    _window.addSlave(_overlay->Node(), false);
}

void Session::SetUpControls() {
    _controls = new ViewerControls(_viewer, _slots, _start);
    _controls->OnStatus([this](const std::string& line) {
        _overlay->SetStatus(line);
        _statusChanged = true;
    });
    _resized = new Resized;
    _resized->cameras = _cameras.get();
    _resized->overlay = _overlay.get();
    _resized->background = _window.getCamera();
    _context->setResizedCallback(_resized.get());
}

void Session::SetUpScene() {
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(_scene);
    _markers = new osg::Group;
    root->addChild(_markers);
    _window.setSceneData(root);
    _window.addEventHandler(_controls);
}

void Session::Realize() {
    _window.realize();
    if (!_window.isRealized()) throw std::runtime_error("cannot open a window (is DISPLAY set?)");
}

void Session::Run(const SignalWatch& signals) {
    for (;;) {
        const FrameLoop::Turn turn = Look(signals.Caught() != 0);
        if (!_loop.Carry(
                _loop.Next(turn), [this] { DrawFrame(); }, [&] { Write(turn.closing); }))
            return;
    }
}

// What this turn of the loop sees: the tracker's pose taken, a flight moved on, the markers and
// the tracker's note brought up to date.
FrameLoop::Turn Session::Look(bool signalled) {
    FrameLoop::Turn turn;
    turn.closing = _window.done() || _controls->Quitting() || signalled;
    turn.writeWaiting = _controls->HasIdleWork();
    if (turn.closing) return turn;
    TakePose();
    // A running flight moves the room (a new revision): frames only while it runs.
    if (_controls->Tick()) _statusChanged = true;
    if (RefreshMarkers()) _statusChanged = true;
    if (RefreshTrackerNote()) _statusChanged = true;
    turn.changed = _window.checkEvents() || _viewer.Revision() != _drawn || _statusChanged ||
                   _resized->happened;
    return turn;
}

void Session::TakePose() {
    HeadPose pose;
    if (!_tracker || !_tracker->Poll(pose) || !_loop.TakesPose(pose, _viewer.Head())) return;
    _viewer.SetHead(pose);
    _loop.PoseTaken(pose, _viewer.Head());
}

bool Session::RefreshMarkers() {
    if (_controls->MarkersRevision() == _markersDrawn) return false;
    _markersDrawn = _controls->MarkersRevision();
    _markers->removeChildren(0, _markers->getNumChildren());
    _markers->addChild(SnapMarkers::Build(_controls->Markers()));
    return true;
}

bool Session::RefreshTrackerNote() {
    if (!_tracker || _tracker->Note() == _trackerNote) return false;
    _trackerNote = _tracker->Note();
    _overlay->SetNote(_trackerNote);
    return true;
}

void Session::DrawFrame() {
    _window.advance();
    _window.eventTraversal();
    _cameras->Apply(_viewer.Views(_options.stereo != Stereo::Mono, _bound));
    _drawn = _viewer.Revision();
    _statusChanged = _resized->happened = false;
    _window.updateTraversal();
    _window.renderingTraversals();
}

// The durable write, between frames. As the window closes nobody sees the status line: a failure
// then ends the run with its reason.
void Session::Write(bool closing) {
    if (!_controls->RunIdleWork() && closing)
        throw std::runtime_error("the capture was not saved: " + _slots.Problem());
}
}  // namespace

void ViewerWindow::Run(const Options& options) {
    int signal = 0;
    {
        const SignalWatch signals;
        Session session(options);
        session.Run(signals);
        signal = signals.Caught();
    }
    // Ended by a signal: the window is closed and the capture stored; the process ends by it too.
    if (signal) std::raise(signal);
}
