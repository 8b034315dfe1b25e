// vok-view: one frame of the CAVE room in stereo (four walls, two eyes: eight views of 192 x 192
// pixels in one offscreen window, as the viewer's slave cameras draw them), and the library's
// share of it. Each frame the head moves a little (a tracker's update); in the frame timed with
// the library, the snap captured at the start is also captured again and restored under the
// point-of-interest filter (the heaviest), and the viewer follows the restore. The library's
// share is the time of those two calls over the whole frame. Needs an X display (xvfb-run -a).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <osg/GL>
#include <osgViewer/Viewer>
#include <random>

#include "CameraViewer.h"
#include "DemoScene.h"
#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveSnapManager.h"

namespace {

constexpr int kSide = 192;

struct Finish : osg::Camera::DrawCallback {
    void operator()(osg::RenderInfo&) const override { glFinish(); }
};

// The CAVE in stereo, offscreen: a pbuffer of four views across and two (left, right) down.
class CaveStereo {
public:
    CaveStereo() : room(Room::BuiltIn("cave")), viewer(room, CameraViewer::Placement::For(room)) {
        osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
        traits->readDISPLAY();
        traits->setUndefinedScreenDetailsToDefaultScreen();
        traits->width = 4 * kSide;
        traits->height = 2 * kSide;
        traits->pbuffer = true;
        traits->doubleBuffer = false;
        context = osg::GraphicsContext::createGraphicsContext(traits.get());
        if (!context) return;
        window.setThreadingModel(osgViewer::Viewer::SingleThreaded);
        window.setLightingMode(osg::View::NO_LIGHT);
        window.getCamera()->setGraphicsContext(context.get());
        window.getCamera()->setViewport(0, 0, 4 * kSide, 2 * kSide);
        window.getCamera()->setCullMask(0);
        window.getCamera()->setDrawBuffer(GL_FRONT);
        scene = DemoScene::Build();
        bound = scene->getBound();
        for (int eye = 0; eye < 2; ++eye)
            for (int screen = 0; screen < 4; ++screen) {
                osg::ref_ptr<osg::Camera> camera = new osg::Camera;
                camera->setGraphicsContext(context.get());
                camera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
                camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
                camera->setViewport(screen * kSide, (1 - eye) * kSide, kSide, kSide);
                camera->setDrawBuffer(GL_FRONT);
                // The master culls everything: a slave keeps its own cull mask.
                camera->setInheritanceMask(camera->getInheritanceMask() &
                                           ~osg::CullSettings::CULL_MASK);
                window.addSlave(camera.get(), true);
                cameras.push_back(camera);
            }
        cameras.back()->setFinalDrawCallback(new Finish);
        window.setSceneData(scene);
        window.realize();
    }
    bool Ready() const { return context.valid() && window.isRealized(); }

    void Draw() {
        const std::vector<ScreenView> views = viewer.Views(true, bound);
        for (size_t i = 0; i < cameras.size(); ++i) {
            cameras[i]->setViewMatrix(views[i].OsgViewMatrix());
            cameras[i]->setProjectionMatrix(views[i].OsgProjectionMatrix());
        }
        window.frame();
    }

    Room room;
    CameraViewer viewer;
    osg::ref_ptr<osg::GraphicsContext> context;
    osgViewer::Viewer window;
    osg::ref_ptr<osg::Node> scene;
    osg::BoundingSphere bound;
    std::vector<osg::ref_ptr<osg::Camera>> cameras;
};

void CaveStereoFrame(benchmark::State& state, bool withLibrary) {
    CaveStereo cave;
    if (!cave.Ready()) {
        state.SkipWithError("no offscreen OpenGL context (run under xvfb-run -a)");
        return;
    }
    VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
    VOKImmersiveSnap snap, again;
    manager->CaptureImmersiveSnap(snap, &cave.viewer);
    VOKImmersivePointOfInterestRestoreFilter filter;
    std::mt19937 random(3);
    std::normal_distribution<double> jitter(0, 0.002);
    const HeadPose start = cave.viewer.Head();
    cave.Draw();  // the first frame compiles the scene's objects
    double library = 0;
    const auto first = std::chrono::steady_clock::now();
    for (auto _ : state) {
        HeadPose head = start;
        head.position += Eigen::Vector3d(jitter(random), jitter(random), jitter(random));
        cave.viewer.SetHead(head);
        if (withLibrary) {
            const auto begin = std::chrono::steady_clock::now();
            manager->CaptureImmersiveSnap(again, &cave.viewer);
            manager->RestoreImmersiveSnap(&snap, &filter, &cave.viewer);
            library +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            cave.viewer.FollowViewpoint();
        }
        cave.Draw();
    }
    const double total =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
    if (withLibrary && state.iterations() > 0) {
        state.counters["library_us"] = library / double(state.iterations()) * 1e6;
        state.counters["library_share_pct"] = 100 * library / total;
    }
    delete manager;
}

BENCHMARK_CAPTURE(CaveStereoFrame, head update and draw, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(CaveStereoFrame, with capture and restore, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
