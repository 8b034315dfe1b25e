// vok-view-cluster's cost, under mpirun (an MPI benchmark program: every rank runs it).
//   mpirun -np K vok-cluster-bench              the synchronisation per frame, beside MPI's floor
//   xvfb-run -a mpirun -np K vok-cluster-bench --cave   the CAVE's stereo frame on K ranks
//
// Synchronisation: a frame is what the head node and the ranks do between two draws: rank 0
// fills the record from its viewer (head, room pose, status line) and broadcasts it, every rank
// puts it into its viewer (the room pose and the head) and all meet at the swap's barrier. The
// floor is MPI's own broadcast of a record of the same size and a barrier, nothing else. The two
// are timed in turn, kRounds rounds of kFrames frames each, and the median round's mean per frame
// is reported (turns interleaved so that a drift of the machine falls on both alike).
//
// The CAVE: four walls in stereo, eight views of 192 x 192 pixels; each rank draws its walls'
// views in one offscreen context (ScreenRanks deals them) up to glFinish, after the record, and
// all meet at the barrier; the frame's time is rank 0's, from the broadcast to the barrier.
#include <mpi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <osg/GL>
#include <osgViewer/Viewer>
#include <string>
#include <vector>

#include "CameraViewer.h"
#include "ClusterCameras.h"
#include "ClusterFrame.h"
#include "ClusterSync.h"
#include "DemoScene.h"
#include "ScreenRanks.h"

namespace {
constexpr int kRounds = 9;
constexpr int kFrames = 4000;
constexpr int kCaveFrames = 120;
constexpr int kSide = 192;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One frame of ours: the record filled, broadcast, applied; the barrier.
void OurFrame(ClusterSync& sync, CameraViewer& viewer, ClusterFrame& frame, int i) {
    if (sync.Head()) {
        viewer.MoveHead({i % 2 ? 1e-4 : -1e-4, 0, 0});
        frame.number = std::uint64_t(i);
        frame.kind = ClusterFrame::Kind::Draw;
        frame.Hold(viewer);
        frame.SetStatus("slot 3 \u00b7 proof \u00b7 point-of-interest: flying, t = 0.42");
    }
    sync.Broadcast(frame);
    if (!sync.Head()) frame.ApplyTo(viewer);
    sync.Barrier();
}

// The floor: MPI's broadcast of as many bytes, and a barrier.
void FloorFrame(char* bytes) {
    MPI_Bcast(bytes, int(sizeof(ClusterFrame)), MPI_BYTE, 0, MPI_COMM_WORLD);
    MPI_Barrier(MPI_COMM_WORLD);
}

void Synchronisation(ClusterSync& sync) {
    const Room cave = Room::BuiltIn("cave");
    CameraViewer viewer(cave, CameraViewer::Placement::For(cave));
    ClusterFrame frame;
    char bytes[sizeof(ClusterFrame)] = {};
    std::vector<double> ours, floor;
    for (int round = 0; round < kRounds; ++round)
        for (int turn = 0; turn < 2; ++turn) {
            const bool oursFirst = round % 2 == 0;
            const bool timingOurs = (turn == 0) == oursFirst;
            sync.Barrier();
            const double start = ClusterSync::Now();
            for (int i = 0; i < kFrames; ++i)
                timingOurs ? OurFrame(sync, viewer, frame, i) : FloorFrame(bytes);
            const double perFrame = (ClusterSync::Now() - start) / kFrames * 1e6;
            (timingOurs ? ours : floor).push_back(perFrame);
        }
    if (!sync.Head()) return;
    const double a = Median(ours), b = Median(floor);
    std::printf(
        "%d ranks, record of %zu bytes: ours %.2f us a frame, MPI's broadcast and barrier "
        "%.2f us; ratio %.2f (target at most 2)\n",
        sync.Size(), sizeof(ClusterFrame), a, b, a / b);
}

struct Finish : osg::Camera::DrawCallback {
    void operator()(osg::RenderInfo&) const override { glFinish(); }
};

// This rank's walls of the CAVE in stereo, offscreen, side by side.
class CaveWalls {
public:
    CaveWalls(ClusterSync& sync, const Room& room)
        : _viewer(room, CameraViewer::Placement::For(room)) {
        const std::vector<size_t> screens = ScreenRanks(room, sync.Size()).ScreensOf(sync.Rank());
        if (screens.empty()) return;
        osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
        traits->readDISPLAY();
        traits->setUndefinedScreenDetailsToDefaultScreen();
        traits->width = int(2 * screens.size()) * kSide;
        traits->height = kSide;
        traits->pbuffer = true;
        traits->doubleBuffer = false;
        _context = osg::GraphicsContext::createGraphicsContext(traits.get());
        if (!_context) return;
        _window.setThreadingModel(osgViewer::Viewer::SingleThreaded);
        _window.setLightingMode(osg::View::NO_LIGHT);
        _window.getCamera()->setGraphicsContext(_context.get());
        _window.getCamera()->setViewport(0, 0, traits->width, traits->height);
        _window.getCamera()->setCullMask(0);
        _window.getCamera()->setDrawBuffer(GL_FRONT);
        _scene = DemoScene::Build();
        _bound = _scene->getBound();
        _cameras = std::make_unique<ClusterCameras>(_window, _context.get(), room, screens,
                                                    ViewerWindow::Stereo::SideBySide);
        _cameras->Fit(traits->width, traits->height, 0);
        for (unsigned i = 0; i < _window.getNumSlaves(); ++i)
            _window.getSlave(i)._camera->setDrawBuffer(GL_FRONT);
        _window.getSlave(_window.getNumSlaves() - 1)._camera->setFinalDrawCallback(new Finish);
        _window.setSceneData(_scene);
        _window.realize();
        _drawing = _window.isRealized();
    }
    CameraViewer& Viewer() { return _viewer; }
    void Draw() {
        if (!_drawing) return;
        _cameras->Apply(_viewer.Views(true, _bound));
        _window.frame();
    }

private:
    CameraViewer _viewer;
    osg::ref_ptr<osg::GraphicsContext> _context;
    osgViewer::Viewer _window;
    osg::ref_ptr<osg::Node> _scene;
    osg::BoundingSphere _bound;
    std::unique_ptr<ClusterCameras> _cameras;
    bool _drawing = false;
};

void CaveFrame(ClusterSync& sync) {
    const Room cave = Room::BuiltIn("cave");
    CaveWalls walls(sync, cave);
    ClusterFrame frame;
    std::vector<double> times;
    for (int i = -5; i < kCaveFrames; ++i) {  // the first frames compile the scene's objects
        const double start = ClusterSync::Now();
        OurFrame(sync, walls.Viewer(), frame, i);  // the record, then
        walls.Draw();                              // the walls, then the barrier
        sync.Barrier();
        if (i >= 0) times.push_back((ClusterSync::Now() - start) * 1e3);
    }
    if (sync.Head())
        std::printf("the CAVE in stereo on %d rank%s: %.2f ms a frame (median of %d)\n",
                    sync.Size(), sync.Size() == 1 ? "" : "s", Median(times), kCaveFrames);
}
}  // namespace

int main(int argc, char** argv) {
    ClusterSync sync(argc, argv);
    const bool cave = argc > 1 && std::strcmp(argv[1], "--cave") == 0;
    if (cave)
        CaveFrame(sync);
    else
        Synchronisation(sync);
    return 0;
}
