// The C interface's contract: bad arguments are refused before anything changes, stored snaps go
// through plain records and caller buffers, tracking state is reached through the manager handle,
// and nothing thrown inside crosses the boundary.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "VOKCHostViewer.h"
#include "VOKImmersiveCameraBaseC.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKManagerFixture.h"

namespace voktest {
namespace {

// Each test starts with a new manager, held both as the C handle under test and as the fixture's
// manager_, so that what the C interface did can be checked through the C++ one.
class CInterfaceTest : public ManagerFixture {
protected:
    // Names the same object as manager_. A test that destroys the manager must clear manager_ and,
    // if it goes on, fetch the handle again, since the old one is refused from then on.
    VOKCManager* handle = nullptr;
    CHostViewer host;

    // The base set-up comes first because a new manager scans the stored snaps when it is made. If
    // an ASSERT fails here, GoogleTest does not run the test body, so the tests may rely on
    // handle.
    void SetUp() override {
        ManagerFixture::SetUp();
        ASSERT_EQ(VOKC_GetInstance(&handle), VOKC_S_OK);
        manager_ = reinterpret_cast<VOKImmersiveSnapManager*>(handle);  // destroyed by the fixture
    }

    // A snap worth storing: every field distinct, orientations orthonormal.
    static VOKCSnap SampleSnap() {
        // The record starts with indeterminate contents, so a field added to VOKCSnap needs a
        // value here as well before SameBytes can compare it.
        VOKCSnap s;
        // The positions and the scale are binary fractions that a float holds exactly, which lets
        // the tests compare them with EXPECT_EQ after they have been stored and loaded.
        s.userPositionInModel = {0.25f, 1.5f, -2.0f};
        s.userOrientationInModel[0] = {0, 1, 0};
        s.userOrientationInModel[1] = {-1, 0, 0};
        // The first two axes have the cross product (0, 0, 1) and this is its opposite, so the
        // frame is left-handed. It must come back from storage as it is, not turned into a
        // right-handed one.
        s.userOrientationInModel[2] = {0, 0, -1};
        s.screenPositionInModel = {3.0f, -0.5f, 7.25f};
        s.screenInModelOrientation[0] = {1, 0, 0};
        s.screenInModelOrientation[1] = {0, 0, 1};
        s.screenInModelOrientation[2] = {0, 1, 0};
        s.scaleFromVirtualToReal = 0.125f;
        return s;
    }
    // Comparing bytes is stricter than comparing numbers: 0 and -0 differ, and a NaN equals its
    // own copy. It suits a record made of floats alone, which has no padding between them.
    static bool SameBytes(const VOKCSnap& a, const VOKCSnap& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
};

// Every entry refuses a null handle, a null pointer it needs, or a value out of range, with
// E_INVALIDARG, and leaves what it was given as it was.
TEST_F(CInterfaceTest, BadArgumentsAreRefusedAndChangeNothing) {
    // Live, so that in the rows that pass it the refusal comes from the one bad argument.
    CViewerHandle viewer(host);
    VOKCSnap snap = SampleSnap();
    const VOKCSnap before = snap;
    // This value and those in scale and text are marks that no refused call may overwrite. The
    // loop looks for them after each row.
    VOKCInt32 out = 77;
    VOKCHeadPose pose = {};
    float scale = 9;
    char text[8] = "keep";
    const VOKCVector3 t = {1, 2, 3};
    // Each row spoils one argument and keeps the others usable. The lambdas capture by reference,
    // so they work on the very variables the loop checks. Out of range means just past the ends:
    // indexes 0 and 11 around 1 to 10, filter types -1 and 3 around 0 to 2.
    const struct {
        const char* what;
        std::function<VOKCStatus()> call;
    } calls[] = {
        {"GetInstance null", [] { return VOKC_GetInstance(nullptr); }},
        {"DestroyInstance null", [] { return VOKC_DestroyInstance(nullptr); }},
        {"CreateViewer null table",
         [] {
             VOKCViewer* v = nullptr;
             return VOKC_CreateViewer(nullptr, &v);
         }},
        {"CreateViewer null out",
         [&] {
             // A complete table, so only the missing place for the handle can be refused.
             const VOKCViewerCallbacks c = host.Callbacks();
             return VOKC_CreateViewer(&c, nullptr);
         }},
        {"InitSnap null", [] { return VOKC_InitSnap(nullptr); }},
        {"Capture null manager",
         [&] { return VOKC_CaptureImmersiveSnap(nullptr, &snap, viewer.get()); }},
        {"Capture null snap",
         [&] { return VOKC_CaptureImmersiveSnap(handle, nullptr, viewer.get()); }},
        {"Capture null viewer", [&] { return VOKC_CaptureImmersiveSnap(handle, &snap, nullptr); }},
        {"Restore null manager",
         [&] { return VOKC_RestoreImmersiveSnap(nullptr, &snap, 0, viewer.get()); }},
        {"Restore null snap",
         [&] { return VOKC_RestoreImmersiveSnap(handle, nullptr, 0, viewer.get()); }},
        {"Restore filter 3",
         [&] { return VOKC_RestoreImmersiveSnap(handle, &snap, 3, viewer.get()); }},
        {"Restore filter -1",
         [&] { return VOKC_RestoreImmersiveSnap(handle, &snap, -1, viewer.get()); }},
        {"Restore null viewer",
         [&] { return VOKC_RestoreImmersiveSnap(handle, &snap, 0, nullptr); }},
        {"IsSnapAtIndex null", [] { return VOKC_IsSnapAtIndex(nullptr, 1); }},
        {"IsSnapAtIndex 0", [&] { return VOKC_IsSnapAtIndex(handle, 0); }},
        {"IsSnapAtIndex 11", [&] { return VOKC_IsSnapAtIndex(handle, 11); }},
        {"Save null manager",
         [&] { return VOKC_SetSettingsImmersiveSnap(nullptr, 1, &snap, 0, "n", ""); }},
        {"Save index 0",
         [&] { return VOKC_SetSettingsImmersiveSnap(handle, 0, &snap, 0, "n", ""); }},
        {"Save index 11",
         [&] { return VOKC_SetSettingsImmersiveSnap(handle, 11, &snap, 0, "n", ""); }},
        {"Save null snap",
         [&] { return VOKC_SetSettingsImmersiveSnap(handle, 1, nullptr, 0, "n", ""); }},
        {"Save filter 3",
         [&] { return VOKC_SetSettingsImmersiveSnap(handle, 1, &snap, 3, "n", ""); }},
        {"Save null name",
         [&] { return VOKC_SetSettingsImmersiveSnap(handle, 1, &snap, 0, nullptr, ""); }},
        {"Save null comment",
         [&] { return VOKC_SetSettingsImmersiveSnap(handle, 1, &snap, 0, "n", nullptr); }},
        {"Load null manager",
         [&] {
             // Nothing is stored at index 1, and a load that got as far as looking there would
             // return E_FAIL and empty the texts. E_INVALIDARG with "keep" still in the buffer
             // shows that the arguments are checked before the lookup.
             return VOKC_GetSettingsImmersiveSnap(nullptr, 1, &snap, &out, text, 8, &out, text, 8,
                                                  &out);
         }},
        {"Load null snap",
         [&] {
             return VOKC_GetSettingsImmersiveSnap(handle, 1, nullptr, &out, text, 8, &out, text, 8,
                                                  &out);
         }},
        {"Load null filter",
         [&] {
             return VOKC_GetSettingsImmersiveSnap(handle, 1, &snap, nullptr, text, 8, &out, text, 8,
                                                  &out);
         }},
        {"Load index 0",
         [&] {
             return VOKC_GetSettingsImmersiveSnap(handle, 0, &snap, &out, text, 8, &out, text, 8,
                                                  &out);
         }},
        {"Load index 11",
         [&] {
             return VOKC_GetSettingsImmersiveSnap(handle, 11, &snap, &out, text, 8, &out, text, 8,
                                                  &out);
         }},
        {"Load negative name size",
         [&] {
             // The buffer itself is valid; a negative size alone is enough to refuse the load. The
             // next row does the same for the comment.
             return VOKC_GetSettingsImmersiveSnap(handle, 1, &snap, &out, text, -1, &out, text, 8,
                                                  &out);
         }},
        {"Load negative comment size",
         [&] {
             return VOKC_GetSettingsImmersiveSnap(handle, 1, &snap, &out, text, 8, &out, text, -1,
                                                  &out);
         }},
        {"Remove null", [] { return VOKC_RemoveSettingsImmersiveSnap(nullptr, 1); }},
        {"Remove 0", [&] { return VOKC_RemoveSettingsImmersiveSnap(handle, 0); }},
        {"Remove 11", [&] { return VOKC_RemoveSettingsImmersiveSnap(handle, 11); }},
        {"SetLast null", [] { return VOKC_SetSettingsLastImmersiveSnapId(nullptr, 1); }},
        {"SetLast -1", [&] { return VOKC_SetSettingsLastImmersiveSnapId(handle, -1); }},
        {"GetLast null manager",
         [&] { return VOKC_GetSettingsLastImmersiveSnapId(nullptr, &out); }},
        {"GetLast null out", [&] { return VOKC_GetSettingsLastImmersiveSnapId(handle, nullptr); }},
        {"SetOdtMode null", [] { return VOKC_SetOdtMode(nullptr, 1); }},
        {"GetOdtMode null manager", [&] { return VOKC_GetOdtMode(nullptr, &out); }},
        {"GetOdtMode null out", [&] { return VOKC_GetOdtMode(handle, nullptr); }},
        {"SetTracking null", [] { return VOKC_SetTrackingInOdtMode(nullptr, 1); }},
        {"GetTracking null manager", [&] { return VOKC_GetTrackingInOdtMode(nullptr, &out); }},
        {"GetTracking null out", [&] { return VOKC_GetTrackingInOdtMode(handle, nullptr); }},
        {"SetHead null manager", [&] { return VOKC_SetHeadMatrixInModel(nullptr, &pose); }},
        {"SetHead null pose", [&] { return VOKC_SetHeadMatrixInModel(handle, nullptr); }},
        {"SetScale null", [] { return VOKC_SetHeadMatrixInModelScale(nullptr, 2); }},
        {"SetTranslation null manager",
         [&] { return VOKC_SetHeadMatrixInModelTranslation(nullptr, &t); }},
        {"SetTranslation null vector",
         [&] { return VOKC_SetHeadMatrixInModelTranslation(handle, nullptr); }},
        {"GetHead null manager",
         [&] { return VOKC_GetHeadMatrixInModel(nullptr, nullptr, &pose, &scale); }},
        {"GetHead null pose",
         [&] { return VOKC_GetHeadMatrixInModel(handle, nullptr, nullptr, &scale); }},
        {"GetHead null scale",
         [&] { return VOKC_GetHeadMatrixInModel(handle, nullptr, &pose, nullptr); }},
        {"IsTracking null manager",
         [&] { return VOKC_IsViewpointTracking(nullptr, nullptr, &out); }},
        {"IsTracking null out", [&] { return VOKC_IsViewpointTracking(handle, nullptr, nullptr); }},
    };
    // Taken from the C++ interface, so the mode is read without going through the entries under
    // test.
    VOKTrackingServices& services = Manager().GetTrackingServices();
    for (const auto& c : calls) {
        host.viewpoint.calls.clear();
        EXPECT_EQ(c.call(), VOKC_E_INVALIDARG) << c.what;
        EXPECT_TRUE(SameBytes(snap, before)) << c.what;
        EXPECT_EQ(out, 77) << c.what;
        EXPECT_STREQ(text, "keep") << c.what;
        EXPECT_EQ(scale, 9) << c.what;
        EXPECT_TRUE(host.viewpoint.calls.empty()) << c.what;
        EXPECT_EQ(host.trackingQueries, 0) << c.what;
        // The mode starts at 0 and the "SetOdtMode null" row asks for 1, so a mode still at 0
        // shows that a null handle does not fall back on the live manager.
        EXPECT_EQ(services.GetOdtMode(), 0) << c.what;
    }
    // Covers the full range of slots, since a refused save could also have landed at an index
    // other than the one it was given.
    for (int index = 1; index <= 10; ++index)
        EXPECT_EQ(VOKC_IsSnapAtIndex(handle, index), VOKC_E_FAIL);
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "nothing was written";
}

// A snap holding a value that is not finite is refused, and the host's viewpoint is not called.
TEST_F(CInterfaceTest, ASnapThatIsNotFiniteIsNotRestored) {
    ASSERT_EQ(VOKC_SetOdtMode(handle, 1), VOKC_S_OK);
    CViewerHandle viewer(host);
    const VOKCSnap sample = SampleSnap();
    // The unchanged sample is restored first. Each record below differs from it in a single value,
    // so that value must be what gets it refused.
    ASSERT_EQ(VOKC_RestoreImmersiveSnap(handle, &sample, VOKC_VIEWPOINT_FILTER, viewer.get()),
              VOKC_S_OK);
    VOKCSnap nan = sample, infinite = sample;
    // One bad record has a NaN inside a vector, the other an infinity in the scale. A test such as
    // x != x would find the first but not the second.
    nan.screenPositionInModel.y = std::numeric_limits<float>::quiet_NaN();
    infinite.scaleFromVirtualToReal = -std::numeric_limits<float>::infinity();
    for (const VOKCSnap* odd : {&nan, &infinite}) {
        // The successful restore, and then the pass before, may have left records behind; without
        // this the checks below would see them.
        host.viewpoint.calls.clear();
        host.trackingQueries = 0;
        EXPECT_EQ(VOKC_RestoreImmersiveSnap(handle, odd, VOKC_SCREEN_IN_MODEL_FILTER, viewer.get()),
                  VOKC_E_INVALIDARG);
        // Refused before any callback: neither the viewpoint nor the tracking answer is asked.
        EXPECT_TRUE(host.viewpoint.calls.empty());
        EXPECT_EQ(host.trackingQueries, 0);
        char problem[128] = "";
        ASSERT_EQ(VOKC_GetLastProblem(problem, sizeof problem, nullptr), VOKC_S_OK);
        // Compares the whole text and not a fragment, so a change to the wording has to be made
        // here too.
        EXPECT_STREQ(problem, "the snap holds a value that is not finite");
    }
}

// Checks that the handle stands for one manager per process, and that a snap outlives the manager
// that saved it.
TEST_F(CInterfaceTest, ManagerHandleIsTheSingleton) {
    VOKCManager* again = nullptr;
    ASSERT_EQ(VOKC_GetInstance(&again), VOKC_S_OK);
    EXPECT_EQ(again, handle);
    // The index checks in these tests build on this number: 10 is the last slot, and 11 is
    // refused.
    EXPECT_EQ(VOKC_GetMaxSnapInSettings(), 10);
    VOKCSnap snap = SampleSnap();
    ASSERT_EQ(VOKC_SetSettingsImmersiveSnap(handle, 2, &snap, 1, "two", ""), VOKC_S_OK);
    // Destroyed and made again, as a new process would: the new manager scans what was saved.
    ASSERT_EQ(VOKC_DestroyInstance(handle), VOKC_S_OK);
    // Cleared before the next ASSERT can end the test, or the fixture would be left with a manager
    // that no longer exists.
    manager_ = nullptr;
    // Closes what the repository has open before the new manager is made, so that its scan has to
    // find the snap in the stored file.
    VOKSettingRepository::CloseAll();
    ASSERT_EQ(VOKC_GetInstance(&handle), VOKC_S_OK);
    manager_ = reinterpret_cast<VOKImmersiveSnapManager*>(handle);
    EXPECT_EQ(VOKC_IsSnapAtIndex(handle, 2), VOKC_S_OK);
    // Slot 3 was never saved, so the success for slot 2 is a real answer and not one given for
    // every index.
    EXPECT_EQ(VOKC_IsSnapAtIndex(handle, 3), VOKC_E_FAIL);
}

TEST_F(CInterfaceTest, NoMemoryForTheManagerIsOutOfMemory) {
    ASSERT_EQ(VOKC_DestroyInstance(handle), VOKC_S_OK);
    manager_ = nullptr;
    // Set only after the manager is gone. With a live one GetInstance would hand back the existing
    // object, and the failure would wait for some later allocation.
    VOKBaseUnknown::FailNextAllocations(1);
    // A pointer that is not null to begin with, so that the null afterwards shows the failed call
    // wrote it.
    VOKCManager* none = reinterpret_cast<VOKCManager*>(&host);
    EXPECT_EQ(VOKC_GetInstance(&none), VOKC_E_OUTOFMEMORY);
    EXPECT_EQ(none, nullptr);
    VOKBaseUnknown::FailNextAllocations(0);
    // The failed attempt must leave no half-made manager behind: the next request makes a working
    // one, which the fixture then destroys as usual.
    ASSERT_EQ(VOKC_GetInstance(&handle), VOKC_S_OK);
    manager_ = reinterpret_cast<VOKImmersiveSnapManager*>(handle);
}

// Takes the required callbacks away one at a time, then the optional ones together.
TEST_F(CInterfaceTest, ViewerNeedsEveryRequiredCallback) {
    using Field = void (*)(VOKCViewerCallbacks&);
    const Field clear[] = {
        [](VOKCViewerCallbacks& c) { c.getEyePosition = nullptr; },
        [](VOKCViewerCallbacks& c) { c.setEyePosition = nullptr; },
        [](VOKCViewerCallbacks& c) { c.getViewDirection = nullptr; },
        [](VOKCViewerCallbacks& c) { c.getViewUpDirection = nullptr; },
        [](VOKCViewerCallbacks& c) { c.setEyeAndDirections = nullptr; },
        [](VOKCViewerCallbacks& c) { c.getProjectionDirection = nullptr; },
        [](VOKCViewerCallbacks& c) { c.setProjectionDirectionAs = nullptr; },
        [](VOKCViewerCallbacks& c) { c.resetProjectionDirection = nullptr; },
        [](VOKCViewerCallbacks& c) { c.getFocusDistance = nullptr; },
        [](VOKCViewerCallbacks& c) { c.setFocusDistance = nullptr; },
    };
    for (Field f : clear) {
        // A new full table in each pass, so that exactly one callback is missing and an earlier
        // gap cannot cause the refusal.
        VOKCViewerCallbacks c = host.Callbacks();
        f(c);
        VOKCViewer* viewer = reinterpret_cast<VOKCViewer*>(&host);
        EXPECT_EQ(VOKC_CreateViewer(&c, &viewer), VOKC_E_INVALIDARG);
        EXPECT_EQ(viewer, nullptr);
    }
    // The optional ones may all be missing: never tracked, right from view x up.
    VOKCViewerCallbacks c = host.Callbacks();
    c.getViewRightDirection = nullptr;
    c.isViewpointTracking = nullptr;
    c.getTrackingHeadMatrixInModel = nullptr;
    VOKCViewer* viewer = nullptr;
    ASSERT_EQ(VOKC_CreateViewer(&c, &viewer), VOKC_S_OK);
    VOKCInt32 tracked = 5;
    // Odt mode is off here, so the viewer is the one to answer. With no callback to ask, the
    // answer is 0 with S_OK and not a failure; the 5 set before shows that it was written.
    EXPECT_EQ(VOKC_IsViewpointTracking(handle, viewer, &tracked), VOKC_S_OK);
    EXPECT_EQ(tracked, 0);
    EXPECT_EQ(VOKC_DestroyViewer(viewer), VOKC_S_OK);
    // Destroying a null viewer is a success that does nothing, whereas a null manager handle is
    // refused.
    EXPECT_EQ(VOKC_DestroyViewer(nullptr), VOKC_S_OK);
}

TEST_F(CInterfaceTest, InitSnapGivesTheRecordDefaults) {
    VOKCSnap snap;
    // Fills the record with a pattern first, so that a field which InitSnap does not write stands
    // out in the comparison.
    std::memset(&snap, 0x7f, sizeof snap);
    ASSERT_EQ(VOKC_InitSnap(&snap), VOKC_S_OK);
    // The expected bytes come from a C++ snap built with its own defaults, so the two interfaces
    // cannot drift apart unnoticed.
    EXPECT_TRUE(SameBytes(snap, SnapRecordOf(VOKImmersiveSnap())));
    // Two defaults are also given as numbers, because the comparison above would still pass if
    // both sides changed together.
    EXPECT_EQ(snap.userPositionInModel.x, 1.0f);
    EXPECT_EQ(snap.scaleFromVirtualToReal, 0.0f);
}

// Saving, loading and removing through the C interface store what the C++ interface stores and
// hand back the same snap, filter type, name and comment.
TEST_F(CInterfaceTest, SaveLoadRemoveThroughRecordsAndBuffers) {
    const VOKCSnap saved = SampleSnap();
    // In C++ a hex escape takes in every hex digit that follows it, so the character after \xa9
    // must not be one; here the t and the space end it.
    const char* name = "Salle \xc3\xa9t\xc3\xa9 4";  // UTF-8: 13 bytes
    ASSERT_EQ(VOKC_SetSettingsImmersiveSnap(handle, 4, &saved, VOKC_VIEWPOINT_FILTER, name,
                                            "by the window"),
              VOKC_S_OK);
    EXPECT_EQ(VOKC_IsSnapAtIndex(handle, 4), VOKC_S_OK);

    // A size query: no buffers, the sizes reported, the snap and type written.
    VOKCSnap loaded;
    VOKCInt32 type = -5, nameNeeded = 0, commentNeeded = 0;
    ASSERT_EQ(VOKC_GetSettingsImmersiveSnap(handle, 4, &loaded, &type, nullptr, 0, &nameNeeded,
                                            nullptr, 0, &commentNeeded),
              VOKC_S_OK);
    // Sizes count bytes and the closing null, not characters: the name has 11 characters in 13
    // bytes and needs 14. The 13 plain letters and spaces of the comment need 14 as well.
    EXPECT_EQ(nameNeeded, 14);
    EXPECT_EQ(commentNeeded, 14);
    EXPECT_EQ(type, VOKC_VIEWPOINT_FILTER);

    // A buffer one byte short: only the sizes are written.
    char nameBuffer[14] = "untouched", commentBuffer[14] = "untouched";
    VOKCSnap untouched;
    std::memset(&untouched, 0, sizeof untouched);
    type = -5;
    // The name gets 13 bytes where 14 are needed, while the comment has enough. One short buffer
    // holds back both texts, the snap and the type, so a caller never gets half a result.
    EXPECT_EQ(VOKC_GetSettingsImmersiveSnap(handle, 4, &untouched, &type, nameBuffer, 13,
                                            &nameNeeded, commentBuffer, 14, &commentNeeded),
              VOKC_E_NOT_SUFFICIENT_BUFFER);
    EXPECT_STREQ(nameBuffer, "untouched");
    EXPECT_STREQ(commentBuffer, "untouched");
    EXPECT_EQ(type, -5);
    EXPECT_EQ(untouched.userPositionInModel.x, 0.0f);

    // Exact sizes: everything, equal to what the C++ interface loads.
    ASSERT_EQ(VOKC_GetSettingsImmersiveSnap(handle, 4, &loaded, &type, nameBuffer, 14, nullptr,
                                            commentBuffer, 14, nullptr),
              VOKC_S_OK);
    EXPECT_STREQ(nameBuffer, name);
    EXPECT_STREQ(commentBuffer, "by the window");
    VOKImmersiveSnap* cppSnap = nullptr;
    VOKImmersiveRestoreFilter* cppFilter = nullptr;
    VOKString cppName, cppComment;
    // Reads the same slot through the C++ interface. The snap and filter it returns carry
    // references that the caller has to release.
    ASSERT_EQ(Manager().GetSettingsImmersiveSnap(4, &cppSnap, &cppFilter, cppName, cppComment),
              S_OK);
    EXPECT_TRUE(SameBytes(loaded, SnapRecordOf(*cppSnap)));
    // Must be read before the releases below, which may end the filter's life.
    EXPECT_EQ(type, cppFilter->GetType());
    cppSnap->Release();
    cppFilter->Release();
    EXPECT_EQ(loaded.userPositionInModel.z, saved.userPositionInModel.z);
    EXPECT_EQ(loaded.screenPositionInModel.y, saved.screenPositionInModel.y);
    EXPECT_EQ(loaded.scaleFromVirtualToReal, saved.scaleFromVirtualToReal);
    for (int n = 0; n < 3; ++n) {
        // Directions are compared within a tolerance, unlike the positions and the scale above,
        // which must match exactly.
        EXPECT_TRUE(Near(loaded.userOrientationInModel[n], saved.userOrientationInModel[n]));
        EXPECT_TRUE(Near(loaded.screenInModelOrientation[n], saved.screenInModelOrientation[n]));
    }

    // Removed: not there any more, the load fails with empty texts and leaves snap and type.
    ASSERT_EQ(VOKC_RemoveSettingsImmersiveSnap(handle, 4), VOKC_S_OK);
    EXPECT_EQ(VOKC_IsSnapAtIndex(handle, 4), VOKC_E_FAIL);
    // Snap and type get known contents again, since the load above may have left its values in
    // type and the next checks must tell an untouched output from a written one.
    std::memset(&untouched, 0, sizeof untouched);
    type = -5;
    EXPECT_EQ(VOKC_GetSettingsImmersiveSnap(handle, 4, &untouched, &type, nameBuffer, 14,
                                            &nameNeeded, commentBuffer, 14, &commentNeeded),
              VOKC_E_FAIL);
    // The buffers still held the name and comment of the earlier load. Emptying them keeps a
    // caller that overlooks the status from taking old texts for the slot's.
    EXPECT_STREQ(nameBuffer, "");
    EXPECT_STREQ(commentBuffer, "");
    // An empty text still needs one byte for its closing null.
    EXPECT_EQ(nameNeeded, 1);
    EXPECT_EQ(type, -5);
    EXPECT_EQ(untouched.userPositionInModel.x, 0.0f);
}

// Separates refused content from bad arguments: a null name gives E_INVALIDARG, while an empty
// name or invalid text gives E_FAIL.
TEST_F(CInterfaceTest, SaveRefusalsAreTheLibrarys) {
    const VOKCSnap snap = SampleSnap();
    EXPECT_EQ(VOKC_SetSettingsImmersiveSnap(handle, 3, &snap, 0, "", "c"), VOKC_E_FAIL);
    // The byte 0xff cannot occur in UTF-8 at any position, so this name is invalid however it is
    // read.
    EXPECT_EQ(VOKC_SetSettingsImmersiveSnap(handle, 3, &snap, 0, "bad \xff", "c"), VOKC_E_FAIL);
    EXPECT_EQ(VOKC_IsSnapAtIndex(handle, 3), VOKC_E_FAIL);
    // A save that cannot reach storage fails, and the index keeps what it held.
    ASSERT_EQ(VOKC_SetSettingsImmersiveSnap(handle, 3, &snap, 2, "kept", ""), VOKC_S_OK);
    // Stays in force until it is switched off with 0: the save and the removal that follow both
    // have to fail under it, since removing a snap changes the storage too.
    VOKSettingRepository::FailSaves(1);
    EXPECT_EQ(VOKC_SetSettingsImmersiveSnap(handle, 3, &snap, 0, "lost", ""), VOKC_E_FAIL);
    EXPECT_EQ(VOKC_RemoveSettingsImmersiveSnap(handle, 3), VOKC_E_FAIL);
    VOKSettingRepository::FailSaves(0);
    char name[8];
    VOKCSnap loaded;
    VOKCInt32 type = -1;
    // The comment is left out altogether with a null buffer, size 0 and a null size, and that does
    // not hinder the name, which needs 5 of its 8 bytes.
    ASSERT_EQ(VOKC_GetSettingsImmersiveSnap(handle, 3, &loaded, &type, name, 8, nullptr, nullptr, 0,
                                            nullptr),
              VOKC_S_OK);
    EXPECT_STREQ(name, "kept");
    // The type stored with "kept" was 2 and the failed save carried 0, so the old record survived
    // as a whole and not just its name.
    EXPECT_EQ(type, VOKC_POINT_OF_INTEREST_FILTER);
}

TEST_F(CInterfaceTest, LastSnapIdentifier) {
    VOKCInt32 id = 99;
    ASSERT_EQ(VOKC_GetSettingsLastImmersiveSnapId(handle, &id), VOKC_S_OK);
    EXPECT_EQ(id, 0) << "none stored";
    // The identifier is not tied to the slots: 25 is taken although the last slot is 10. A
    // negative one is refused as a bad argument.
    ASSERT_EQ(VOKC_SetSettingsLastImmersiveSnapId(handle, 25), VOKC_S_OK);
    ASSERT_EQ(VOKC_GetSettingsLastImmersiveSnapId(handle, &id), VOKC_S_OK);
    EXPECT_EQ(id, 25);
    VOKSettingRepository::SetUnavailable(1);
    EXPECT_EQ(VOKC_GetSettingsLastImmersiveSnapId(handle, &id), VOKC_E_FAIL);
    // On failure the output is set to 0 and does not keep the 25 read before, so a caller cannot
    // mistake an old value for the stored one.
    EXPECT_EQ(id, 0);
    VOKSettingRepository::SetUnavailable(0);
}

// Goes through the two sources of tracking in turn: first Odt mode, where the manager holds flag,
// head and scale, then normal mode, where the viewer's callbacks are asked.
TEST_F(CInterfaceTest, TrackingServicesThroughTheHandle) {
    VOKTrackingServices& services = Manager().GetTrackingServices();
    VOKCInt32 value = -1;
    // The flag is ignored while Odt mode is off.
    ASSERT_EQ(VOKC_SetTrackingInOdtMode(handle, 1), VOKC_S_OK);
    ASSERT_EQ(VOKC_GetTrackingInOdtMode(handle, &value), VOKC_S_OK);
    // Setting the flag reported success and yet had no effect, so a caller has to turn Odt mode on
    // before setting it.
    EXPECT_EQ(value, 0);
    ASSERT_EQ(VOKC_SetOdtMode(handle, 5), VOKC_S_OK);
    ASSERT_EQ(VOKC_SetTrackingInOdtMode(handle, 7), VOKC_S_OK);
    ASSERT_EQ(VOKC_GetOdtMode(handle, &value), VOKC_S_OK);
    // The mode comes back as 5 and the flag below as 7: neither is reduced to 1, so callers should
    // test for nonzero and not for 1.
    EXPECT_EQ(value, 5);
    // No viewer is needed in Odt mode because the manager's own flag is the answer.
    ASSERT_EQ(VOKC_IsViewpointTracking(handle, nullptr, &value), VOKC_S_OK);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(services.IsViewpointTracking(nullptr), 7);

    const VOKCHeadPose head = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0.5f, 1.5f, 2.5f}};
    const VOKCVector3 moved = {4, 5, 6};
    ASSERT_EQ(VOKC_SetHeadMatrixInModel(handle, &head), VOKC_S_OK);
    ASSERT_EQ(VOKC_SetHeadMatrixInModelScale(handle, 0.25f), VOKC_S_OK);
    ASSERT_EQ(VOKC_SetHeadMatrixInModelTranslation(handle, &moved), VOKC_S_OK);
    VOKCHeadPose got = {};
    float scale = 0;
    ASSERT_EQ(VOKC_GetHeadMatrixInModel(handle, nullptr, &got, &scale), VOKC_S_OK);
    VOKCHeadPose expected = head;
    // Setting the translation replaces the position alone: (0.5, 1.5, 2.5) becomes (4, 5, 6),
    // while the three axes keep what the whole pose gave them.
    expected.position = moved;
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0);
    EXPECT_EQ(scale, 0.25f);

    // Normal mode: the viewer's tracking answer, its failure passed on, head and scale kept.
    ASSERT_EQ(VOKC_SetOdtMode(handle, 0), VOKC_S_OK);
    VOKViewerTracking source;
    source.SetHeadMatrixInModel({{1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {7, 8, 9}}, 2.0f);
    // The host holds a plain pointer to this local object, so source has to live as long as the
    // viewer is asked for tracking.
    host.source = &source;
    CViewerHandle viewer(host);
    ASSERT_EQ(VOKC_IsViewpointTracking(handle, viewer.get(), &value), VOKC_S_OK);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(VOKC_GetHeadMatrixInModel(handle, viewer.get(), &got, &scale), VOKC_S_OK);
    // These values exist only in the viewer's source. The head set in Odt mode had 6 and 0 in
    // these places, so the manager's own head was not used.
    EXPECT_EQ(got.position.z, 9.0f);
    EXPECT_EQ(got.yAxis.z, 1.0f);
    EXPECT_EQ(scale, 2.0f);
    // Negative host codes come through, as -7 does. A positive status such as 3 is not S_OK
    // either, and it becomes E_FAIL so that a C caller sees a failure.
    const struct {
        long hostStatus;
        VOKCStatus expected;
    } failures[] = {{E_INVALIDARG, VOKC_E_INVALIDARG}, {-7, -7}, {3, VOKC_E_FAIL}};
    for (const auto& f : failures) {
        source.SetHeadStatus(f.hostStatus);
        // A mark that must survive the failed call, as the scale of 2 from the last good one must.
        got.position.x = 42;
        EXPECT_EQ(VOKC_GetHeadMatrixInModel(handle, viewer.get(), &got, &scale), f.expected);
        EXPECT_EQ(got.position.x, 42.0f);
        EXPECT_EQ(scale, 2.0f);
    }
    host.source = nullptr;
    // Without a source the head cannot be given and the call fails, yet the question whether the
    // viewpoint is tracked still succeeds, with the answer 0.
    EXPECT_EQ(VOKC_GetHeadMatrixInModel(handle, viewer.get(), &got, &scale), VOKC_E_FAIL);
    ASSERT_EQ(VOKC_IsViewpointTracking(handle, viewer.get(), &value), VOKC_S_OK);
    EXPECT_EQ(value, 0);
}

// What a callback throws ends as a status at the entry; the library's state stays usable.
TEST_F(CInterfaceTest, NothingThrownCrossesTheBoundary) {
    // The cases need different handling inside: bad_alloc is itself a std::exception but has to
    // come out as out of memory, and an int has no such base, so only a handler for everything
    // stops it.
    const struct {
        const char* what;
        std::function<void()> raise;
        VOKCStatus expected;
    } cases[] = {
        {"runtime_error", [] { throw std::runtime_error("host failed"); }, VOKC_E_FAIL},
        {"bad_alloc", [] { throw std::bad_alloc(); }, VOKC_E_OUTOFMEMORY},
        {"int", [] { throw 7; }, VOKC_E_FAIL},
    };
    ASSERT_EQ(VOKC_SetOdtMode(handle, 1), VOKC_S_OK);
    CViewerHandle viewer(host);
    for (const auto& c : cases) {
        // Both calls below read the host's view, the restore because of its point of interest
        // filter, so one throwing getter tests both entries.
        host.onGetView = c.raise;
        // A new sample in each pass, so the restore does not depend on what an earlier capture
        // left in the record.
        VOKCSnap snap = SampleSnap();
        EXPECT_EQ(VOKC_CaptureImmersiveSnap(handle, &snap, viewer.get()), c.expected) << c.what;
        EXPECT_EQ(
            VOKC_RestoreImmersiveSnap(handle, &snap, VOKC_POINT_OF_INTEREST_FILTER, viewer.get()),
            c.expected)
            << c.what;
    }
    host.onGetView = nullptr;
    VOKCSnap snap = SampleSnap();
    // The same manager and viewer work again once the callback stops throwing, so the exceptions
    // left nothing locked or half done.
    EXPECT_EQ(VOKC_CaptureImmersiveSnap(handle, &snap, viewer.get()), VOKC_S_OK);
}

}  // namespace
}  // namespace voktest
