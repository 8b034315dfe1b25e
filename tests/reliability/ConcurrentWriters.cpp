// Concurrent writers: 2, then 4 child processes against one directory, each saving its own slot
// 500 times with 0-1 ms between saves, while this process takes snapshots of the file through
// the library. Then 2 children saving the same slot. Every snapshot must parse; each slot must
// hold one save whole, never older than a save an earlier snapshot showed; a snap and the last
// identifier stored before the writers began must stay; and at the end each slot must hold its
// writer's last save (for the shared slot, one of the two writers' last saves).
//
// VOK_CONCURRENT_SAVES (default 500, times VOK_RELIABILITY_SCALE) sets the saves per writer.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VOKReliability.h"

using namespace vokrel;

namespace {
constexpr int kKeptSlot = 10;
constexpr int kKeptIdentifier = 77;
const SnapState kKept{9, kKeptSlot, 1};

struct Writer {
    int slot;
    int tag;
};

struct Outcome {
    long snapshots = 0;
    long mixed = 0;
    long older = 0;
    std::string finalWord;
};

bool Fail(const std::string& phase, const std::string& why) {
    std::fprintf(stderr, "concurrent writers, %s: %s\n", phase.c_str(), why.c_str());
    return false;
}

// One look at storage: false when it does not parse or lost what it had.
bool Snapshot(const std::vector<Writer>& writers, std::map<std::pair<int, int>, int>& seen,
              Outcome& outcome, std::string& why) {
    VOKImmersiveSnapManager* manager = nullptr;
    if (!FreshManager(manager) ||
        !VOKSettingRepository::GetRepository("ImmersiveSnap", 0,
                                             VOKSettingRepository::ReadWriteAccess, nullptr)) {
        why = std::string("a snapshot does not parse: ") + VOKSettingRepository::GetLastProblem();
        delete manager;
        return false;
    }
    ++outcome.snapshots;
    std::vector<int> slots;
    for (const Writer& w : writers) slots.push_back(w.slot);
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    bool ok = true;
    for (int slot : slots) {
        SnapState state;
        const Found found = LoadSnap(*manager, slot, state);
        if (found == Found::Missing) {
            // Only before the slot's first save.
            for (const Writer& w : writers)
                if (w.slot == slot && seen.count({slot, w.tag})) ++outcome.older;
            continue;
        }
        const bool known = std::any_of(writers.begin(), writers.end(), [&](const Writer& w) {
            return w.slot == slot && w.tag == state.tag;
        });
        if (found != Found::Whole || !known) {
            ++outcome.mixed;
            ok = false;
            continue;
        }
        int& last = seen[{slot, state.tag}];
        if (state.n < last) ++outcome.older;
        last = std::max(last, state.n);
    }
    SnapState kept;
    int identifier = 0;
    if (LoadSnap(*manager, kKeptSlot, kept) != Found::Whole || kept != kKept ||
        manager->GetSettingsLastImmersiveSnapId(identifier) != S_OK ||
        identifier != kKeptIdentifier) {
        why = "the snap or identifier stored before the writers is lost";
        ok = false;
    }
    delete manager;
    VOKSettingRepository::CloseAll();
    if (!ok && why.empty()) why = "a slot holds a snap made of two saves";
    if (outcome.older) {
        why = "a slot went back to an older save";
        ok = false;
    }
    return ok;
}

bool Phase(const std::string& phase, const std::vector<Writer>& writers, long saves,
           const fs::path& scratch, Outcome& outcome) {
    const fs::path settings = scratch / phase;
    VOKSettingRepository::SetStorageDirectory(Utf8(settings).c_str());
    VOKImmersiveSnapManager* manager = nullptr;
    if (!FreshManager(manager) || SaveSnap(*manager, kKept) != S_OK ||
        manager->SetSettingsLastImmersiveSnapId(kKeptIdentifier) != S_OK)
        return Fail(phase, "cannot prepare the directory");
    delete manager;
    manager = nullptr;
    VOKSettingRepository::CloseAll();

    std::vector<std::unique_ptr<ChildProcess>> children;
    for (const Writer& w : writers) {
        children.push_back(std::make_unique<ChildProcess>());
        if (!children.back()->Start(
                ChildProgram(),
                {"writer", Utf8(settings), std::to_string(w.slot), std::to_string(w.tag),
                 std::to_string(saves), std::to_string(w.slot * 100 + w.tag)}))
            return Fail(phase, "cannot start a writer");
    }
    std::map<std::pair<int, int>, int> seen;
    std::string why;
    bool ok = true;
    for (std::size_t ended = 0; ended < children.size();) {
        if (ok && !Snapshot(writers, seen, outcome, why)) ok = false;
        // Leave the writers a share of a small machine.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        ended = 0;
        for (auto& child : children) {
            int status = 0;
            if (child->Ended(status)) {
                ++ended;
                if (status != 0) {
                    why = "a writer failed with status " + std::to_string(status);
                    ok = false;
                }
            }
        }
    }
    if (!ok) return Fail(phase, why);
    if (!Snapshot(writers, seen, outcome, why)) return Fail(phase, why);

    // The end: each writer's last save, whole.
    if (!FreshManager(manager)) return Fail(phase, "no manager");
    for (const Writer& w : writers) {
        SnapState state;
        const bool whole = LoadSnap(*manager, w.slot, state) == Found::Whole;
        const bool last = whole && state.n == saves &&
                          std::any_of(writers.begin(), writers.end(), [&](const Writer& o) {
                              return o.slot == w.slot && o.tag == state.tag;
                          });
        if (!last) return Fail(phase, "slot " + std::to_string(w.slot) + " lost its last save");
        outcome.finalWord =
            "writer " + std::to_string(state.tag) + "'s save " + std::to_string(state.n) + " whole";
    }
    delete manager;
    VOKSettingRepository::CloseAll();
    return true;
}
}  // namespace

int main() {
    const long saves = Count("VOK_CONCURRENT_SAVES", 500);
    ScratchDirectory scratch("concurrent");
    std::string figure = "concurrent writers (" + std::to_string(saves) + " saves each): ";
    const struct {
        const char* name;
        std::vector<Writer> writers;
    } phases[] = {
        {"2 writers", {{1, 1}, {2, 2}}},
        {"4 writers", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"2 writers, same slot", {{5, 1}, {5, 2}}},
    };
    for (const auto& phase : phases) {
        Outcome outcome;
        if (!Phase(phase.name, phase.writers, saves, scratch.Path(), outcome)) return 1;
        figure += std::string(phase.name) + ": " +
                  (phase.writers.size() > 1 && phase.writers[0].slot == phase.writers[1].slot
                       ? "slot ends as " + outcome.finalWord
                       : "every slot ends with its writer's last save") +
                  ", " + std::to_string(outcome.snapshots) + "/" +
                  std::to_string(outcome.snapshots) + " snapshots parse, 0 mixed, 0 lost; ";
    }
    figure += "a snap stored before the writers kept throughout";
    Figure("3-concurrent-writers", figure);
    return 0;
}
