// I/O errors: each file-system call of a save fails, once or for good, under the library's
// calls. A failing save must report it (E_FAIL from the library, the index's mark kept), leave
// the old file byte for byte and no temporary file of its own; the library puts the index back
// as it was, and the next good save writes that and every other pending change. On Linux the
// same on real file systems: a full one, a read-only one and a directory without write
// permission.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VOKReliability.h"
#include "detail/VOKSettingFileSystem.h"

using namespace vokrel;
using Call = VOKSettingFileSystem::Call;

namespace {
struct IoCase {
    const char* what;
    Call call;
    bool saveFails;  // false: the save goes on without the call
    bool fileKept;   // the old file stays byte for byte
};

const IoCase kCases[] = {
    {"settings directory cannot be made", Call::MakeDirectory, true, true},
    {"lock refused", Call::Lock, true, true},
    {"file cannot be read", Call::Read, true, true},
    {"temporary file cannot be created (read-only directory)", Call::Create, true, true},
    {"no space on a write", Call::Write, true, true},
    {"error from the flush", Call::Sync, true, true},
    {"error from the close", Call::Close, true, true},
    {"rename refused", Call::Rename, true, true},
    // The new file is in place already: the save has happened, the failed flush is noted.
    {"directory flush fails", Call::SyncDirectory, false, false},
    // Leftovers of a killed saver stay until a later save; the lock goes with its handle.
    {"leftovers cannot be listed", Call::List, false, false},
    {"leftovers cannot be removed", Call::Remove, false, false},
    {"unlock fails", Call::Unlock, false, false},
};

const char kLeftover[] = "ImmersiveSnap.toml.tmp-99999-1";

Call gFailing;
bool gForGood = false;
int gRefused = 0;
int Refuse(Call call, const char*) {
    if (call != gFailing || (!gForGood && gRefused > 0)) return 0;
    ++gRefused;
    return 1;
}

// Temporary files other than the one left on purpose.
std::vector<std::string> OwnTemporaryFiles(const fs::path& dir) {
    std::vector<std::string> names;
    for (const std::string& name : NamesWith(dir, ".tmp-"))
        if (name != kLeftover) names.push_back(name);
    return names;
}

struct Tally {
    int cases = 0;
    int failed = 0;
    int kept = 0;
    int survived = 0;
};

void RunCase(const IoCase& c, bool forGood, Tally& tally) {
    SCOPED_TRACE(std::string(c.what) + (forGood ? ", for good" : ", once"));
    ScratchDirectory scratch("io-error");
    const fs::path& dir = scratch.Path();
    VOKSettingRepository::SetStorageDirectory(Utf8(dir).c_str());
    VOKImmersiveSnapManager* manager = nullptr;
    ASSERT_NE(FreshManager(manager), nullptr);
    ASSERT_EQ(SaveSnap(*manager, {1, 1, 1}), S_OK);
    ASSERT_EQ(manager->SetSettingsLastImmersiveSnapId(1), S_OK);
    ASSERT_TRUE(Put(dir / kLeftover, "half a fi"));
    const std::string old = Bytes(SnapFile(dir));

    gFailing = c.call;
    gForGood = forGood;
    gRefused = 0;
    VOKSettingFileSystem::SetHook(&Refuse);
    const HRESULT first = SaveSnap(*manager, {2, 2, 2});
    if (gRefused == 0) {
        VOKSettingFileSystem::SetHook(nullptr);
        delete manager;
        return;  // this platform makes no such call (a directory flush on Windows)
    }
    ++tally.cases;
    const std::string problem = VOKSettingRepository::GetLastProblem();
    if (c.saveFails) {
        ++tally.failed;
        EXPECT_EQ(first, E_FAIL);
        EXPECT_NE(problem.find("injected fault"), std::string::npos) << problem;
        EXPECT_EQ(manager->IsSnapAtIndex(2), E_FAIL) << "marked though the save failed";
        if (c.fileKept) {
            EXPECT_EQ(Bytes(SnapFile(dir)), old);
            ++tally.kept;
        }
        EXPECT_TRUE(OwnTemporaryFiles(dir).empty());
        if (forGood) {
            // More changes while the fault lasts: all refused, the identifier kept for later.
            EXPECT_EQ(manager->SetSettingsLastImmersiveSnapId(5), E_FAIL);
            EXPECT_EQ(manager->RemoveSettingsImmersiveSnap(1), E_FAIL);
            EXPECT_EQ(manager->IsSnapAtIndex(1), S_OK) << "mark changed though the save failed";
            if (c.fileKept) {
                EXPECT_EQ(Bytes(SnapFile(dir)), old);
            }
            EXPECT_TRUE(OwnTemporaryFiles(dir).empty());
        }
    } else {
        ++tally.survived;
        EXPECT_EQ(first, S_OK) << problem;
        if (c.call == Call::SyncDirectory) {
            EXPECT_NE(problem.find("injected fault"), std::string::npos) << problem;
        }
        EXPECT_EQ(manager->IsSnapAtIndex(2), S_OK);
    }

    // A fault injected once is spent; one for good is lifted. Either way the next save works.
    if (forGood) VOKSettingFileSystem::SetHook(nullptr);
    EXPECT_EQ(manager->SetSettingsLastImmersiveSnapId(5), S_OK)
        << VOKSettingRepository::GetLastProblem();
    VOKSettingFileSystem::SetHook(nullptr);
    EXPECT_TRUE(NamesWith(dir, ".tmp-").empty()) << "the good save removes every leftover";

    // As a new process finds it: every pending change written, the indices as the failing
    // process's table says (a failed save or removal was put back), nothing else lost.
    ASSERT_NE(FreshManager(manager), nullptr);
    SnapState state;
    if (c.saveFails) {
        EXPECT_EQ(LoadSnap(*manager, 2, state), Found::Missing);
    } else {
        EXPECT_EQ(LoadSnap(*manager, 2, state), Found::Whole);
        EXPECT_EQ(state, (SnapState{2, 2, 2}));
    }
    int last = 0;
    EXPECT_EQ(manager->GetSettingsLastImmersiveSnapId(last), S_OK);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(LoadSnap(*manager, 1, state), Found::Whole);
    EXPECT_EQ(state, (SnapState{1, 1, 1}));
    delete manager;
    VOKSettingRepository::CloseAll();
}
}  // namespace

TEST(IoErrorTest, EveryFailingCallKeepsTheOldFileAndTheNextGoodSaveWritesEverything) {
    Tally tally;
    for (const IoCase& c : kCases) {
        for (bool forGood : {false, true}) RunCase(c, forGood, tally);
    }
    VOKSettingRepository::SetStorageDirectory(nullptr);
    if (HasFailure()) return;
    Figure("4-io-errors",
           "I/O errors: " + std::to_string(tally.cases) +
               " cases (each call of a save failing once and for good): " +
               std::to_string(tally.failed) +
               " failing saves reported failure and E_FAIL, marks kept, no temporary file left, " +
               "the old file byte for byte in " + std::to_string(tally.kept) + "; " +
               std::to_string(tally.survived) +
               " saves went on without the call (list, remove leftovers, unlock; a directory " +
               "flush after the rename, noted as the last problem); the next good " +
               "save wrote every pending change, a failed snap's index as it was before, in " +
               "all " + std::to_string(tally.cases));
}

#ifndef _WIN32
TEST(IoErrorTest, FullAndReadOnlyFileSystemsFailTheSaveAndKeepEverything) {
    std::string figure = "I/O errors on real file systems:";
    int done = 0;
    const struct {
        const char* kind;
        const char* what;
    } kinds[] = {{"full", "a full tmpfs (ENOSPC)"},
                 {"readonly", "a read-only mount (EROFS)"},
                 {"readonly-directory", "a directory without write permission (EACCES)"}};
    for (const auto& [kind, what] : kinds) {
        SCOPED_TRACE(kind);
        ScratchDirectory scratch("io-device");
        const int status = RunToEnd(ChildProgram(), {"device", kind, Utf8(scratch.Path())});
        if (status == 77) continue;  // this process may not mount a file system
        EXPECT_EQ(status, 0);
        ++done;
        figure += std::string(done > 1 ? ", " : " ") + what;
    }
    if (done == 0) {
        Figure("4-io-errors-device", "I/O errors on real file systems: skipped, cannot mount");
        GTEST_SKIP() << "no permission to mount a file system in a private namespace";
    }
    if (HasFailure()) return;
    Figure("4-io-errors-device", figure + ": each save failed with the system's reason and " +
                                     "E_FAIL, the old file byte for byte, no temporary file, " +
                                     "pending changes written once the device recovered, the " +
                                     "failed snap's index as it was before");
}
#endif
