// Capture and restore through the library, on the host's viewer, beside the same mathematics
// written directly with Eigen (EigenFloor.h). Tracked: the viewer follows a head-tracking
// source (normal mode) and the projection direction is set apart from the view. Not tracked:
// the tracking services answer in Odt mode with the same head and a tracking flag of 0. The
// snap is captured from the scene itself, so its scale equals the head's and a restore repeated
// in a loop keeps the viewpoint where the first one put it.
#include <cmath>
#include <string>

#include <Eigen/Geometry>

#include "BenchSupport.h"
#include "EigenFloor.h"
#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKViewerTracking.h"

namespace {
using Eigen::Vector3f;

// The scene: a viewer in a room, its head a little beside and behind the eye.
const Vector3f kEye(0.3f, 1.6f, 2.0f);
const Vector3f kView = Vector3f(0.1f, -0.2f, -1.0f).normalized();
const Vector3f kUp(0.0f, 1.0f, 0.0f);
// Tilts the view by (0.05, 0.02, 0), about 3 degrees, so in the tracked scenes the projection
// differs from the view. It reads kView while being initialized and therefore has to stay below
// it.
const Vector3f kProjection = (kView + Vector3f(0.05f, 0.02f, 0.0f)).normalized();
const float kFocus = 2.5f;
const float kHeadScale = 1.0f;
// The right-hand rotation acts first: -0.1 rad about x, then 0.2 rad about y. The position is the
// eye moved by (0.05, 0.02, 0.05), and the matrix holds no scale, in keeping with kHeadScale = 1.
Eigen::Affine3f HeadMatrix() {
    Eigen::Affine3f head = Eigen::Affine3f::Identity();
    head.linear() =
        (Eigen::AngleAxisf(0.2f, Vector3f::UnitY()) * Eigen::AngleAxisf(-0.1f, Vector3f::UnitX()))
            .toRotationMatrix();
    head.translation() = Vector3f(0.35f, 1.62f, 2.05f);
    return head;
}

VOKMathVectorf Ours(const Vector3f& v) {
    return {v.x(), v.y(), v.z()};
}
VOKMathDirectionf OurDirection(const Vector3f& v) {
    return {v.x(), v.y(), v.z()};
}
Vector3f Theirs(const VOKMathDirectionf& v) {
    return {v.x, v.y, v.z};
}
Vector3f Theirs(const VOKMathPointf& v) {
    return {v.x, v.y, v.z};
}

// The library's side of the scene.
struct OurScene {
    // viewer is handed the address of tracking, so a scene must stay where it was built and not be
    // copied.
    VOK3DViewer viewer;
    VOKViewerTracking tracking;
    VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();

    explicit OurScene(bool tracked) {
        const Eigen::Affine3f h = HeadMatrix();
        const VOK4x4Matrix head(Ours(h.linear().col(0)), Ours(h.linear().col(1)),
                                Ours(h.linear().col(2)), Ours(h.translation()));
        // These services are reached through the one manager and shared by the scenes, so two
        // scenes with different tracking must not be alive together.
        VOKTrackingServices& services = manager->GetTrackingServices();
        if (tracked) {
            services.SetOdtMode(0);
            tracking.SetHeadMatrixInModel(head, kHeadScale);
            viewer.SetViewpointTracking(&tracking);
        } else {
            services.SetOdtMode(1);
            services.SetTrackingInOdtMode(0);
            services.SetHeadMatrixInModel(head);
            services.SetHeadMatrixInModelScale(kHeadScale);
            viewer.SetViewpointTracking(nullptr);
        }
        // FloorScene sets the same values in the same order; a change on one side needs its
        // counterpart on the other, or FloorAgrees fails.
        VOK3DViewpoint& viewpoint = viewer.GetMain3DViewpoint();
        viewpoint.SetEyeAndDirections(VOKMathPointf(kEye.x(), kEye.y(), kEye.z()),
                                      OurDirection(kView), OurDirection(kUp));
        viewpoint.SetFocusDistance(kFocus);
        if (tracked) {
            viewpoint.SetProjectionDirectionAs(OurDirection(kProjection));
        } else {
            viewpoint.ResetProjectionDirection();
        }
    }
    // The mode outlives the scene in the shared services, so it is put back to 0 for whatever runs
    // next.
    ~OurScene() { manager->GetTrackingServices().SetOdtMode(0); }
    VOK3DViewpoint& Viewpoint() { return viewer.GetMain3DViewpoint(); }
};

// The floor's side of the same scene.
struct FloorScene {
    floor_math::Camera camera;
    floor_math::Head head;

    explicit FloorScene(bool tracked) {
        head.matrix = HeadMatrix();
        head.scale = kHeadScale;
        head.tracked = tracked;
        camera.SetEyeAndDirections(kEye, kView, kUp);
        camera.focus = kFocus;
        if (tracked) {
            camera.SetProjectionDirectionAs(kProjection);
        } else {
            camera.ResetProjectionDirection();
        }
    }
};

void Capture_VOK(benchmark::State& state, bool tracked) {
    OurScene scene(tracked);
    // Reused from pass to pass, so its construction is not timed.
    VOKImmersiveSnap snap;
    HRESULT result = S_OK;
    RunCountingAllocations(state, [&] {
        result |= scene.manager->CaptureImmersiveSnap(snap, &scene.viewer);
        benchmark::DoNotOptimize(snap);
    });
    if (result != S_OK) state.SkipWithError("capture failed");
}

void Capture_Floor(benchmark::State& state, bool tracked) {
    FloorScene scene(tracked);
    floor_math::Snap snap;
    bool ok = true;
    for (auto _ : state) {
        ok &= floor_math::Capture(snap, scene.camera, scene.head);
        benchmark::DoNotOptimize(snap);
    }
    if (!ok) state.SkipWithError("capture failed");
}

// The floor's capture, but reading the camera through the host viewpoint's six virtual getters,
// as the library must: how much of a capture the viewpoint interface itself costs.
void Capture_FloorThroughGetters(benchmark::State& state, bool tracked) {
    // Two scenes: the library's supplies the camera values, the floor's supplies the head and
    // receives the copies.
    OurScene ours(tracked);
    FloorScene floor(tracked);
    floor_math::Snap snap;
    bool ok = true;
    for (auto _ : state) {
        VOK3DViewpoint& viewpoint = ours.viewer.GetMain3DViewpoint();
        floor_math::Camera& camera = floor.camera;
        camera.view = Theirs(viewpoint.GetViewDirection());
        // Without tracking this getter is skipped and the projection from ResetProjectionDirection
        // stays, so five getters run instead of six.
        if (tracked) camera.projection = Theirs(viewpoint.GetProjectionDirection());
        camera.focus = viewpoint.GetFocusDistance();
        camera.eye = Theirs(viewpoint.GetEyePosition());
        camera.right = Theirs(viewpoint.GetViewRightDirection());
        camera.up = Theirs(viewpoint.GetViewUpDirection());
        ok &= floor_math::Capture(snap, camera, floor.head);
        benchmark::DoNotOptimize(snap);
    }
    if (!ok) state.SkipWithError("capture failed");
}

HRESULT RestoreOnce(OurScene& scene, VOKImmersiveSnap& snap, VOKImmersiveRestoreFilterType type) {
    VOKImmersiveScreenInModelRestoreFilter screen;
    VOKImmersiveViewpointRestoreFilter viewpoint;
    VOKImmersivePointOfInterestRestoreFilter pointOfInterest;
    // type serves as the index, so the order here must follow the values of the enumerators. The
    // same array stands in Restore_VOK.
    VOKImmersiveRestoreFilter* filters[] = {&screen, &viewpoint, &pointOfInterest};
    return scene.manager->RestoreImmersiveSnap(&snap, filters[type], &scene.viewer);
}

bool FloorRestore(const floor_math::Snap& snap, FloorScene& scene,
                  VOKImmersiveRestoreFilterType type) {
    switch (type) {
        case ScreenInModelFilter:
            return floor_math::RestoreScreenInModel(snap, scene.camera, scene.head);
        case ViewpointFilter:
            return floor_math::RestoreViewpoint(snap, scene.camera, scene.head);
        default:
            return floor_math::RestorePointOfInterest(snap, scene.camera, scene.head);
    }
}

// False for infinity and NaN, which a result code by itself need not reveal.
bool Finite(const Vector3f& v) {
    return v.allFinite();
}

void Restore_VOK(benchmark::State& state, VOKImmersiveRestoreFilterType type, bool tracked) {
    OurScene scene(tracked);
    VOKImmersiveSnap snap;
    // Captured once, from the untouched scene, before timing starts; without a snap there is
    // nothing to restore, so a failure skips the benchmark.
    if (scene.manager->CaptureImmersiveSnap(snap, &scene.viewer) != S_OK) {
        state.SkipWithError("capture failed");
        return;
    }
    // The filters are built outside the loop, unlike in RestoreOnce, so their construction is not
    // measured.
    VOKImmersiveScreenInModelRestoreFilter screen;
    VOKImmersiveViewpointRestoreFilter viewpoint;
    VOKImmersivePointOfInterestRestoreFilter pointOfInterest;
    VOKImmersiveRestoreFilter* filters[] = {&screen, &viewpoint, &pointOfInterest};
    VOKImmersiveRestoreFilter* filter = filters[type];
    HRESULT result = S_OK;
    RunCountingAllocations(state, [&] {
        result |= scene.manager->RestoreImmersiveSnap(&snap, filter, &scene.viewer);
        // The result goes into the viewer's memory and not into a local value; ClobberMemory makes
        // the compiler treat that memory as read, so the writes stay.
        benchmark::ClobberMemory();
    });
    if (result != S_OK || !Finite(Theirs(scene.Viewpoint().GetEyePosition())))
        state.SkipWithError("restore failed");
}

// The floor is checked against the library once, from the same scene, before it is timed.
bool FloorAgrees(VOKImmersiveRestoreFilterType type, bool tracked) {
    // Both sides start from equal scenes and take their own snap, so a difference in the capture
    // can show up here too.
    OurScene ours(tracked);
    VOKImmersiveSnap snap;
    if (ours.manager->CaptureImmersiveSnap(snap, &ours.viewer) != S_OK) return false;
    FloorScene floor(tracked);
    floor_math::Snap floorSnap;
    if (!floor_math::Capture(floorSnap, floor.camera, floor.head)) return false;
    // The second pass restores from the viewpoint the first one left, which is the state that the
    // timed loop repeats. Agreement after a single pass would not show that the two stay together.
    for (int pass = 0; pass < 2; ++pass) {
        if (RestoreOnce(ours, snap, type) != S_OK) return false;
        if (!FloorRestore(floorSnap, floor, type)) return false;
    }
    VOK3DViewpoint& v = ours.Viewpoint();
    const float tolerance = 1e-4f;
    // For unit directions 1e-4 is an angle of about 0.006 degrees; for the eye and the focus it is
    // a length. A NaN on either side makes its comparison false and so counts as disagreement.
    return (Theirs(v.GetEyePosition()) - floor.camera.eye).norm() < tolerance &&
           (Theirs(v.GetViewDirection()) - floor.camera.view).norm() < tolerance &&
           (Theirs(v.GetViewUpDirection()) - floor.camera.up).norm() < tolerance &&
           (Theirs(v.GetProjectionDirection()) - floor.camera.projection).norm() < tolerance &&
           std::fabs(v.GetFocusDistance() - floor.camera.focus) < tolerance;
}

void Restore_Floor(benchmark::State& state, VOKImmersiveRestoreFilterType type, bool tracked) {
    // Runs before the loop and so outside the timing. A floor that computed something else would
    // be a meaningless yardstick, hence the skip.
    if (!FloorAgrees(type, tracked)) {
        state.SkipWithError("the floor disagrees with the library");
        return;
    }
    FloorScene scene(tracked);
    floor_math::Snap snap;
    // FloorAgrees has already made the same capture with success, so the result is not tested
    // again.
    floor_math::Capture(snap, scene.camera, scene.head);
    bool ok = true;
    for (auto _ : state) {
        ok &= FloorRestore(snap, scene, type);
        benchmark::ClobberMemory();
    }
    if (!ok || !Finite(scene.camera.eye)) state.SkipWithError("restore failed");
}

// The arguments after the function are bound to it and passed on each call, so one function serves
// both modes and, for the restores, the three filters.
const bool registered = [] {
    for (const bool tracked : {true, false}) {
        const std::string mode = tracked ? "tracked" : "not tracked";
        const std::string ours = "Capture/" + mode + "/VOKImmersiveSnapManager";
        const std::string floor = "Capture/" + mode + "/Eigen floor";
        // ReportRuns reads the wall-clock time, and UseRealTime lets the same clock decide how
        // many iterations run.
        benchmark::RegisterBenchmark(ours.c_str(), Capture_VOK, tracked)->UseRealTime();
        benchmark::RegisterBenchmark(floor.c_str(), Capture_Floor, tracked)->UseRealTime();
        const std::string getters =
            "Capture/" + mode + "/Eigen floor through the viewpoint getters";
        benchmark::RegisterBenchmark(getters.c_str(), Capture_FloorThroughGetters, tracked)
            ->UseRealTime();
        // A limit of 1.5 allows 150 ns against a floor of 100 ns. The pair with the getters has
        // none and shows how much of the difference the viewpoint's getters explain.
        RatioReporter::AddRatio("Capture, " + mode, ours, floor, 1.5);
        RatioReporter::AddRatio("Capture, " + mode, ours, getters, 0);
    }
    // Three filters in two modes give six pairs, with names such as Restore/viewpoint/not
    // tracked/Eigen floor.
    const struct {
        VOKImmersiveRestoreFilterType type;
        const char* name;
    } filters[] = {{ScreenInModelFilter, "screen in model"},
                   {ViewpointFilter, "viewpoint"},
                   {PointOfInterestFilter, "point of interest"}};
    for (const auto& filter : filters) {
        for (const bool tracked : {true, false}) {
            const std::string mode = tracked ? "tracked" : "not tracked";
            const std::string base = std::string("Restore/") + filter.name + "/" + mode;
            const std::string ours = base + "/VOKImmersiveSnapManager";
            const std::string floor = base + "/Eigen floor";
            benchmark::RegisterBenchmark(ours.c_str(), Restore_VOK, filter.type, tracked)
                ->UseRealTime();
            benchmark::RegisterBenchmark(floor.c_str(), Restore_Floor, filter.type, tracked)
                ->UseRealTime();
            RatioReporter::AddRatio(std::string("Restore, ") + filter.name + ", " + mode, ours,
                                    floor, 1.5);
        }
    }
    return true;
}();
}  // namespace
