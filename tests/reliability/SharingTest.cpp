// Windows: another process holds the settings file open without write or delete sharing, as a
// reader, an indexer or a virus scanner may, so that it cannot be replaced. Held for half a
// second, the save succeeds after retrying; held for ten seconds, it fails within its retry
// budget, the old file byte for byte and no temporary file left; the library puts the snap's
// index back, and the next save writes that and the other pending changes.
//
// Another process that keeps the lock: the save waits for it a few seconds, then fails saying
// that another process holds it, the file left whole.
//
// VOK_SHARING_ROUNDS (default 1, times VOK_RELIABILITY_SCALE) repeats both cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "VOKReliability.h"

using namespace vokrel;

namespace {
struct Held {
    double waited = 0;  // how long the save took, ms
    bool saved = false;
};

// Saves slot 2 while the child holds the file for `holdMs`; checks what the case asks.
Held SaveWhileHeld(int holdMs) {
    Held result;
    ScratchDirectory scratch("sharing");
    const fs::path& dir = scratch.Path();
    VOKSettingRepository::SetStorageDirectory(Utf8(dir).c_str());
    VOKImmersiveSnapManager* manager = nullptr;
    EXPECT_NE(FreshManager(manager), nullptr);
    if (!manager) return result;
    EXPECT_EQ(SaveSnap(*manager, {1, 1, 1}), S_OK);
    EXPECT_EQ(manager->SetSettingsLastImmersiveSnapId(1), S_OK);
    const fs::path file = SnapFile(dir);
    const std::string old = Bytes(file);

    const fs::path ready = dir / "held";
    ChildProcess holder;
    EXPECT_TRUE(
        holder.Start(ChildProgram(), {"hold", Utf8(file), std::to_string(holdMs), Utf8(ready)}));
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!fs::exists(ready) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(fs::exists(ready)) << "the reader never held the file";

    const auto start = Clock::now();
    const HRESULT first = SaveSnap(*manager, {2, 2, 2});
    result.waited = MillisecondsSince(start);
    result.saved = first == S_OK;
    if (!result.saved) {
        EXPECT_EQ(first, E_FAIL);
        EXPECT_NE(std::string(VOKSettingRepository::GetLastProblem()).find("rename"),
                  std::string::npos)
            << VOKSettingRepository::GetLastProblem();
        EXPECT_EQ(manager->IsSnapAtIndex(2), E_FAIL);
        EXPECT_EQ(Bytes(file), old) << "the old file changed";
        EXPECT_TRUE(NamesWith(dir, ".tmp-").empty()) << "a temporary file is left";
    }
    EXPECT_EQ(holder.Wait(), 0);

    // With the reader gone, the next save writes what is pending: after a failed save, index 2
    // as it was before, free.
    EXPECT_EQ(manager->SetSettingsLastImmersiveSnapId(5), S_OK)
        << VOKSettingRepository::GetLastProblem();
    EXPECT_NE(FreshManager(manager), nullptr);
    if (manager) {
        SnapState state;
        int last = 0;
        if (result.saved) {
            EXPECT_EQ(LoadSnap(*manager, 2, state), Found::Whole);
            EXPECT_EQ(state, (SnapState{2, 2, 2}));
        } else {
            EXPECT_EQ(LoadSnap(*manager, 2, state), Found::Missing);
        }
        EXPECT_EQ(manager->GetSettingsLastImmersiveSnapId(last), S_OK);
        EXPECT_EQ(last, 5);
    }
    delete manager;
    VOKSettingRepository::CloseAll();
    VOKSettingRepository::SetStorageDirectory(nullptr);
    return result;
}
}  // namespace

TEST(SharingTest, AHeldFileDelaysTheSaveOrFailsItWithinTheRetryBudgetKeepingEverything) {
    const long rounds = Count("VOK_SHARING_ROUNDS", 1);
    double shortWorst = 0, longBest = 1e9, longWorst = 0;
    for (long round = 0; round < rounds; ++round) {
        const Held brief = SaveWhileHeld(500);
        EXPECT_TRUE(brief.saved) << "not saved after the reader let go";
        EXPECT_GT(brief.waited, 100) << "the save did not have to wait";
        shortWorst = std::max(shortWorst, brief.waited);

        const Held longer = SaveWhileHeld(10000);
        EXPECT_FALSE(longer.saved) << "saved though the file was held throughout";
        // About two seconds of retries, well before the reader lets go.
        EXPECT_GT(longer.waited, 1500);
        EXPECT_LT(longer.waited, 6000);
        longBest = std::min(longBest, longer.waited);
        longWorst = std::max(longWorst, longer.waited);
    }
    if (HasFailure()) return;
    char longRange[64];
    if (longWorst - longBest < 5)
        std::snprintf(longRange, sizeof longRange, "%.2f s", longWorst / 1000);
    else
        std::snprintf(longRange, sizeof longRange, "%.2f-%.2f s", longBest / 1000,
                      longWorst / 1000);
    char figure[512];
    std::snprintf(figure, sizeof figure,
                  "Windows sharing (32-bit build under Wine, %ld round%s): a reader holding the "
                  "file 0.5 s: saved after retrying, in at most %.2f s; held 10 s: failed after "
                  "%s of retries, the old file byte for byte, no temporary file, the pending "
                  "changes written by the next save, the snap's index as it was before",
                  rounds, rounds == 1 ? "" : "s", shortWorst / 1000, longRange);
    Figure("8-windows-sharing", figure);
}

TEST(SharingTest, ALockKeptByAnotherProcessFailsTheSaveAfterABoundedWaitSayingSo) {
    ScratchDirectory scratch("held-lock");
    const fs::path& dir = scratch.Path();
    VOKSettingRepository::SetStorageDirectory(Utf8(dir).c_str());
    VOKImmersiveSnapManager* manager = nullptr;
    ASSERT_NE(FreshManager(manager), nullptr);
    ASSERT_EQ(SaveSnap(*manager, {1, 1, 1}), S_OK);
    const fs::path file = SnapFile(dir);
    const fs::path lock = fs::path(file).concat(".lock");

    for (const int holdMs : {500, 30000}) {
        SCOPED_TRACE(holdMs);
        const fs::path ready = dir / ("locked-" + std::to_string(holdMs));
        ChildProcess holder;
        ASSERT_TRUE(holder.Start(ChildProgram(),
                                 {"hold-lock", Utf8(lock), std::to_string(holdMs), Utf8(ready)}));
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!fs::exists(ready) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(fs::exists(ready)) << "the other process never took the lock";
        const auto start = Clock::now();
        // Slot 2 while the lock is held briefly, slot 3 while it is held throughout.
        const int slot = holdMs == 500 ? 2 : 3;
        const HRESULT saved = SaveSnap(*manager, {slot, slot, slot});
        const double waited = MillisecondsSince(start);
        if (holdMs == 500) {
            EXPECT_EQ(saved, S_OK) << VOKSettingRepository::GetLastProblem();
            EXPECT_GT(waited, 100) << "the save did not wait for the lock";
        } else {
            EXPECT_EQ(saved, E_FAIL);
            const std::string problem = VOKSettingRepository::GetLastProblem();
            EXPECT_NE(problem.find("another process holds the lock"), std::string::npos) << problem;
            EXPECT_GT(waited, 4000);
            EXPECT_LT(waited, 15000) << "the wait was not bounded";
            EXPECT_EQ(manager->IsSnapAtIndex(3), E_FAIL);
        }
        if (holdMs == 500) {
            EXPECT_EQ(holder.Wait(), 0);
        } else {
            holder.Kill();
            holder.Wait();
            EXPECT_NE(Bytes(file).find("NameOfSnap2"), std::string::npos)
                << "the first save did not land";
            EXPECT_EQ(Bytes(file).find("NameOfSnap3"), std::string::npos);
        }
    }
    delete manager;
    VOKSettingRepository::CloseAll();
    VOKSettingRepository::SetStorageDirectory(nullptr);
}
