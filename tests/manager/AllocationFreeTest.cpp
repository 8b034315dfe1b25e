// Capture, restore and the heading-pitch-roll conversion make no heap allocation, tracked or
// not, under every restore filter.
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKSettingRepository.h"
#include "VOKViewerTracking.h"

namespace {
// The parameter chooses where the head matrix comes from. True means normal mode with tracking
// attached to the viewer; false means ODT mode with its tracking off, where the services hold the
// matrix and scale. The skip in SetUp leaves manager null, and the test body does not run then.
class AllocationFree : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!AllocationsVisibleInLibraries())
            GTEST_SKIP() << "allocations inside the DLLs are not seen from the program";
        // The manager is built without reading any settings: nothing here needs them.
        VOKSettingRepository::SetUnavailable(1);
        manager = VOKImmersiveSnapManager::GetInstance();
        // The switch is static and would stay on for later tests, so it is turned back before the
        // assertion below can leave SetUp.
        VOKSettingRepository::SetUnavailable(0);
        ASSERT_NE(manager, nullptr);
        const VOK4x4Matrix head({0.98f, 0, -0.2f}, {0, 1, 0}, {0.2f, 0, 0.98f}, {0.3f, 1.6f, 2});
        VOKTrackingServices& services = manager->GetTrackingServices();
        if (tracked()) {
            services.SetOdtMode(0);
            tracking.SetHeadMatrixInModel(head, 1.0f);
            viewer.SetViewpointTracking(&tracking);
        } else {
            services.SetOdtMode(1);
            services.SetTrackingInOdtMode(0);
            services.SetHeadMatrixInModel(head);
            services.SetHeadMatrixInModelScale(2.0f);
        }
        VOK3DViewpoint& viewpoint = viewer.GetMain3DViewpoint();
        viewpoint.SetEyeAndDirections({0.3f, 1.6f, 2.1f}, {0.1f, -0.2f, -1}, {0, 1, 0});
        viewpoint.SetFocusDistance(2.5f);
        // A projection that differs from the view makes the capture find the screen centre off the
        // view axis.
        if (tracked()) viewpoint.SetProjectionDirectionAs({0.15f, -0.18f, -1});
    }
    void TearDown() override {
        // TearDown runs even after a skip in SetUp, hence the null check. The manager is not the
        // fixture's own, so ODT mode would otherwise stay on after the test.
        if (manager) manager->GetTrackingServices().SetOdtMode(0);
    }
    bool tracked() const { return GetParam(); }

    VOKImmersiveSnapManager* manager = nullptr;
    VOK3DViewer viewer;
    VOKViewerTracking tracking;
};

TEST_P(AllocationFree, CaptureAndRestoreUnderEveryFilter) {
    VOKImmersiveSnap snap;
    VOKImmersiveScreenInModelRestoreFilter screen;
    VOKImmersiveViewpointRestoreFilter viewpoint;
    VOKImmersivePointOfInterestRestoreFilter pointOfInterest;
    VOKImmersiveRestoreFilter* filters[] = {&screen, &viewpoint, &pointOfInterest};
    // Taken after the snap and filters are built, so their construction does not count. Anything
    // set up lazily in the first pass does, and so would an allocation by a passing assertion.
    const long before = AllocationCount();
    for (int pass = 0; pass < 10; ++pass) {
        ASSERT_EQ(manager->CaptureImmersiveSnap(snap, &viewer), S_OK);
        for (VOKImmersiveRestoreFilter* filter : filters)
            ASSERT_EQ(manager->RestoreImmersiveSnap(&snap, filter, &viewer), S_OK);
    }
    EXPECT_EQ(AllocationCount() - before, 0);
}

TEST_P(AllocationFree, HeadingPitchRollBothWays) {
    VOKMathDirectionf d1, d2, d3;
    float h = 0, p = 0, r = 0;
    const long before = AllocationCount();
    for (int pass = 0; pass < 10; ++pass) {
        // The angles grow with the pass, from all zero in the first to 2.7, -0.9 and 1.8 in the
        // last, so the conversion is not measured on one input alone.
        manager->FillHPR(0.3f * pass, -0.1f * pass, 0.2f * pass, d1, d2, d3);
        manager->ExtractHPR(d1, d2, d3, h, p, r);
    }
    EXPECT_EQ(AllocationCount() - before, 0);
}

INSTANTIATE_TEST_SUITE_P(TrackedOrNot, AllocationFree, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Gives the two runs readable names in place of the indices 0 and 1.
                             return info.param ? "Tracked" : "NotTracked";
                         });
}  // namespace
