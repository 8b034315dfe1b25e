// Sampling one frame of a flight: VOKImmersiveSnapFlight::SetViewpointAt on the host's viewer
// (tracked, so the projection direction is set apart and turned in the eye's frame), beside the
// floor: glm's lerp (mix) and slerp on plain float data computing the same frame (eased eye,
// slerped view/up frame, slerped projection in the eye's frame, geometric focus) and nothing
// else; and that floor handing its frame to the host viewpoint through the same three virtual
// setters, which the flight must call.
#include <cmath>
#include <string>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/rotate_vector.hpp>

#include "BenchSupport.h"
#include "VOKImmersiveSnapFlight.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKViewerTracking.h"

namespace {
// t values in (0, 1), cycled so that no figure is computed on one constant.
const std::vector<float> kT = UniformFloats(kInputCount, 0.001, 0.999, 20);

// A tracked viewer at one place, and a snap captured at another: the eye 3 units away, the view
// turned 100 degrees, the projection off axis, the focus changed by the scale.
struct FlightScene {
    VOK3DViewer viewer;
    VOKViewerTracking tracking;
    VOKImmersiveSnap snap;
    VOKImmersiveViewpointRestoreFilter filter;
    VOKImmersiveSnapFlight flight;
    bool ready = false;

    FlightScene() {
        VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
        if (!manager) return;
        manager->GetTrackingServices().SetOdtMode(0);
        viewer.SetViewpointTracking(&tracking);
        VOK3DViewpoint& v = viewer.GetMain3DViewpoint();
        // Where the snap is taken.
        v.SetEyeAndDirections({2.0f, 1.0f, 1.6f}, {-0.2f, 0.98f, 0.0f}, {0, 0, 1});
        v.SetProjectionDirectionAs({-0.1f, 1.0f, -0.05f});
        v.SetFocusDistance(2.0f);
        tracking.SetHeadMatrixInModel(VOK4x4Matrix({1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {2, 1, 1.6f}),
                                      1.5f);
        if (manager->CaptureImmersiveSnap(snap, &viewer) != S_OK) return;
        // Where the flight starts.
        v.SetEyeAndDirections({0.0f, -1.0f, 1.7f}, {1.0f, 0.1f, 0.0f}, {0, 0, 1});
        v.SetProjectionDirectionAs({1.0f, 0.15f, 0.05f});
        v.SetFocusDistance(2.5f);
        tracking.SetHeadMatrixInModel(
            VOK4x4Matrix({0, -1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 1.7f}), 1.0f);
        ready = flight.Begin(&snap, &filter, &viewer) == S_OK && !flight.IsEmpty();
    }
};

void Frame_VOK(benchmark::State& state) {
    FlightScene scene;
    if (!scene.ready) {
        state.SkipWithError("the flight did not begin");
        return;
    }
    std::size_t n = 0;
    HRESULT status = S_OK;
    RunCountingAllocations(state, [&] {
        status |= scene.flight.SetViewpointAt(&scene.viewer, kT[n]);
        n = NextInput(n);
        benchmark::ClobberMemory();
    });
    if (status != S_OK) state.SkipWithError("a frame was refused");
}

// The floor's flight: the same start and end as plain glm data.
struct GlmFlight {
    glm::vec3 eye0, eye1;
    glm::quat frame0, frame1;  // right, up, back as columns
    glm::vec3 local0, local1;  // the projection in each frame's axes
    float focus0, focus1;

    static glm::quat Frame(const VOKMathDirectionf& view, const VOKMathDirectionf& up) {
        const glm::vec3 v(view.x, view.y, view.z), u(up.x, up.y, up.z);
        return glm::quat_cast(glm::mat3(glm::cross(v, u), u, -v));
    }
    static glm::vec3 Local(const glm::quat& frame, const VOKMathDirectionf& p) {
        return glm::inverse(frame) * glm::vec3(p.x, p.y, p.z);
    }
    explicit GlmFlight(FlightScene& scene) {
        VOK3DViewpoint& v = scene.viewer.GetMain3DViewpoint();
        auto read = [&](glm::vec3& eye, glm::quat& frame, glm::vec3& local, float& focus) {
            const VOKMathPointf e = v.GetEyePosition();
            eye = {e.x, e.y, e.z};
            frame = Frame(v.GetViewDirection(), v.GetViewUpDirection());
            local = Local(frame, v.GetProjectionDirection());
            focus = v.GetFocusDistance();
        };
        scene.flight.SetViewpointAt(&scene.viewer, 0.0);
        read(eye0, frame0, local0, focus0);
        scene.flight.SetViewpointAt(&scene.viewer, 1.0);
        read(eye1, frame1, local1, focus1);
        if (glm::dot(frame0, frame1) < 0.0f) frame1 = -frame1;
    }

    struct Sample {
        glm::vec3 eye, view, up, projection;
        float focus;
    };
    Sample At(float t) const {
        const float s = t * t * (3.0f - 2.0f * t);
        const glm::quat q = glm::slerp(frame0, frame1, s);
        return {glm::mix(eye0, eye1, s), q * glm::vec3(0, 0, -1), q * glm::vec3(0, 1, 0),
                q * glm::slerp(local0, local1, s), focus0 * std::pow(focus1 / focus0, s)};
    }
};

void Frame_Glm(benchmark::State& state) {
    FlightScene scene;
    if (!scene.ready) {
        state.SkipWithError("the flight did not begin");
        return;
    }
    const GlmFlight flight(scene);
    std::size_t n = 0;
    for (auto _ : state) {
        const GlmFlight::Sample frame = flight.At(kT[n]);
        benchmark::DoNotOptimize(frame);
        n = NextInput(n);
    }
}

void Frame_GlmThroughSetters(benchmark::State& state) {
    FlightScene scene;
    if (!scene.ready) {
        state.SkipWithError("the flight did not begin");
        return;
    }
    const GlmFlight flight(scene);
    VOK3DViewpoint& v = scene.viewer.GetMain3DViewpoint();
    std::size_t n = 0;
    for (auto _ : state) {
        const GlmFlight::Sample f = flight.At(kT[n]);
        v.SetEyeAndDirections({f.eye.x, f.eye.y, f.eye.z}, {f.view.x, f.view.y, f.view.z},
                              {f.up.x, f.up.y, f.up.z});
        v.SetProjectionDirectionAs({f.projection.x, f.projection.y, f.projection.z});
        v.SetFocusDistance(f.focus);
        n = NextInput(n);
        benchmark::ClobberMemory();
    }
}

const bool registered = [] {
    const std::string ours = "Flight frame/VOKImmersiveSnapFlight SetViewpointAt";
    const std::string floor = "Flight frame/glm lerp and slerp";
    const std::string setters = "Flight frame/glm lerp and slerp through the viewpoint setters";
    Register(ours, Frame_VOK);
    Register(floor, Frame_Glm);
    Register(setters, Frame_GlmThroughSetters);
    RatioReporter::AddRatio("Flight frame", ours, floor, 0);
    RatioReporter::AddRatio("Flight frame", ours, setters, 0);
    return true;
}();
}  // namespace
