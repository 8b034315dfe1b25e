// Crash-point sweep: for each scenario, a child makes one library call that saves, and stops
// (_exit) at its k-th file-system call, for k = 1, 2, ... until the call completes. After each
// child the file must parse and be the old or the new state byte for byte, and the next save
// here must succeed, take the lock at once and leave no temporary file.
//
// VOK_CRASH_SWEEP_REPEAT (default 1, times VOK_RELIABILITY_SCALE) runs the whole sweep again.
#include <algorithm>
#include <cstdio>
#include <string>

#include "VOKCrashScenarios.h"
#include "VOKLockWaitTimer.h"
#include "VOKReliability.h"
#include "detail/VOKSettingFileSystem.h"

using namespace vokrel;

namespace {

// Sums over each scenario and round. A crash point adds to points and then to exactly one of old
// and fresh, so after a full run points = old + fresh; leftovers is counted apart from these.
struct Totals {
    long points = 0;
    long old = 0;
    long fresh = 0;
    long leftovers = 0;
};

// k is 0 when the trouble lies in the preparation or the reference run, before any crash point.
// The result is false so that callers can return it directly.
bool Fail(const std::string& scenario, long k, const std::string& why) {
    std::fprintf(stderr, "crash sweep, %s, stopped at call %ld: %s\n", scenario.c_str(), k,
                 why.c_str());
    return false;
}

// The prepared state in base is copied once for the reference run and once for each k, so every
// child starts from the same bytes. True comes back only after a child has exited with 0 and its
// directory has passed the same checks as the stopped ones.
bool Sweep(int index, const fs::path& scratch, Totals& totals) {
    const CrashScenario& scenario = kCrashScenarios[index];
    const fs::path base = scratch / ("scenario" + std::to_string(index));
    const fs::path settings = base / "settings";
    fs::create_directories(base);
    // With PrepareNothing only base exists, and the child starts without a settings directory.
    // base itself is made in either case, since the copies below need a source.
    if (scenario.prepare != PrepareNothing) {
        fs::create_directories(settings);
        VOKSettingRepository::SetStorageDirectory(Utf8(settings).c_str());
        VOKImmersiveSnapManager* manager = nullptr;
        if (!FreshManager(manager)) return Fail(scenario.name, 0, "no manager");
        scenario.prepare(*manager, settings);
        delete manager;
    }
    // Temporary files that the scenario put there itself; only a count above this one shows that a
    // stopped save left its own.
    const std::size_t planted = NamesWith(settings, ".tmp-").size();
    // Tells a missing file from an empty one, which the bytes alone would not.
    bool hadFile = false;
    const std::string old = Bytes(SnapFile(settings), &hadFile);

    // The new state, from a call that is not stopped.
    const fs::path reference = scratch / ("reference" + std::to_string(index));
    fs::copy(base, reference, fs::copy_options::recursive);
    const std::string referenceSettings = Utf8(reference / "settings");
    // A stopping point of 0 lets the call run to its end, so the result is the complete new state.
    if (RunToEnd(ChildProgram(), {"crash", referenceSettings, std::to_string(index), "0"}) != 0)
        return Fail(scenario.name, 0, "the call does not succeed without a crash");
    const std::string fresh = Bytes(SnapFile(reference / "settings"));
    // With equal states the check in the loop could not tell a finished save from one that did
    // nothing.
    if (fresh == old) return Fail(scenario.name, 0, "the call changes nothing");

    // There is no upper bound; the first child to exit with 0 ends the loop. A call that makes 12
    // file-system calls gives 13 passes: k = 1 to 12 stop it, and k = 13 lets it finish and is
    // counted as a point too.
    for (long k = 1;; ++k) {
        const fs::path run = scratch / ("run" + std::to_string(index) + "-" + std::to_string(k));
        fs::copy(base, run, fs::copy_options::recursive);
        const fs::path dir = run / "settings";
        const int status = RunToEnd(ChildProgram(),
                                    {"crash", Utf8(dir), std::to_string(index), std::to_string(k)});
        // Only the planned stop and success are accepted; any other status means that the child
        // failed for another reason.
        if (status != kCrashedExit && status != 0)
            return Fail(scenario.name, k, "child ended with status " + std::to_string(status));
        ++totals.points;

        bool exists = false;
        const std::string bytes = Bytes(SnapFile(dir), &exists);
        // Existence is compared along with the bytes. Where no file stood before, a new empty file
        // is not the old state and passes only if it equals the new one.
        if (exists == hadFile && bytes == old)
            ++totals.old;
        else if (exists && bytes == fresh)
            ++totals.fresh;
        else
            return Fail(scenario.name, k, "the file is neither the old nor the new state");
        VOKSettingRepository::SetStorageDirectory(Utf8(dir).c_str());
        // Closes what this process still holds, so that the next open has to take the file the
        // child left.
        VOKSettingRepository::CloseAll();
        if (!VOKSettingRepository::GetRepository("ImmersiveSnap", 0,
                                                 VOKSettingRepository::ReadWriteAccess, nullptr))
            return Fail(scenario.name, k, VOKSettingRepository::GetLastProblem());

        // Leftovers of the stopped save must not trouble the next one.
        if (NamesWith(dir, ".tmp-").size() > planted) ++totals.leftovers;
        VOKImmersiveSnapManager* manager = nullptr;
        if (!FreshManager(manager)) return Fail(scenario.name, k, "no manager");
        // The timer is in place only around this one save, and the hook is cleared right after it,
        // so the worst wait reported in main comes from these saves alone.
        LockWaitTimer::Install();
        // The same call runs on top of either the old or the new state, and both must end as the
        // bytes in fresh. A scenario added to the table must therefore give the same file when its
        // call is repeated.
        const HRESULT again = scenario.call(*manager);
        VOKSettingFileSystem::SetHook(nullptr);
        delete manager;
        VOKSettingRepository::CloseAll();
        if (again != S_OK)
            return Fail(
                scenario.name, k,
                std::string("the next save failed: ") + VOKSettingRepository::GetLastProblem());
        // Planted files count here as well: the next save has to clear them along with its
        // predecessor's.
        if (!NamesWith(dir, ".tmp-").empty())
            return Fail(scenario.name, k, "a temporary file outlived the next save");
        if (Bytes(SnapFile(dir)) != fresh)
            return Fail(scenario.name, k, "the next save did not give the new state");
        // A failed removal does no harm, as each k has a directory name of its own.
        std::error_code ignored;
        fs::remove_all(run, ignored);
        if (status == 0) return true;
    }
}
}  // namespace

int main() {
    const long repeat = Count("VOK_CRASH_SWEEP_REPEAT", 1);
    ScratchDirectory scratch("crash-sweep");
    Totals totals;
    for (long r = 0; r < repeat; ++r) {
        for (int index = 0; index < kCrashScenarioCount; ++index) {
            // A directory for each round, since Sweep reuses its names and fs::copy fails on files
            // that already exist.
            const fs::path round = scratch.Path() / std::to_string(r);
            if (!Sweep(index, round, totals)) return 1;
        }
    }
    Figure("1-crash-sweep",
           "crash-point sweep: " + std::to_string(kCrashScenarioCount * repeat) + " scenarios, " +
               std::to_string(totals.points) + " crash points, at every one the file parsed as " +
               "the old state (" + std::to_string(totals.old) + ") or the new (" +
               std::to_string(totals.fresh) + ") byte for byte; " +
               std::to_string(totals.leftovers) +
               " left a temporary file of its own, removed by the next save, which always " +
               "succeeded " + "(worst lock wait " + Milliseconds(LockWaitTimer::Worst()) + ")");
    return 0;
}
