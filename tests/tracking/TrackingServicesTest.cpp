/*
 * Exercises the two sources of tracking answers in VOKTrackingServices. With Odt mode 0, the
 * tracked flag and the head matrix come from the tracking object attached to the viewer passed in;
 * with a nonzero mode they come from values stored in the service, and the viewer may be null. The
 * stored values survive a switch of mode and are carried along by copying, but the tracked flag
 * can be set only while the mode is nonzero, so SetOdtMode has to come first.
 */
#include <gmock/gmock.h>

#include "VOK3DViewer.h"
#include "VOKMatchers.h"
#include "VOKTrackingServices.h"
#include "VOKViewerTracking.h"

using voktest::IsSameVector;

namespace {
VOKMathVectorf TranslationOf(const VOK4x4Matrix& m) {
    VOKMathVectorf t;
    m.GetTranslation(t);
    return t;
}
}  // namespace

TEST(TrackingServicesTest, NormalModeAsksTheViewer) {
    VOKTrackingServices services;
    EXPECT_EQ(services.GetOdtMode(), 0);
    EXPECT_EQ(services.IsViewpointTracking(nullptr), 0);

    VOK3DViewer viewer;
    VOK4x4Matrix head;
    float scale = 3;
    EXPECT_EQ(services.IsViewpointTracking(&viewer), 0);
    EXPECT_NE(services.GetHeadMatrixInModel(&viewer, head, scale), S_OK);

    VOKViewerTracking tracking;
    tracking.SetHeadMatrixInModel(VOK4x4Matrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {4, 5, 6}), 0.5f);
    viewer.SetViewpointTracking(&tracking);
    EXPECT_EQ(services.IsViewpointTracking(&viewer), 1);
    EXPECT_EQ(services.GetHeadMatrixInModel(&viewer, head, scale), S_OK);
    EXPECT_THAT(TranslationOf(head), IsSameVector(VOKMathVectorf(4, 5, 6)));
    EXPECT_EQ(scale, 0.5f);
    // The status set on the tracking object is handed back as the result, so having one attached
    // does not guarantee a head matrix.
    tracking.SetHeadStatus(E_FAIL);
    EXPECT_EQ(services.GetHeadMatrixInModel(&viewer, head, scale), E_FAIL);
}

TEST(TrackingServicesTest, OdtModeAnswersFromStoredStateOnly) {
    VOKTrackingServices services;
    services.SetTrackingInOdtMode(1);  // ignored: Odt mode is off
    services.SetOdtMode(1);
    EXPECT_EQ(services.IsViewpointTracking(nullptr), 0);
    services.SetTrackingInOdtMode(1);
    EXPECT_EQ(services.IsViewpointTracking(nullptr), 1);
    // Values other than 0 and 1 are kept as given: 5 and 7 come back as 5 and 7, not reduced to 1.
    services.SetOdtMode(5);
    services.SetTrackingInOdtMode(7);
    EXPECT_EQ(services.GetOdtMode(), 5);
    EXPECT_EQ(services.IsViewpointTracking(nullptr), 7);

    // The new scale is 1 until set; the viewer is never consulted, even when tracked.
    VOK4x4Matrix head;
    float scale = 0;
    EXPECT_EQ(services.GetHeadMatrixInModel(nullptr, head, scale), S_OK);
    EXPECT_EQ(scale, 1.0f);
    VOK3DViewer untracked;
    services.SetTrackingInOdtMode(0);
    VOKViewerTracking tracking;
    untracked.SetViewpointTracking(&tracking);
    EXPECT_EQ(services.IsViewpointTracking(&untracked), 0);

    services.SetHeadMatrixInModel({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 2, 3});
    // Replaces just the translation: (1, 2, 3) becomes (7, 8, 9) while the three axes set above
    // stay.
    services.SetHeadMatrixInModelTranslation({7, 8, 9});
    services.SetHeadMatrixInModelScale(4);
    EXPECT_EQ(services.GetHeadMatrixInModel(nullptr, head, scale), S_OK);
    VOKMathDirectionf i, j, k;
    VOKMathPointf p;
    head.GetComponents(i, j, k, p);
    EXPECT_THAT(i, IsSameVector(VOKMathVectorf(0, 1, 0)));
    EXPECT_THAT(j, IsSameVector(VOKMathVectorf(-1, 0, 0)));
    EXPECT_THAT(k, IsSameVector(VOKMathVectorf(0, 0, 1)));
    EXPECT_THAT(p, IsSameVector(VOKMathVectorf(7, 8, 9)));
    EXPECT_EQ(scale, 4.0f);
}

TEST(TrackingServicesTest, ModeSwitchAndCopiesKeepTheStoredState) {
    VOKTrackingServices services(1);
    services.SetTrackingInOdtMode(3);
    services.SetHeadMatrixInModel(VOK4x4Matrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}));
    services.SetHeadMatrixInModelScale(2);
    services.SetOdtMode(0);
    // The flag 3 stays readable through its own getter with the mode off, and counts again once
    // the mode returns to 1.
    EXPECT_EQ(services.GetTrackingInOdtMode(), 3);
    services.SetOdtMode(1);

    VOKTrackingServices copy(services);
    VOKTrackingServices assigned;
    assigned = services;
    for (VOKTrackingServices* s : {&services, &copy, &assigned}) {
        VOK4x4Matrix head;
        float scale = 0;
        EXPECT_EQ(s->IsViewpointTracking(nullptr), 3);
        EXPECT_EQ(s->GetHeadMatrixInModel(nullptr, head, scale), S_OK);
        EXPECT_THAT(TranslationOf(head), IsSameVector(VOKMathVectorf(5, 5, 5)));
        EXPECT_EQ(scale, 2.0f);
    }
}
