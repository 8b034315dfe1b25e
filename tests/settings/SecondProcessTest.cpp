#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "VOKChildProcess.h"
#include "VOKImmersiveSnapLayout.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKManagerFixture.h"
#include "VOKMatchers.h"
#include "VOKReferenceSnaps.h"

using voktest::IsSameVector;
namespace fs = std::filesystem;
using voktest::MakeReferenceSnap;
using voktest::SaveReferenceSnap;
using SecondProcessTest = voktest::ManagerFixture;

TEST_F(SecondProcessTest, SnapsAndTheLastIdentifierCrossProcesses) {
    // Another process saves; this one, started afresh, finds what it saved.
    ASSERT_EQ(voktest::RunToEnd(VOK_SETTINGS_CHILD, {"save", dir.u8string()}), 0);
    VOKImmersiveSnapManager& fresh = RestartProcess();
    EXPECT_EQ(fresh.IsSnapAtIndex(4), S_OK);
    VOKImmersiveSnap* snap = nullptr;
    VOKImmersiveRestoreFilter* filter = nullptr;
    VOKString name, comment;
    ASSERT_EQ(fresh.GetSettingsImmersiveSnap(4, &snap, &filter, name, comment), S_OK);
    EXPECT_EQ(filter->GetType(), PointOfInterestFilter);
    EXPECT_THAT(snap->_userPositionInModel, IsSameVector(VOKMathVectorf(1, 2, 3)));
    EXPECT_STREQ(name.CastToCharPtr(), "from the child");
    snap->Release();
    filter->Release();
    int last = -1;
    EXPECT_EQ(fresh.GetSettingsLastImmersiveSnapId(last), S_OK);
    EXPECT_EQ(last, 7);

    // This process replaces it; a new process finds the replacement.
    VOKImmersiveSnap mine;
    mine._scaleFromVirtualToReal = 0.25f;
    VOKImmersiveViewpointRestoreFilter viewpoint;
    VOKString myName("from the parent");
    ASSERT_EQ(fresh.SetSettingsImmersiveSnap(4, &mine, &viewpoint, myName, comment), S_OK);
    ASSERT_EQ(fresh.SetSettingsLastImmersiveSnapId(9), S_OK);
    EXPECT_EQ(voktest::RunToEnd(VOK_SETTINGS_CHILD, {"check", dir.u8string()}), 0);
}

namespace {
// One failing call of saving or removing, at an index of its own.
struct FailureCase {
    std::string what;
    bool remove;       // RemoveSettingsImmersiveSnap, else SetSettingsImmersiveSnap of New
    bool overStored;   // the index holds its Old snap before the call, else it was never written
    int failingEntry;  // the entry whose writes fail, -1 for none
    bool failSaves;    // SaveRepository fails
    const char* name;  // the name and comment saved, null: those of the New snap
    const char* comment;
};

std::vector<FailureCase> FailureCases() {
    const char* notUtf8 = "caf\xE9 (Latin-1)";
    std::vector<FailureCase> cases;
    for (bool remove : {false, true}) {
        for (bool overStored : {true, false}) {
            const std::string where = std::string(remove ? "removing" : "saving") +
                                      (overStored ? " over a stored snap" : " at a free index");
            for (int entry = 0; entry < VOKImmersiveSnapLayout::kEntryCount; ++entry)
                cases.push_back({where + ", entry " + std::to_string(entry) + " refused", remove,
                                 overStored, entry, false, nullptr, nullptr});
            cases.push_back(
                {where + ", the save failing", remove, overStored, -1, true, nullptr, nullptr});
            if (remove) continue;
            cases.push_back(
                {where + ", a name not UTF-8", false, overStored, -1, false, notUtf8, nullptr});
            cases.push_back(
                {where + ", a comment not UTF-8", false, overStored, -1, false, nullptr, notUtf8});
        }
    }
    return cases;
}
}  // namespace

// After a save or a removal returns E_FAIL, a new process finds at that index the whole snap
// that was there before, or none; never a mixture. The table of the failing process says the
// same, also once later saves have made what the failing one left in the open repository
// persistent. Nine cases at a time, each at an index of its own; index 10 takes the later save.
TEST_F(SecondProcessTest, AFailedSaveOrRemovalLeavesTheOldSnapOrNoneForANewProcess) {
    const std::vector<FailureCase> cases = FailureCases();
    for (std::size_t first = 0; first < cases.size(); first += 9) {
        const fs::path batch = dir / ("batch" + std::to_string(first / 9));
        fs::create_directories(batch);
        VOKSettingRepository::SetStorageDirectory(batch.u8string().c_str());
        VOKImmersiveSnapManager& manager = RestartProcess();
        std::string expected(10, '.');
        for (std::size_t n = first; n < cases.size() && n < first + 9; ++n) {
            const FailureCase& c = cases[n];
            SCOPED_TRACE(c.what);
            const int index = int(n - first) + 1;
            if (c.overStored) {
                ASSERT_EQ(
                    SaveReferenceSnap(manager, index, MakeReferenceSnap(manager, index, false)),
                    S_OK);
            }
            voktest::ReferenceSnap newer = MakeReferenceSnap(manager, index, true);
            if (c.name) newer.name = c.name;
            if (c.comment) newer.comment = c.comment;
            if (c.failingEntry >= 0)
                VOKSettingRepository::FailWritesOfKey(
                    VOKImmersiveSnapLayout::Key(c.failingEntry, index).CastToCharPtr());
            VOKSettingRepository::FailSaves(c.failSaves);
            const HRESULT status = c.remove ? manager.RemoveSettingsImmersiveSnap(index)
                                            : SaveReferenceSnap(manager, index, newer);
            VOKSettingRepository::ClearInjectedFaults();
            EXPECT_EQ(status, E_FAIL);
            EXPECT_EQ(manager.IsSnapAtIndex(index), c.overStored ? S_OK : E_FAIL);
            expected[index - 1] = c.overStored ? 'O' : '-';
        }
        ASSERT_EQ(SaveReferenceSnap(manager, 10, MakeReferenceSnap(manager, 10, false)), S_OK);
        expected[9] = 'O';
        EXPECT_EQ(voktest::RunToEnd(VOK_SETTINGS_CHILD, {"expect", batch.u8string(), expected}), 0)
            << "cases " << first << " to " << std::min(first + 8, cases.size() - 1) << ": "
            << expected;
    }
}

namespace {
// A failing call of this process, at an index that another process then stores its Other snap
// at, or of the last identifier, which the other process stores as 5.
struct LaterCase {
    const char* what;
    enum { Stored, Cleared, NeverWritten } before;  // the index before the call
    enum { Save, Remove, LastIdentifier } call;     // saving New, removing, storing 7
    int failingEntry;  // the entry whose writes fail (its put-back too), -1: the save fails
};
const LaterCase kLaterCases[] = {
    {"saving over a stored snap, the save failing", LaterCase::Stored, LaterCase::Save, -1},
    {"saving at a free index, the save failing", LaterCase::NeverWritten, LaterCase::Save, -1},
    {"saving at a cleared index, the save failing", LaterCase::Cleared, LaterCase::Save, -1},
    {"saving over a stored snap, a position's write failing", LaterCase::Stored, LaterCase::Save,
     4},
    {"saving at a free index, the name's write failing", LaterCase::NeverWritten, LaterCase::Save,
     0},
    {"saving over a stored snap, the filter type's write failing", LaterCase::Stored,
     LaterCase::Save, 15},
    {"removing a stored snap, the save failing", LaterCase::Stored, LaterCase::Remove, -1},
    {"removing a stored snap, an angle's write failing", LaterCase::Stored, LaterCase::Remove, 8},
    {"removing at a free index, the save failing", LaterCase::NeverWritten, LaterCase::Remove, -1},
    {"storing the last identifier 7, the save failing", LaterCase::NeverWritten,
     LaterCase::LastIdentifier, -1},
};
}  // namespace

// Nothing of a failed save, removal or last-identifier store lands later. Another process stores
// its snap at the failing index and 5 as the last identifier, either before the failing call or
// between it and this process's next good save (of index 10); a new process then finds the other
// process's work there, and 5. Each case in a folder of its own, at an index of its own.
TEST_F(SecondProcessTest, NothingOfAFailedCallLandsOverAnotherProcessesWork) {
    int index = 0;
    for (const LaterCase& c : kLaterCases) {
        ++index;
        const bool slot = c.call != LaterCase::LastIdentifier;
        std::string others(10, '.');
        if (slot) others[index - 1] = 'B';
        std::string expected = others;
        expected[9] = 'O';
        for (bool otherFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (otherFirst ? ", the other process before it"
                                                           : ", the other process after it"));
            const fs::path folder =
                dir / (std::to_string(index) + (otherFirst ? "-before" : "-after"));
            fs::create_directories(folder);
            VOKSettingRepository::SetStorageDirectory(folder.u8string().c_str());
            VOKImmersiveSnapManager& manager = RestartProcess();
            if (c.before != LaterCase::NeverWritten) {
                ASSERT_EQ(
                    SaveReferenceSnap(manager, index, MakeReferenceSnap(manager, index, false)),
                    S_OK);
            }
            if (c.before == LaterCase::Cleared) {
                ASSERT_EQ(manager.RemoveSettingsImmersiveSnap(index), S_OK);
            }
            ASSERT_EQ(manager.SetSettingsLastImmersiveSnapId(3), S_OK);
            const std::vector<std::string> other = {"other", folder.u8string(), others, "5"};
            if (otherFirst) {
                ASSERT_EQ(voktest::RunToEnd(VOK_SETTINGS_CHILD, other), 0);
            }

            if (c.failingEntry >= 0)
                VOKSettingRepository::FailWritesOfKey(
                    VOKImmersiveSnapLayout::Key(c.failingEntry, index).CastToCharPtr());
            VOKSettingRepository::FailSaves(c.failingEntry < 0);
            const HRESULT status =
                c.call == LaterCase::Remove ? manager.RemoveSettingsImmersiveSnap(index)
                : c.call == LaterCase::Save
                    ? SaveReferenceSnap(manager, index, MakeReferenceSnap(manager, index, true))
                    : manager.SetSettingsLastImmersiveSnapId(7);
            VOKSettingRepository::ClearInjectedFaults();
            EXPECT_EQ(status, E_FAIL);
            EXPECT_EQ(manager.IsSnapAtIndex(index), c.before == LaterCase::Stored ? S_OK : E_FAIL);

            if (!otherFirst) {
                ASSERT_EQ(voktest::RunToEnd(VOK_SETTINGS_CHILD, other), 0);
            }
            ASSERT_EQ(SaveReferenceSnap(manager, 10, MakeReferenceSnap(manager, 10, false)), S_OK);
            EXPECT_EQ(
                voktest::RunToEnd(VOK_SETTINGS_CHILD, {"expect", folder.u8string(), expected, "5"}),
                0)
                << expected << ", last identifier 5";
        }
    }
}
