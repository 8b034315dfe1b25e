// An exception thrown by the host inside a call into the library (a viewpoint getter, say)
// reaches the caller's catch as it was thrown, also across the Windows DLLs, and a restore it
// interrupts has set nothing yet.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKManagerFixture.h"
#include "VOKTrackedScene.h"

using voktest::Same;
using voktest::TrackedScene;
using voktest::Tracking;

namespace {
// Thrown by the viewpoint below; the caller tells it from any other exception by its type.
struct HostFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A recording viewpoint whose getter named `failing` throws HostFault.
class ThrowingViewpoint : public voktest::RecordingViewpoint {
public:
    // While this holds a getter's name, each call of that getter throws, the test's own calls
    // included, so it has to be cleared before the viewpoint is read.
    std::string failing;

    const VOKMathPointf& GetEyePosition() override {
        // This text must equal the name the recording puts into calls, since the tests take names
        // from there and store them in failing. With a different spelling the getter would never
        // throw and ReachesTheCaller would return false.
        Throw("GetEyePosition");
        return RecordingViewpoint::GetEyePosition();
    }
    const VOKMathDirectionf& GetViewDirection() override {
        Throw("GetViewDirection");
        return RecordingViewpoint::GetViewDirection();
    }
    const VOKMathDirectionf& GetViewUpDirection() override {
        Throw("GetViewUpDirection");
        return RecordingViewpoint::GetViewUpDirection();
    }
    float GetFocusDistance() override {
        Throw("GetFocusDistance");
        return RecordingViewpoint::GetFocusDistance();
    }
    const VOKMathDirectionf& GetProjectionDirection() override {
        Throw("GetProjectionDirection");
        return RecordingViewpoint::GetProjectionDirection();
    }
    const VOKMathDirectionf& GetViewRightDirection() override {
        Throw("GetViewRightDirection");
        return RecordingViewpoint::GetViewRightDirection();
    }
    const VOK4x4Matrix& GetModelToViewMatrix() override {
        Throw("GetModelToViewMatrix");
        return RecordingViewpoint::GetModelToViewMatrix();
    }

private:
    void Throw(const char* getter) {
        if (failing == getter) throw HostFault(getter);
    }
};

bool IsGetter(const std::string& call) {
    // Searching from position 0 only makes this a prefix test: "GetFocusDistance" gives 0,
    // "SetFocusDistance" gives npos.
    return call.rfind("Get", 0) == 0;
}

// A tracked scene whose main viewpoint can throw.
struct ThrowingScene {
    TrackedScene scene;
    ThrowingViewpoint viewpoint;

    explicit ThrowingScene(VOKTrackingServices& services)
        : scene(services, Tracking::ViewerTracked) {
        // Assigning through the base class copies only the view data of the scene's own viewpoint;
        // calls and failing stay as they are. The viewer is switched over afterwards, so it starts
        // with the same view.
        static_cast<VOK3DViewpoint&>(viewpoint) = scene.viewpoint;
        scene.viewer.SetMain3DViewpoint(&viewpoint);
    }
    // The getters the operation calls when none throws.
    template <typename Operation>
    std::vector<std::string> GettersOf(Operation operation) {
        // Starts from an empty list, so that only this operation's calls are returned. A getter
        // called twice is listed twice.
        viewpoint.calls.clear();
        EXPECT_EQ(operation(), S_OK);
        std::vector<std::string> getters;
        for (const std::string& call : viewpoint.calls)
            if (IsGetter(call)) getters.push_back(call);
        return getters;
    }
};

// Runs the operation with `getter` throwing: true when HostFault, naming it, reached this catch.
template <typename Operation>
bool ReachesTheCaller(ThrowingViewpoint& viewpoint, const std::string& getter,
                      Operation operation) {
    viewpoint.failing = getter;
    bool caught = false;
    try {
        operation();
    } catch (const HostFault& fault) {
        // Only a HostFault carrying this getter's name counts. A normal return leaves caught
        // false, and an exception of another type goes on to the test.
        caught = getter == fault.what();
    }
    viewpoint.failing.clear();
    return caught;
}
}  // namespace

using HostExceptionTest = voktest::ManagerFixture;

TEST_F(HostExceptionTest, AGetterThrowingDuringCaptureReachesTheCaller) {
    ThrowingScene s(Manager().GetTrackingServices());
    VOKImmersiveSnap snap;
    auto capture = [&] { return Manager().CaptureImmersiveSnap(snap, &s.scene.viewer); };
    const std::vector<std::string> getters = s.GettersOf(capture);
    // An empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(getters.empty());
    for (const std::string& getter : getters)
        EXPECT_TRUE(ReachesTheCaller(s.viewpoint, getter, capture)) << getter;
    EXPECT_EQ(capture(), S_OK);  // the manager goes on working
}

TEST_F(HostExceptionTest, AGetterThrowingDuringRestoreReachesTheCallerBeforeAnythingIsSet) {
    VOKImmersiveScreenInModelRestoreFilter screen;
    VOKImmersiveViewpointRestoreFilter viewpoint;
    VOKImmersivePointOfInterestRestoreFilter pointOfInterest;
    VOKImmersiveRestoreFilter* filters[] = {&screen, &viewpoint, &pointOfInterest};
    for (VOKImmersiveRestoreFilter* filter : filters) {
        SCOPED_TRACE(filter->GetType());
        ThrowingScene s(Manager().GetTrackingServices());
        VOKImmersiveSnap snap;
        ASSERT_EQ(Manager().CaptureImmersiveSnap(snap, &s.scene.viewer), S_OK);
        s.viewpoint.SetEyeAndDirections({4, -1, 2}, {1, 0, 0}, {0, 0, 1});  // moved on since
        // The copy is a plain VOK3DViewpoint, so its getters neither record nor throw.
        VOK3DViewpoint before = s.viewpoint;
        auto restore = [&] {
            return Manager().RestoreImmersiveSnap(&snap, filter, &s.scene.viewer);
        };
        // This runs a complete restore and so moves the viewpoint to the snap; the loop has to put
        // the earlier view back before each attempt.
        const std::vector<std::string> getters = s.GettersOf(restore);
        ASSERT_FALSE(getters.empty());
        for (const std::string& getter : getters) {
            // Only the base part is put back. The view now differs from the snap again, so a value
            // set before the throw can show up in the comparisons below.
            static_cast<VOK3DViewpoint&>(s.viewpoint) = before;
            EXPECT_TRUE(ReachesTheCaller(s.viewpoint, getter, restore)) << getter;
            // The getters are virtual, so these reads still go through the throwing viewpoint;
            // they work because ReachesTheCaller has cleared failing.
            VOK3DViewpoint& now = s.viewpoint;
            EXPECT_TRUE(Same(now.GetEyePosition(), before.GetEyePosition())) << getter;
            EXPECT_TRUE(Same(now.GetViewDirection(), before.GetViewDirection())) << getter;
            EXPECT_TRUE(Same(now.GetViewUpDirection(), before.GetViewUpDirection())) << getter;
            EXPECT_TRUE(Same(now.GetProjectionDirection(), before.GetProjectionDirection()))
                << getter;
            EXPECT_EQ(now.GetFocusDistance(), before.GetFocusDistance()) << getter;
        }
        EXPECT_EQ(restore(), S_OK);
    }
}
