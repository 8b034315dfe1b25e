// The C interface against careless and hostile callers: handles that are not live are refused
// without being used, the last problem says why a call failed or what its success noted, a
// callback table of a size the library does not know is refused, a callback can end the call that
// runs it, and the filter types and the version are the library's own.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "VOKCHostViewer.h"
#include "VOKImmersiveCameraBaseC.h"
#include "VOKImmersiveCameraBaseVersion.h"
#include "VOKImmersiveRestoreFilterFactory.h"
#include "VOKImmersiveSnapLayout.h"
#include "VOKLibraryVersion.h"
#include "VOKManagerFixture.h"
#include "detail/VOKSettingFileSystem.h"

namespace voktest {
namespace {

// Asks twice: with no buffer and size 0 the call succeeds and reports only the bytes needed, then
// a string of exactly that size is filled. Reading leaves the problem as it was, so a test may
// call this more than once after one failure.
std::string LastProblem() {
    VOKCInt32 needed = 0;
    EXPECT_EQ(VOKC_GetLastProblem(nullptr, 0, &needed), VOKC_S_OK);
    std::string text(static_cast<std::size_t>(needed), '\0');
    EXPECT_EQ(VOKC_GetLastProblem(&text[0], needed, nullptr), VOKC_S_OK);
    // The size counts the closing null, which must not stay in the string: for an empty problem
    // needed is 1, the string holds one '\0', and the cut to 0 characters makes it compare equal
    // to "".
    text.resize(static_cast<std::size_t>(needed) - 1);
    return text;
}

bool Says(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Live and Destroy keep the inherited manager_ in step with what the C interface does: set while a
// manager exists, null once it is destroyed. A test that destroys the manager without Destroy must
// clear manager_ itself, or the fixture would destroy it a second time.
class CHandleTest : public ManagerFixture {
protected:
    // As a fixture member it outlives the CViewerHandle objects that the tests make on their
    // stack, and its recorded calls show whether a refused call reached the host.
    CHostViewer host;

    // The check is EXPECT because ASSERT returns without a value and so cannot stand in a function
    // that returns a handle. After a failure the test goes on with whatever handle holds.
    VOKCManager* Live() {
        VOKCManager* handle = nullptr;
        EXPECT_EQ(VOKC_GetInstance(&handle), VOKC_S_OK);
        manager_ = reinterpret_cast<VOKImmersiveSnapManager*>(handle);  // destroyed by the fixture
        return handle;
    }
    // Destroys the manager through the C interface.
    void Destroy(VOKCManager* handle) {
        // A failing ASSERT leaves this helper but not the test that called it. manager_ then keeps
        // its value, so the fixture still owns the manager that was not destroyed.
        ASSERT_EQ(VOKC_DestroyInstance(handle), VOKC_S_OK);
        manager_ = nullptr;
    }
};

// Every entry that takes the manager, called with a handle: each must refuse one that is not the
// live manager before it reads anything through it.
std::vector<std::pair<const char*, std::function<VOKCStatus(VOKCManager*)>>> ManagerEntries(
    VOKCViewer* viewer) {
    // These are static because the returned functions run after this function has ended. Statics
    // also need no capture, so the entries with [=] copy only viewer. Each call of ManagerEntries
    // sets the shared snap back to its defaults.
    static VOKCSnap snap;
    VOKC_InitSnap(&snap);
    static VOKCInt32 out;
    static VOKCHeadPose pose;
    static float scale;
    static char text[16];
    static const VOKCVector3 t = {1, 2, 3};
    // Apart from the handle, the arguments are in range and not null: index 1, filter type 0, the
    // name "n", buffers of 16 bytes. A refusal therefore points at the handle and not at another
    // argument.
    return {
        {"DestroyInstance", [](VOKCManager* m) { return VOKC_DestroyInstance(m); }},
        {"Capture", [=](VOKCManager* m) { return VOKC_CaptureImmersiveSnap(m, &snap, viewer); }},
        {"Restore", [=](VOKCManager* m) { return VOKC_RestoreImmersiveSnap(m, &snap, 0, viewer); }},
        {"IsSnapAtIndex", [](VOKCManager* m) { return VOKC_IsSnapAtIndex(m, 1); }},
        {"Save",
         [](VOKCManager* m) { return VOKC_SetSettingsImmersiveSnap(m, 1, &snap, 0, "n", ""); }},
        {"Load",
         [](VOKCManager* m) {
             // Name and comment share one buffer and the sizes share one integer, which is enough
             // here because the call must be refused before it writes anything.
             return VOKC_GetSettingsImmersiveSnap(m, 1, &snap, &out, text, 16, &out, text, 16,
                                                  &out);
         }},
        {"Remove", [](VOKCManager* m) { return VOKC_RemoveSettingsImmersiveSnap(m, 1); }},
        {"SetLast", [](VOKCManager* m) { return VOKC_SetSettingsLastImmersiveSnapId(m, 1); }},
        {"GetLast", [](VOKCManager* m) { return VOKC_GetSettingsLastImmersiveSnapId(m, &out); }},
        {"SetOdtMode", [](VOKCManager* m) { return VOKC_SetOdtMode(m, 1); }},
        {"GetOdtMode", [](VOKCManager* m) { return VOKC_GetOdtMode(m, &out); }},
        {"SetTracking", [](VOKCManager* m) { return VOKC_SetTrackingInOdtMode(m, 1); }},
        {"GetTracking", [](VOKCManager* m) { return VOKC_GetTrackingInOdtMode(m, &out); }},
        {"SetHead", [](VOKCManager* m) { return VOKC_SetHeadMatrixInModel(m, &pose); }},
        {"SetScale", [](VOKCManager* m) { return VOKC_SetHeadMatrixInModelScale(m, 2); }},
        {"SetTranslation",
         [](VOKCManager* m) { return VOKC_SetHeadMatrixInModelTranslation(m, &t); }},
        {"GetHead",
         [=](VOKCManager* m) { return VOKC_GetHeadMatrixInModel(m, viewer, &pose, &scale); }},
        {"IsTracking", [=](VOKCManager* m) { return VOKC_IsViewpointTracking(m, viewer, &out); }},
    };
}

// Sends a destroyed manager, memory that was no manager, and a live object of another kind through
// the whole entry table, while no manager exists at all. Then it makes a manager again to show
// that refusing the bad handles has not spoiled the good path.
TEST_F(CHandleTest, AManagerHandleThatIsNotTheLiveManagerIsRefused) {
    // Made while the manager's memory is not yet freed, so the viewer cannot be given the address
    // of the destroyed manager and turn two rows of the table into one.
    CViewerHandle viewer(host);
    // Readable, zeroed memory: a check that looked inside the handle would find zeros instead of
    // faulting, so the refusal has to come from the address itself.
    int foreign[64] = {};
    VOKCManager* destroyed = Live();
    Destroy(destroyed);
    EXPECT_EQ(VOKC_DestroyInstance(destroyed), VOKC_E_INVALIDARG) << "destroyed twice";
    const struct {
        const char* what;
        VOKCManager* handle;
    } handles[] = {{"destroyed", destroyed},
                   {"foreign", reinterpret_cast<VOKCManager*>(foreign)},
                   {"a viewer", reinterpret_cast<VOKCManager*>(viewer.get())}};
    for (const auto& h : handles) {
        for (const auto& entry : ManagerEntries(viewer.get())) {
            EXPECT_EQ(entry.second(h.handle), VOKC_E_INVALIDARG) << h.what << " " << entry.first;
            // Read after each entry, so that each one must set the reason itself and not just
            // return the status.
            EXPECT_TRUE(Says(LastProblem(), "not the live manager")) << LastProblem();
        }
    }
    // Capture, Restore, GetHead and IsTracking were given a live viewer that could have been
    // called, so an empty record means the manager was checked before the viewer was used.
    EXPECT_TRUE(host.viewpoint.calls.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "nothing was written";

    // A manager made again is live; its handle works, the foreign one still does not.
    VOKCManager* again = Live();
    // E_FAIL is an accepted handle's answer that slot 1 is empty, unlike the E_INVALIDARG of a
    // refused handle. The destroyed handle is not tried again, since the new manager may be given
    // the same address and that handle would then be live.
    EXPECT_EQ(VOKC_IsSnapAtIndex(again, 1), VOKC_E_FAIL);
    EXPECT_EQ(VOKC_IsSnapAtIndex(reinterpret_cast<VOKCManager*>(foreign), 1), VOKC_E_INVALIDARG);
}

// The same check for the other two handle kinds. Each loop takes a freed handle, foreign memory
// and a live handle of the wrong kind, and the remaining arguments are live, so only the handle
// under test can cause the refusal.
TEST_F(CHandleTest, ViewerAndFlightHandlesThatAreNotLiveAreRefused) {
    VOKCManager* manager = Live();
    // In Odt mode the manager answers tracking questions itself and even a null viewer will do.
    // The head and tracking queries below must still refuse a viewer handle that is not null and
    // not live.
    ASSERT_EQ(VOKC_SetOdtMode(manager, 1), VOKC_S_OK);
    // The live ones first, so that the freed ones' memory is not given to them.
    int foreign[64] = {};
    CViewerHandle live(host);
    VOKCFlight* liveFlight = nullptr;
    ASSERT_EQ(VOKC_CreateFlight(&liveFlight), VOKC_S_OK);
    const VOKCViewerCallbacks table = host.Callbacks();
    VOKCViewer* freed = nullptr;
    ASSERT_EQ(VOKC_CreateViewer(&table, &freed), VOKC_S_OK);
    ASSERT_EQ(VOKC_DestroyViewer(freed), VOKC_S_OK);
    // The second destroy gets an address whose object is gone, so it must be recognised without
    // reading it. A null viewer, by contrast, is accepted by this call.
    EXPECT_EQ(VOKC_DestroyViewer(freed), VOKC_E_INVALIDARG) << "destroyed twice";
    VOKCFlight* freedFlight = nullptr;
    ASSERT_EQ(VOKC_CreateFlight(&freedFlight), VOKC_S_OK);
    ASSERT_EQ(VOKC_DestroyFlight(freedFlight), VOKC_S_OK);
    EXPECT_EQ(VOKC_DestroyFlight(freedFlight), VOKC_E_INVALIDARG) << "destroyed twice";
    VOKCSnap snap;
    VOKC_InitSnap(&snap);
    VOKCHeadPose pose;
    float scale = 1;
    VOKCInt32 flag = 0;
    double measure = 0;
    // The last handle is a live flight passed as a viewer: being live is not enough, the handle
    // must be live as the kind that the entry asks for.
    for (VOKCViewer* viewer : {freed, reinterpret_cast<VOKCViewer*>(foreign),
                               reinterpret_cast<VOKCViewer*>(liveFlight)}) {
        EXPECT_EQ(VOKC_CaptureImmersiveSnap(manager, &snap, viewer), VOKC_E_INVALIDARG);
        EXPECT_EQ(VOKC_RestoreImmersiveSnap(manager, &snap, 0, viewer), VOKC_E_INVALIDARG);
        EXPECT_EQ(VOKC_GetHeadMatrixInModel(manager, viewer, &pose, &scale), VOKC_E_INVALIDARG);
        EXPECT_EQ(VOKC_IsViewpointTracking(manager, viewer, &flag), VOKC_E_INVALIDARG);
        EXPECT_EQ(VOKC_BeginFlight(liveFlight, &snap, 0, viewer), VOKC_E_INVALIDARG);
        EXPECT_EQ(VOKC_SetFlightViewpointAt(liveFlight, viewer, 0.5), VOKC_E_INVALIDARG);
        EXPECT_EQ(VOKC_DestroyViewer(viewer), VOKC_E_INVALIDARG);
    }
    for (VOKCFlight* flight : {freedFlight, reinterpret_cast<VOKCFlight*>(foreign),
                               reinterpret_cast<VOKCFlight*>(live.get())}) {
        EXPECT_EQ(VOKC_BeginFlight(flight, &snap, 0, live.get()), VOKC_E_INVALIDARG);
        EXPECT_EQ(VOKC_SetFlightViewpointAt(flight, live.get(), 0.5), VOKC_E_INVALIDARG);
        EXPECT_EQ(VOKC_IsFlightReady(flight, &flag), VOKC_E_INVALIDARG);
        EXPECT_EQ(VOKC_IsFlightEmpty(flight, &flag), VOKC_E_INVALIDARG);
        EXPECT_EQ(VOKC_GetFlightSuggestedDuration(flight, &measure), VOKC_E_INVALIDARG);
        EXPECT_EQ(VOKC_GetFlightDistanceInReal(flight, &measure), VOKC_E_INVALIDARG);
        EXPECT_EQ(VOKC_GetFlightTurnAngle(flight, &measure), VOKC_E_INVALIDARG);
        EXPECT_EQ(VOKC_GetFlightProjectionTurnAngle(flight, &measure), VOKC_E_INVALIDARG);
        EXPECT_EQ(VOKC_DestroyFlight(flight), VOKC_E_INVALIDARG);
        // Each failure replaces the text, so this reads the reason of the DestroyFlight call just
        // above.
        EXPECT_TRUE(Says(LastProblem(), "not a live flight")) << LastProblem();
    }
    EXPECT_TRUE(host.viewpoint.calls.empty()) << "no callback of a refused call ran";
    // The live ones still work, and go once.
    EXPECT_EQ(VOKC_CaptureImmersiveSnap(manager, &snap, live.get()), VOKC_S_OK);
    // Succeeds only if the refused DestroyViewer call that was given this same address as a viewer
    // left the flight alone.
    EXPECT_EQ(VOKC_DestroyFlight(liveFlight), VOKC_S_OK);
}

// Each row holds a failing call, its status and a fragment of the expected reason. The loop checks
// the reason and then lets a success clear it, so no row can pass on the text of the row before.
TEST_F(CHandleTest, TheLastProblemSaysWhyACallFailedOrWhatItsSuccessNoted) {
    VOKCManager* manager = Live();
    VOKCSnap snap;
    VOKC_InitSnap(&snap);
    // Types run from 0 to the count less one, so the count itself is the first unknown type and
    // stays so when a type is added.
    const int unknown = VOKImmersiveRestoreFilterFactory::TypeCount();
    const struct {
        const char* what;
        std::function<VOKCStatus()> call;
        VOKCStatus status;
        const char* says;
    } refusals[] = {
        {"index 11", [&] { return VOKC_RemoveSettingsImmersiveSnap(manager, 11); },
         VOKC_E_INVALIDARG, "index 11"},
        {"unknown filter",
         [&] { return VOKC_SetSettingsImmersiveSnap(manager, 1, &snap, unknown, "n", ""); },
         VOKC_E_INVALIDARG, "filter type"},
        {"empty name", [&] { return VOKC_SetSettingsImmersiveSnap(manager, 1, &snap, 0, "", ""); },
         VOKC_E_FAIL, "the name is empty"},
        {"not UTF-8",
         [&] { return VOKC_SetSettingsImmersiveSnap(manager, 1, &snap, 0, "n", "\xff"); },
         VOKC_E_FAIL, "not UTF-8"},
        {"nothing stored",
         [&] {
             // The type must have somewhere to go because a null pointer for it is refused, while
             // the text buffers and their sizes may be null. Index 2 is never saved in this test,
             // so the load finds nothing.
             VOKCInt32 type = 0;
             return VOKC_GetSettingsImmersiveSnap(manager, 2, &snap, &type, nullptr, 0, nullptr,
                                                  nullptr, 0, nullptr);
         },
         VOKC_E_FAIL, "no snap loads there"},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(r.call(), r.status) << r.what;
        EXPECT_TRUE(Says(LastProblem(), r.says)) << r.what << ": " << LastProblem();
        // A plain success leaves nothing.
        EXPECT_EQ(VOKC_IsSnapAtIndex(manager, 1), VOKC_E_FAIL);
        // This success is the call that must clear the text. The query before it returned E_FAIL
        // for an empty slot, which also shows that the refused saves to index 1 stored nothing.
        EXPECT_EQ(VOKC_SetOdtMode(manager, 0), VOKC_S_OK);
        EXPECT_EQ(LastProblem(), "");
    }

    // The storage's own reason: a slot key that names a table of the file.
    const std::string key = VOKImmersiveSnapLayout::Key(0, 3).CastToCharPtr();
    // The quotes make the whole key one table name in TOML, whatever characters it holds. The
    // stream is a temporary, so the file is flushed and closed when the statement ends, before the
    // library opens it.
    std::ofstream(dir / "ImmersiveSnap.toml") << "[\"" << key << "\"]\nkept = 1\n";
    // Must follow the write: the next save then has to start from the file on disk and not from a
    // state opened earlier.
    VOKSettingRepository::CloseAll();
    EXPECT_EQ(VOKC_SetSettingsImmersiveSnap(manager, 3, &snap, 0, "three", ""), VOKC_E_FAIL);
    const std::string storage = LastProblem();
    EXPECT_TRUE(Says(storage, key)) << storage;
    // The C interface hands on the repository's reason word for word, without a wording of its
    // own.
    EXPECT_EQ(storage, VOKSettingRepository::GetLastProblem());
    // The same failure again says the same, not a stale or generic text.
    EXPECT_EQ(VOKC_SetSettingsImmersiveSnap(manager, 3, &snap, 0, "three", ""), VOKC_E_FAIL);
    EXPECT_EQ(LastProblem(), storage);
}

// A status of S_OK can come with a text, so a caller that wants to know of such notes has to ask
// after successes too.
TEST_F(CHandleTest, TheLastProblemGivesTheNoteOfASuccess) {
    VOKCManager* manager = Live();
    VOKCSnap snap;
    VOKC_InitSnap(&snap);
    // The note of a success: the folder's flush failed after the file was replaced.
    static bool failedFlush;
    // The hook captures nothing and so reaches the flag as a static. A static keeps its value when
    // the test is repeated in one process, hence the reset.
    failedFlush = false;
    VOKSettingFileSystem::SetHook([](VOKSettingFileSystem::Call call, const char*) {
        // Returning 0 lets the call go on and the 1 below makes it fail, so only the folder's
        // flush is disturbed and the file itself is written as usual.
        if (call != VOKSettingFileSystem::Call::SyncDirectory) return 0;
        failedFlush = true;
        return 1;
    });
    const VOKCStatus saved = VOKC_SetSettingsImmersiveSnap(manager, 4, &snap, 0, "four", "");
    // Removed before the first check, so that neither a failing check nor the fixture's clean-up
    // runs with the hook in place.
    VOKSettingFileSystem::SetHook(nullptr);
    EXPECT_EQ(saved, VOKC_S_OK) << LastProblem();
    if (failedFlush)
        EXPECT_FALSE(LastProblem().empty()) << "the note of the success";
    else
        EXPECT_EQ(LastProblem(), "") << "this platform flushes no folder";
}

TEST_F(CHandleTest, ProblemTextGoesIntoBuffersSizedAsTheOthers) {
    VOKCManager* manager = Live();
    EXPECT_EQ(VOKC_IsSnapAtIndex(manager, 0), VOKC_E_INVALIDARG);
    const std::string text = LastProblem();
    ASSERT_FALSE(text.empty());
    char small[4] = "abc";
    VOKCInt32 needed = 0;
    // A buffer that is too small gets no shortened text: the size is reported and the buffer keeps
    // its "abc".
    EXPECT_EQ(VOKC_GetLastProblem(small, 4, &needed), VOKC_E_NOT_SUFFICIENT_BUFFER);
    EXPECT_EQ(needed, static_cast<VOKCInt32>(text.size()) + 1);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(VOKC_GetLastProblem(small, -1, &needed), VOKC_E_INVALIDARG);
    // Both failed requests above leave the stored text alone. If they replaced it, a caller that
    // came back with a larger buffer would read about its own request and not about the first
    // failure.
    EXPECT_EQ(LastProblem(), text) << "asking changes nothing";
}

TEST_F(CHandleTest, ACallbackTableOfAnUnknownSizeIsRefused) {
    const VOKCViewerCallbacks good = host.Callbacks();
    // The sizes lie on both sides of the accepted one, among them one byte short, one pointer
    // short and 4 bytes over, so neither a smaller nor a larger table gets through.
    for (VOKCInt32 size : {0, -1, 4, VOKC_VIEWER_CALLBACKS_SIZE - 1,
                           VOKC_VIEWER_CALLBACKS_SIZE - static_cast<VOKCInt32>(sizeof(void*)),
                           VOKC_VIEWER_CALLBACKS_SIZE + 4, INT_MAX}) {
        VOKCViewerCallbacks table = good;
        table.size = size;
        // Starts as a pointer that is not null, so the null found afterwards was written by the
        // refused call.
        VOKCViewer* viewer = reinterpret_cast<VOKCViewer*>(&host);
        EXPECT_EQ(VOKC_CreateViewer(&table, &viewer), VOKC_E_INVALIDARG) << size;
        EXPECT_EQ(viewer, nullptr);
    }
    VOKCViewer* viewer = nullptr;
    ASSERT_EQ(VOKC_CreateViewer(&good, &viewer), VOKC_S_OK);
    EXPECT_EQ(VOKC_DestroyViewer(viewer), VOKC_S_OK);
}

TEST_F(CHandleTest, ACallbackThatReportsAFailureEndsTheCallThatRanIt) {
    VOKCManager* manager = Live();
    ASSERT_EQ(VOKC_SetOdtMode(manager, 1), VOKC_S_OK);
    // This E_FAIL is the entry's own answer when no callback is running, not the argument handed
    // back: inside a callback the same argument is answered with S_OK.
    EXPECT_EQ(VOKC_ReportCallbackFailure(VOKC_E_FAIL), VOKC_E_FAIL) << "no callback runs";
    CViewerHandle viewer(host);
    // The second value shows that a host's own negative code comes out of the call unchanged and
    // is not folded into E_FAIL.
    for (VOKCStatus reported : {VOKC_E_FAIL, VOKCStatus(-7)}) {
        host.onGetView = [&] { EXPECT_EQ(VOKC_ReportCallbackFailure(reported), VOKC_S_OK); };
        VOKCSnap snap;
        VOKC_InitSnap(&snap);
        EXPECT_EQ(VOKC_CaptureImmersiveSnap(manager, &snap, viewer.get()), reported);
        EXPECT_TRUE(Says(LastProblem(), "callback")) << LastProblem();
        // A setter that fails ends the restore there: nothing is set after it.
        host.onGetView = nullptr;
        host.onSetAll = [&] { EXPECT_EQ(VOKC_ReportCallbackFailure(reported), VOKC_S_OK); };
        // Cleared after the capture, so that the last recorded call below belongs to the restore.
        host.viewpoint.calls.clear();
        EXPECT_EQ(VOKC_RestoreImmersiveSnap(manager, &snap, VOKC_VIEWPOINT_FILTER, viewer.get()),
                  reported);
        ASSERT_FALSE(host.viewpoint.calls.empty());
        EXPECT_EQ(host.viewpoint.calls.back(), "SetEyeAndDirections") << "moved after the failure";
        // The lambda refers to the loop's variable, so it must be gone before this pass ends.
        host.onSetAll = nullptr;
    }
    // Zero is no failure and cannot be reported as one: the report is refused, and the capture
    // that ran the callback still succeeds.
    host.onGetView = [] { EXPECT_EQ(VOKC_ReportCallbackFailure(0), VOKC_E_INVALIDARG); };
    VOKCSnap snap;
    VOKC_InitSnap(&snap);
    EXPECT_EQ(VOKC_CaptureImmersiveSnap(manager, &snap, viewer.get()), VOKC_S_OK);
    host.onGetView = nullptr;
}

TEST_F(CHandleTest, FilterTypesAreTheFactorysAndNoOtherIsTaken) {
    const int count = VOKImmersiveRestoreFilterFactory::TypeCount();
    ASSERT_EQ(VOKC_GetFilterTypeCount(), count);
    for (int type = 0; type < count; ++type) {
        char name[64];
        VOKCInt32 needed = 0;
        ASSERT_EQ(VOKC_GetFilterTypeName(type, name, sizeof name, &needed), VOKC_S_OK);
        EXPECT_STREQ(name, VOKImmersiveRestoreFilterFactory::Name(type));
        EXPECT_EQ(needed, static_cast<VOKCInt32>(std::strlen(name)) + 1);
        // One byte less than needed leaves no room for the closing null: a name of 5 characters
        // needs 6 bytes and is refused with 5.
        EXPECT_EQ(VOKC_GetFilterTypeName(type, name, needed - 1, &needed),
                  VOKC_E_NOT_SUFFICIENT_BUFFER);
    }
    VOKCManager* manager = Live();
    ASSERT_EQ(VOKC_SetOdtMode(manager, 1), VOKC_S_OK);
    CViewerHandle viewer(host);
    VOKCFlight* flight = nullptr;
    ASSERT_EQ(VOKC_CreateFlight(&flight), VOKC_S_OK);
    VOKCSnap snap;
    VOKC_InitSnap(&snap);
    // Takes the nearest value below the range, the first two above it and both ends of the integer
    // range.
    for (int type : {-1, count, count + 1, INT_MAX, INT_MIN}) {
        char name[64] = "kept";
        EXPECT_EQ(VOKC_GetFilterTypeName(type, name, sizeof name, nullptr), VOKC_E_INVALIDARG);
        EXPECT_STREQ(name, "kept");
        EXPECT_EQ(VOKC_RestoreImmersiveSnap(manager, &snap, type, viewer.get()), VOKC_E_INVALIDARG);
        EXPECT_EQ(VOKC_SetSettingsImmersiveSnap(manager, 1, &snap, type, "n", ""),
                  VOKC_E_INVALIDARG);
        EXPECT_EQ(VOKC_BeginFlight(flight, &snap, type, viewer.get()), VOKC_E_INVALIDARG);
    }
    // A live viewer and Odt mode were in place, so a restore or flight that took one of these
    // types could have reached the viewpoint.
    EXPECT_TRUE(host.viewpoint.calls.empty());
    EXPECT_EQ(VOKC_IsSnapAtIndex(manager, 1), VOKC_E_FAIL);
    EXPECT_EQ(VOKC_DestroyFlight(flight), VOKC_S_OK);
}

TEST(CVersion, IsTheHeadersVersion) {
    // The parts start at -1, which no version uses, so each must have been written for the checks
    // to pass.
    VOKCInt32 major = -1, minor = -1, patch = -1;
    ASSERT_EQ(VOKC_GetVersion(&major, &minor, &patch), VOKC_S_OK);
    EXPECT_EQ(major, VOKIMMERSIVECAMERABASE_VERSION_MAJOR);
    EXPECT_EQ(minor, VOKIMMERSIVECAMERABASE_VERSION_MINOR);
    EXPECT_EQ(patch, VOKIMMERSIVECAMERABASE_VERSION_PATCH);
    // Ties the text to the numbers: parts 1, 2 and 3 would have to give "1.2.3".
    EXPECT_EQ(std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch),
              VOKIMMERSIVECAMERABASE_VERSION_STRING);
    // Each output is optional, and asking for none of them is still a success.
    EXPECT_EQ(VOKC_GetVersion(nullptr, nullptr, nullptr), VOKC_S_OK);
    // The C++ query says the same.
    EXPECT_EQ(VOKLibraryVersion::Major(), major);
    EXPECT_EQ(VOKLibraryVersion::Minor(), minor);
    EXPECT_EQ(VOKLibraryVersion::Patch(), patch);
    EXPECT_STREQ(VOKLibraryVersion::String(), VOKIMMERSIVECAMERABASE_VERSION_STRING);
}

}  // namespace
}  // namespace voktest
