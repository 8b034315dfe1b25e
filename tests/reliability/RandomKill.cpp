// Random kill: a child saves slots 1..4 as state B, then A, then B ... through the library, and
// this process kills it (SIGKILL) at a random moment once it is saving. After each kill every
// slot must load whole as A or B; every save the child saw succeed must be there (only the save
// under way may have gone either way); and the next save here must take the lock within one
// second and leave no temporary file.
//
// VOK_RANDOM_KILLS (default 1000, times VOK_RELIABILITY_SCALE) sets the number of kills.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "VOKLockWaitTimer.h"
#include "VOKReliability.h"
#include "detail/VOKSettingFileSystem.h"

using namespace vokrel;

namespace {
constexpr int kSlots = 4;
constexpr int kTagA = 1;
constexpr int kTagB = 2;

int Fail(long kill, const std::string& why) {
    std::fprintf(stderr, "random kill %ld: %s\n", kill, why.c_str());
    return 1;
}

// The child's acknowledgements: "SLOT ROUND" per save that succeeded, in order.
std::vector<std::pair<int, int>> Acknowledged(const fs::path& file) {
    std::vector<std::pair<int, int>> acks;
    std::istringstream in(Bytes(file));
    std::string line;
    // A line is whole once it ends with a newline; a kill may cut the last one short.
    while (std::getline(in, line) && !in.eof()) {
        int slot = 0, round = 0;
        if (std::sscanf(line.c_str(), "%d %d", &slot, &round) == 2) acks.push_back({slot, round});
    }
    return acks;
}
}  // namespace

int main() {
    const long kills = Count("VOK_RANDOM_KILLS", 1000);
    ScratchDirectory scratch("random-kill");
    const fs::path settings = scratch.Path() / "settings";
    const fs::path ackFile = scratch.Path() / "acknowledged";
    VOKSettingRepository::SetStorageDirectory(Utf8(settings).c_str());

    // Every slot starts as A.
    int tagAt[kSlots + 1];
    VOKImmersiveSnapManager* manager = nullptr;
    if (!FreshManager(manager)) return Fail(0, "no manager");
    for (int slot = 1; slot <= kSlots; ++slot) {
        if (SaveSnap(*manager, {kTagA, slot, kTagA}) != S_OK)
            return Fail(0, VOKSettingRepository::GetLastProblem());
        tagAt[slot] = kTagA;
    }

    std::mt19937 random(20261222u);
    long whole = 0, lost = 0, withLeftover = 0, acknowledged = 0;
    for (long kill = 1; kill <= kills; ++kill) {
        delete manager;
        manager = nullptr;
        VOKSettingRepository::CloseAll();
        Put(ackFile, "");
        ChildProcess child;
        if (!child.Start(ChildProgram(),
                         {"alternate", Utf8(settings), std::to_string(kSlots), Utf8(ackFile)}))
            return Fail(kill, "cannot start the child");
        // Once it is saving, kill it within the next 10 ms: a few saves later, at any point.
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        int status = 0;
        while (fs::file_size(ackFile) == 0 && Clock::now() < deadline && !child.Ended(status))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (!child.Running()) return Fail(kill, "the child stopped by itself");
        if (fs::file_size(ackFile) == 0) return Fail(kill, "the child never saved");
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 10000));
        child.Kill();
        if (child.Wait() != 128 + SIGKILL) return Fail(kill, "the child was not killed");

        // What the child saw succeed, and the one save that may have been under way.
        const auto acks = Acknowledged(ackFile);
        acknowledged += long(acks.size());
        int expected[kSlots + 1];
        std::copy(tagAt, tagAt + kSlots + 1, expected);
        for (const auto& [slot, round] : acks) expected[slot] = round % 2 ? kTagB : kTagA;
        const int underWay = acks.empty() ? 1 : acks.back().first % kSlots + 1;

        if (!FreshManager(manager)) return Fail(kill, "no manager");
        if (!VOKSettingRepository::GetRepository("ImmersiveSnap", 0,
                                                 VOKSettingRepository::ReadWriteAccess, nullptr))
            return Fail(kill, VOKSettingRepository::GetLastProblem());
        bool allWhole = true;
        for (int slot = 1; slot <= kSlots; ++slot) {
            SnapState state;
            if (LoadSnap(*manager, slot, state) != Found::Whole ||
                (state.tag != kTagA && state.tag != kTagB) || state.n != state.tag) {
                allWhole = false;
                continue;
            }
            if (slot != underWay && state.tag != expected[slot]) ++lost;
            tagAt[slot] = state.tag;
        }
        if (!allWhole) return Fail(kill, "a slot is neither A nor B");
        ++whole;

        // The next save takes the lock the dead child held, and clears what it left.
        if (!NamesWith(settings, ".tmp-").empty()) ++withLeftover;
        LockWaitTimer::Install();
        const HRESULT saved = manager->SetSettingsLastImmersiveSnapId(int(kill));
        VOKSettingFileSystem::SetHook(nullptr);
        if (saved != S_OK) return Fail(kill, VOKSettingRepository::GetLastProblem());
        if (!NamesWith(settings, ".tmp-").empty()) return Fail(kill, "a temporary file is left");
    }
    delete manager;
    Figure("2-random-kill",
           "random kill: " + std::to_string(whole) + "/" + std::to_string(kills) +
               " files load with every slot whole as A or B, " + std::to_string(lost) +
               " successful saves lost (of " + std::to_string(acknowledged) + "), " +
               std::to_string(withLeftover) + " kills left a temporary file, worst lock wait " +
               Milliseconds(LockWaitTimer::Worst()));
    return lost == 0 && LockWaitTimer::Worst() < 1000 ? 0 : 1;
}
