/*
 * Runs the cluster's viewer: rank 0 decides each turn and the other ranks follow its records.
 * HeadLoop looks at keys, tracker and flight, lets FrameLoop choose a step and broadcasts it as a
 * ClusterFrame, with the marker bytes behind it when their revision changed; RenderLoop receives
 * these in the same order. Both draw through RankWindow, whose swap waits at a barrier. A
 * broadcast or barrier added on one side needs its partner on the other, or the ranks fall out of
 * step. ClusterWindow::Run starts the loops only once setup has succeeded on every rank.
 */
#include "ClusterWindow.h"

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <osg/Group>
#include <osgViewer/Viewer>
#include <stdexcept>
#include <system_error>

#include "CameraViewer.h"
#include "ClusterCameras.h"
#include "ClusterMarkers.h"
#include "ContextTraits.h"
#include "DemoScene.h"
#include "FrameLoop.h"
#include "ScreenRanks.h"
#include "SnapMarkers.h"
#include "SnapSlots.h"
#include "StatusOverlay.h"
#include "UdpTracker.h"
#include "ViewerControls.h"

namespace {
using Stereo = ViewerWindow::Stereo;
using Clock = std::chrono::steady_clock;

// Every window swaps only when every rank has drawn its frame.
struct SwapAtBarrier : osg::GraphicsContext::SwapCallback {
    explicit SwapAtBarrier(ClusterSync& sync) : sync(sync) {}
    void swapBuffersImplementation(osg::GraphicsContext* context) override {
        // The barrier comes before the swap, so the windows change together; met then tells
        // RankWindow::Draw that this frame's barrier has been used.
        sync.Barrier();
        ++met;
        context->swapBuffersImplementation();
    }
    ClusterSync& sync;
    unsigned long met = 0;  // barriers met at a swap
};

// One rank's window: its screens' cameras, the status band, the markers.
class RankWindow {
public:
    RankWindow(ClusterSync& sync, const ViewerWindow::Options& options,
               const std::vector<size_t>& screens, osg::ref_ptr<osg::Node> scene);

    osgViewer::Viewer& Window() { return _window; }
    // Hands waiting events to the handlers; true when there were any.
    bool HandleEvents();
    void Draw(const std::vector<ScreenView>& views);
    void SetMarkers(const std::vector<SnapMarkers::Marker>& markers);
    StatusOverlay& Overlay() { return *_overlay; }

private:
    struct Resized : osg::GraphicsContext::ResizedCallback {
        RankWindow* window = nullptr;
        void resizedImplementation(osg::GraphicsContext* context, int x, int y, int width,
                                   int height) override {
            // The default handling rescales the viewports by itself, so Fit comes after it and has
            // the last word.
            context->resizedImplementation(x, y, width, height);
            window->Fit(width, height);
        }
    };
    void Open(ClusterSync& sync, const ViewerWindow::Options& options, int width, int height);
    void Fit(int width, int height);

    osgViewer::Viewer _window;
    ClusterSync& _sync;
    osg::ref_ptr<osg::GraphicsContext> _context;
    osg::ref_ptr<SwapAtBarrier> _swap;
    std::unique_ptr<ClusterCameras> _cameras;
    std::unique_ptr<StatusOverlay> _overlay;
    osg::ref_ptr<osg::Group> _markers = new osg::Group;
};

RankWindow::RankWindow(ClusterSync& sync, const ViewerWindow::Options& options,
                       const std::vector<size_t>& screens, osg::ref_ptr<osg::Node> scene)
    : _sync(sync) {
    // Swaps then happen inside renderingTraversals on this thread, which Draw's comparison of met
    // depends on and which keeps the MPI calls on one thread.
    _window.setThreadingModel(osgViewer::Viewer::SingleThreaded);
    _window.setLightingMode(osg::View::NO_LIGHT);  // the scene brings its own light
    // Only the head node's window ends the run: its close, or Esc through its controls.
    _window.setKeyEventSetsDone(0);
    _window.setQuitEventSetsDone(sync.Head());
    // Made before there is a context, as the window's width comes from their proportion; Open
    // gives them the context afterwards.
    _cameras =
        std::make_unique<ClusterCameras>(_window, nullptr, options.room, screens, options.stereo);
    const int height = ClusterWindow::kHeight + StatusOverlay::kBandHeight;
    // A single narrow screen still gets 480 pixels and a long row at most 1600; Fit letterboxes
    // the difference.
    const int width = std::clamp(int(ClusterWindow::kHeight * _cameras->Proportion()), 480, 1600);
    Open(sync, options, width, height);
    _overlay = std::make_unique<StatusOverlay>(width, height);
    _overlay->Node()->setGraphicsContext(_context.get());
    // Open sets the master's cull mask to 0. A slave inherits that mask unless this bit is
    // cleared, and the band would not be drawn.
    _overlay->Node()->setInheritanceMask(_overlay->Node()->getInheritanceMask() &
                                         ~osg::CullSettings::CULL_MASK);
    // False: the overlay keeps its own scene instead of the master's. It is added after Open,
    // whose loop reaches only the screens' cameras, hence its own setGraphicsContext above.
    _window.addSlave(_overlay->Node(), false);
    Fit(width, height);
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(scene);
    root->addChild(_markers);
    _window.setSceneData(root);
    _window.realize();
    if (!_window.isRealized()) throw std::runtime_error("cannot open a window (is DISPLAY set?)");
}

void RankWindow::Open(ClusterSync& sync, const ViewerWindow::Options& options, int width,
                      int height) {
    // Ranks sharing a display start apart: two above each other, the next two further right.
    const int x = 20 + 60 * (sync.Rank() / 2);
    // Rank 5 gets x = 20 + 60 * 2 = 140 and, as 5 % 2 = 1, the lower place.
    const int y = 20 + (height + 30) * (sync.Rank() % 2);
    osg::ref_ptr<osg::GraphicsContext::Traits> traits =
        WindowTraits(x, y, width, height,
                     "vok-view: " + options.room.Name() + ", rank " + std::to_string(sync.Rank()) +
                         " of " + std::to_string(sync.Size()),
                     options.stereo == Stereo::QuadBuffer);
    _context = osg::GraphicsContext::createGraphicsContext(traits.get());
    if (!_context)
        throw std::runtime_error(options.stereo == Stereo::QuadBuffer
                                     ? "no quad-buffer stereo window (try --stereo anaglyph)"
                                     : "cannot open a window (is DISPLAY set?)");
    _swap = new SwapAtBarrier(sync);
    _context->setSwapCallback(_swap.get());
    osg::ref_ptr<Resized> resized = new Resized;
    resized->window = this;
    _context->setResizedCallback(resized.get());
    // The master camera only clears the letterbox; the slaves draw the screens.
    osg::Camera* background = _window.getCamera();
    background->setGraphicsContext(_context.get());
    background->setClearColor(osg::Vec4(0.08f, 0.08f, 0.09f, 1));
    background->setCullMask(0);
    background->setDrawBuffer(GL_BACK);
    for (unsigned i = 0; i < _window.getNumSlaves(); ++i)
        _window.getSlave(i)._camera->setGraphicsContext(_context.get());
}

void RankWindow::Fit(int width, int height) {
    // The master covers the whole window, so its clear also reaches the bars around the row.
    _window.getCamera()->setViewport(0, 0, width, height);
    _cameras->Fit(width, height, StatusOverlay::kBandHeight);
    if (_overlay) _overlay->Resize(width, height);
}

bool RankWindow::HandleEvents() {
    if (!_window.checkEvents()) return false;
    _window.advance();
    _window.eventTraversal();
    return true;
}

void RankWindow::Draw(const std::vector<ScreenView>& views) {
    _cameras->Apply(views);
    _window.updateTraversal();
    // Taken before rendering: an unchanged count afterwards means that no swap took place.
    const unsigned long met = _swap->met;
    _window.renderingTraversals();  // the swap waits at the barrier
    // A window closed meanwhile swaps nothing: every rank meets the frame's barrier all the same.
    if (_swap->met == met) _sync.Barrier();
}

void RankWindow::SetMarkers(const std::vector<SnapMarkers::Marker>& markers) {
    // The group stays in the scene graph and only its content is replaced, so repeated calls do
    // not pile markers up.
    _markers->removeChildren(0, _markers->getNumChildren());
    _markers->addChild(SnapMarkers::Build(markers));
}
}  // namespace

namespace {
// The head node: the library, the keys, the tracker, the settings; a record every turn.
class HeadLoop {
public:
    HeadLoop(ClusterSync& sync, const ViewerWindow::Options& options,
             const std::vector<size_t>& screens)
        : _sync(sync),
          _options(options),
          _slots(options.settingsDirectory),
          _start(CameraViewer::Placement::For(options.room)),
          _viewer(options.room, _start),
          _scene(DemoScene::Build()),
          _loop(options.trackerPort != 0) {
        // The error_code overloads report failure instead of throwing, so a path that cannot be
        // examined passes here and is left to _slots. An empty path or one that does not exist
        // passes as well.
        std::error_code error;
        const auto directory = std::filesystem::u8path(options.settingsDirectory);
        if (!options.settingsDirectory.empty() && std::filesystem::exists(directory, error) &&
            !std::filesystem::is_directory(directory, error))
            throw std::invalid_argument("settings directory " + options.settingsDirectory +
                                        " is not a directory");
        if (!_slots.Available()) throw std::invalid_argument(_slots.Problem());
        // The settings are checked before the port and the window are opened, so a bad directory
        // fails without either.
        if (options.trackerPort)
            _tracker = std::make_unique<UdpTracker>(options.trackerPort, options.room);
        _window = std::make_unique<RankWindow>(sync, options, screens, _scene);
        _controls = new ViewerControls(_viewer, _slots, _start);
        // The line goes to this rank's overlay at once and to the others with the next record;
        // _changed makes the next turn count as changed.
        _controls->OnStatus([this](const std::string& line) {
            _window->Overlay().SetStatus(line);
            _status = line;
            _changed = true;
        });
        _window->Window().addEventHandler(_controls);
    }

    void Run();

private:
    // The tracker, the flight and the tour; true when something to draw changed.
    bool Poll();
    ClusterFrame Frame(FrameLoop::Step step);
    // What this turn sees: the keys handled, the tracker, the flight; whether to draw.
    FrameLoop::Turn Look(Clock::time_point lastDrawn);

    ClusterSync& _sync;
    ViewerWindow::Options _options;
    SnapSlots _slots;
    CameraViewer::Placement _start;
    CameraViewer _viewer;
    osg::ref_ptr<osg::Node> _scene;
    std::unique_ptr<UdpTracker> _tracker;
    std::unique_ptr<RankWindow> _window;
    osg::ref_ptr<ViewerControls> _controls;
    std::string _status, _note;
    FrameLoop _loop;
    bool _changed = true;
    unsigned long _drawn = ~0ul;
    std::uint64_t _number = 0;
    // Must start like markersShown in RenderLoop::Run and change with it: both sides compare it
    // with the record's revision to decide whether a marker broadcast follows.
    unsigned _markersSent = ~0u;
};

bool HeadLoop::Poll() {
    HeadPose pose;
    // A pose the loop does not take leaves the viewer alone. A taken one is not part of the return
    // value; Look compares the viewer's revision for that.
    if (_tracker && _tracker->Poll(pose) && _loop.TakesPose(pose, _viewer.Head())) {
        _viewer.SetHead(pose);
        _loop.PoseTaken(pose, _viewer.Head());
    }
    bool changed = _controls->Tick();
    if (_tracker && _tracker->Note() != _note) {
        _note = _tracker->Note();
        _window->Overlay().SetNote(_note);
        changed = true;
    }
    return changed;
}

ClusterFrame HeadLoop::Frame(FrameLoop::Step step) {
    ClusterFrame frame;
    frame.number = ++_number;
    // Steps other than End and Draw go out as Idle, so the other ranks just wait for the next
    // record.
    frame.kind = step == FrameLoop::Step::End    ? ClusterFrame::Kind::Quit
                 : step == FrameLoop::Step::Draw ? ClusterFrame::Kind::Draw
                                                 : ClusterFrame::Kind::Idle;
    frame.Hold(_viewer);
    frame.flying = _controls->Flying();
    frame.flightT = _controls->Player().Progress();
    frame.markersRevision = _controls->MarkersRevision();
    frame.SetStatus(_status);
    frame.SetNote(_note);
    return frame;
}

FrameLoop::Turn HeadLoop::Look(Clock::time_point lastDrawn) {
    FrameLoop::Turn turn;
    const bool events = _window->HandleEvents();  // the keys move the viewer
    turn.closing = _window->Window().done() || _controls->Quitting();
    // Set before the early return, so the loop knows of a snap still waiting when the window
    // closes.
    turn.writeWaiting = _controls->HasIdleWork();
    if (turn.closing) return turn;
    if (Poll()) _changed = true;
    const bool heartbeat =
        Clock::now() - lastDrawn > std::chrono::duration<double>(ClusterWindow::kHeartbeat);
    // _changed stays set until a draw clears it, so a change seen on a turn that does not draw is
    // not lost.
    turn.changed = events || heartbeat || _changed || _viewer.Revision() != _drawn;
    return turn;
}

void HeadLoop::Run() {
    const bool stereo = _options.stereo != Stereo::Mono;
    const osg::BoundingSphere bound = _scene->getBound();
    Clock::time_point lastDrawn = Clock::now();
    for (;;) {
        const FrameLoop::Turn turn = Look(lastDrawn);
        const FrameLoop::Step step = _loop.Next(turn);
        ClusterFrame frame = Frame(step);
        // Sent on each turn before acting on it, so the other ranks start the same step and meet
        // the swap barrier with this one.
        _sync.Broadcast(frame);
        // Sent whatever the step is, Quit included; RenderLoop::Run reads the bytes before it acts
        // on the kind.
        if (frame.markersRevision != _markersSent) {
            _markersSent = frame.markersRevision;
            const std::vector<SnapMarkers::Marker> markers = _controls->Markers();
            std::string bytes = ClusterMarkers::Pack(markers);
            _sync.Broadcast(bytes);
            _window->SetMarkers(markers);
        }
        const auto draw = [&] {
            _window->Draw(_viewer.Views(stereo, bound));
            _drawn = _viewer.Revision();
            _changed = false;
            lastDrawn = Clock::now();
        };
        const auto write = [&] {  // the durable write, between frames
            // A failed store ends the run only while closing; otherwise the loop goes on.
            if (!_controls->RunIdleWork() && turn.closing)
                throw std::runtime_error("the capture was not saved: " + _slots.Problem());
        };
        if (!_loop.Carry(step, draw, write)) return;
    }
}

// A rank other than 0: it holds its own scene and viewer, built from its options, and overwrites
// the viewer's head and room pose from each Draw record it shows.
class RenderLoop {
public:
    RenderLoop(ClusterSync& sync, const ViewerWindow::Options& options,
               const std::vector<size_t>& screens)
        : _sync(sync),
          _stereo(options.stereo != Stereo::Mono),
          _scene(DemoScene::Build()),
          _viewer(options.room, CameraViewer::Placement::For(options.room)) {
        // A rank without screens opens no window but still takes part in the broadcasts and
        // barriers.
        if (!screens.empty())
            _window = std::make_unique<RankWindow>(sync, options, screens, _scene);
    }

    void Run();

private:
    void Draw(const ClusterFrame& frame);

    ClusterSync& _sync;
    bool _stereo;
    osg::ref_ptr<osg::Node> _scene;
    CameraViewer _viewer;
    std::unique_ptr<RankWindow> _window;
    std::string _status, _note;
};

void RenderLoop::Draw(const ClusterFrame& frame) {
    if (!_window) {
        _sync.Barrier();  // no screen here: only keep the swap in step
        return;
    }
    frame.ApplyTo(_viewer);
    // The text last shown is kept, so the overlay is touched only when it changes.
    if (_status != frame.status) _window->Overlay().SetStatus(_status = frame.status);
    if (_note != frame.note) _window->Overlay().SetNote(_note = frame.note);
    _window->Draw(_viewer.Views(_stereo, _scene->getBound()));
}

void RenderLoop::Run() {
    unsigned markersShown = ~0u;
    for (;;) {
        // The broadcast below blocks until rank 0 sends, so events are handled once per record;
        // the Idle records keep the window answering while nothing is drawn.
        if (_window) _window->HandleEvents();  // answers the window system; no handler
        ClusterFrame frame;
        _sync.Broadcast(frame);
        if (frame.markersRevision != markersShown) {
            markersShown = frame.markersRevision;
            std::string bytes;
            // Received even without a window, since the broadcast involves all ranks. If Unpack
            // fails, the old markers stay.
            _sync.Broadcast(bytes);
            std::vector<SnapMarkers::Marker> markers;
            if (_window && ClusterMarkers::Unpack(bytes, markers)) _window->SetMarkers(markers);
        }
        if (frame.kind == ClusterFrame::Kind::Quit) return;
        if (frame.kind == ClusterFrame::Kind::Draw) Draw(frame);
    }
}
}  // namespace

void ClusterWindow::Announce() const {
    const ScreenRanks ranks(_options.room, _sync.Size());
    std::string names;
    for (size_t screen : ranks.ScreensOf(_sync.Rank()))
        names += (names.empty() ? "" : ", ") + _options.room.Screens()[screen].name;
    std::cout << "vok-view-cluster: rank " << _sync.Rank() << " of " << _sync.Size() << " (pid "
              << getpid() << ") draws " << (names.empty() ? "no screen" : names) << std::endl;
}

int ClusterWindow::Run(std::ostream& err) {
    // Every rank sets up; when one cannot, every rank ends with the worst code.
    std::unique_ptr<HeadLoop> head;
    std::unique_ptr<RenderLoop> render;
    // Exceptions become a code instead of leaving at once, as the ranks that did set up would wait
    // in Largest. Codes 0, 2 and 1 make each rank return 2.
    int code = 0;
    try {
        const ScreenRanks ranks(_options.room, _sync.Size());
        const std::vector<size_t> screens = ranks.ScreensOf(_sync.Rank());
        if (_sync.Head())
            head = std::make_unique<HeadLoop>(_sync, _options, screens);
        else
            render = std::make_unique<RenderLoop>(_sync, _options, screens);
    } catch (const std::invalid_argument& problem) {
        code = 2;
        // Printed by rank 0 alone, so a bad setting shared by the ranks is reported once; the
        // failures below can differ by rank and name it.
        if (_sync.Head()) err << "vok-view-cluster: " << problem.what() << "\n";
    } catch (const std::exception& problem) {
        code = 1;
        err << "vok-view-cluster (rank " << _sync.Rank() << "): " << problem.what() << "\n";
    }
    code = _sync.Largest(code);
    if (code) return code;
    Announce();
    // Just one of the two is set here. What Run throws is not caught and leaves the function on
    // this rank only.
    if (head)
        head->Run();
    else
        render->Run();
    return 0;
}
