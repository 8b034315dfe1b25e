// The child process of the reliability harnesses; each mode is one harness's other process.
//
//   crash DIR SCENARIO K         makes the scenario's call, stopping at file-system call K
//                                (_exit, exit status 86); 0 when the call succeeded first
//   alternate DIR SLOTS ACKFILE  saves slots 1..SLOTS as state B, then A, then B ... until
//                                killed, appending "SLOT ROUND" to ACKFILE after each success
//   writer DIR SLOT TAG COUNT SEED
//                                saves COUNT snaps of writer TAG at SLOT, with 0-1 ms between
//   hold FILE MS READYFILE       (Windows) holds FILE open without write or delete sharing for
//                                MS milliseconds, creating READYFILE once it holds it
//   device KIND DIR              (Linux) a failing save on a real file system: for KIND full
//                                or readonly, DIR becomes a small tmpfs in a private mount
//                                namespace, filled up or made read-only; for readonly-directory
//                                DIR loses its write permission (as user nobody when run as
//                                root). Exit status 77 when this process may not do that
//
// Exit status 0 when all went as the harness expects, 1 when not (the reason on stderr), 2 for
// bad arguments.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "VOKCrashScenarios.h"
#include "VOKReliability.h"
#include "detail/VOKSettingFileSystem.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#endif

using namespace vokrel;

namespace {
int Fail(const std::string& why) {
    std::fprintf(stderr, "reliability_child: %s\n", why.c_str());
    return 1;
}

VOKImmersiveSnapManager* Manager(const std::string& directory) {
    VOKSettingRepository::SetStorageDirectory(directory.c_str());
    return VOKImmersiveSnapManager::GetInstance();
}

long gStopAt = 0;
long gCalls = 0;
int StopAtCall(VOKSettingFileSystem::Call, const char*) {
    if (++gCalls == gStopAt) _exit(kCrashedExit);
    return 0;
}

int Crash(const std::string& directory, int scenario, long stopAt) {
    if (scenario < 0 || scenario >= kCrashScenarioCount) return 2;
    gStopAt = stopAt;
    VOKSettingFileSystem::SetHook(&StopAtCall);
    VOKImmersiveSnapManager* manager = Manager(directory);
    if (!manager) return Fail("no manager");
    const HRESULT result = kCrashScenarios[scenario].call(*manager);
    VOKSettingFileSystem::SetHook(nullptr);
    if (result != S_OK) return Fail(VOKSettingRepository::GetLastProblem());
    return 0;
}

int Alternate(const std::string& directory, int slots, const std::string& ackFile) {
    VOKImmersiveSnapManager* manager = Manager(directory);
    if (!manager) return Fail("no manager");
    std::FILE* ack = std::fopen(ackFile.c_str(), "a");
    if (!ack) return Fail("cannot open " + ackFile);
    for (int round = 1;; ++round) {
        // Odd rounds save state B (writer 2), even rounds state A (writer 1).
        const int tag = round % 2 ? 2 : 1;
        for (int slot = 1; slot <= slots; ++slot) {
            if (SaveSnap(*manager, {tag, slot, tag}) != S_OK)
                return Fail(VOKSettingRepository::GetLastProblem());
            // Once the save has returned, the parent may hold it to it.
            std::fprintf(ack, "%d %d\n", slot, round);
            std::fflush(ack);
        }
    }
}

int Writer(const std::string& directory, int slot, int tag, int count, unsigned seed) {
    VOKImmersiveSnapManager* manager = Manager(directory);
    if (!manager) return Fail("no manager");
    std::mt19937 random(seed);
    for (int n = 1; n <= count; ++n) {
        if (SaveSnap(*manager, {tag, slot, n}) != S_OK)
            return Fail("save " + std::to_string(n) + ": " +
                        VOKSettingRepository::GetLastProblem());
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 1000));
    }
    delete manager;
    return 0;
}

#ifdef _WIN32
int Hold(const std::string& file, int milliseconds, const std::string& ready) {
    const HANDLE handle =
        CreateFileW(fs::u8path(file).wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Fail("cannot open " + file);
    if (!Put(fs::u8path(ready), "held\n")) return Fail("cannot write " + ready);
    Sleep(DWORD(milliseconds));
    CloseHandle(handle);
    return 0;
}

// Takes the settings file's lock as a save does and keeps it for `milliseconds`.
int HoldLock(const std::string& lock, int milliseconds, const std::string& ready) {
    const HANDLE handle =
        CreateFileW(fs::u8path(lock).wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Fail("cannot open " + lock);
    OVERLAPPED where = {};
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &where))
        return Fail("cannot lock " + lock);
    if (!Put(fs::u8path(ready), "held\n")) return Fail("cannot write " + ready);
    Sleep(DWORD(milliseconds));
    CloseHandle(handle);
    return 0;
}
#else
constexpr int kCannotMount = 77;

// Fills the file system that holds `directory` to the last byte.
bool FillUp(const fs::path& filler) {
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const bool full = errno == ENOSPC;
    // The last partial block too.
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
    return full;
}

// Runs on as an ordinary user owning `directory`, so that its permission bits hold.
bool BecomeOwner(const std::string& directory) {
    if (geteuid() != 0) return true;
    const uid_t nobody = 65534;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(directory, error))
        if (::chown(entry.path().c_str(), nobody, nobody) != 0) return false;
    return ::chown(directory.c_str(), nobody, nobody) == 0 && setgid(nobody) == 0 &&
           setuid(nobody) == 0 && ::access(directory.c_str(), R_OK | W_OK | X_OK) == 0;
}

int Device(const std::string& kind, const std::string& directory) {
    if (kind != "full" && kind != "readonly" && kind != "readonly-directory") return 2;
    const char* dir = directory.c_str();
    if (kind != "readonly-directory") {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
            return kCannotMount;
        if (mount("vok-reliability", dir, "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700"))
            return kCannotMount;
    }

    VOKImmersiveSnapManager* manager = Manager(directory);
    if (!manager) return Fail("no manager");
    if (SaveSnap(*manager, {1, 1, 1}) != S_OK || manager->SetSettingsLastImmersiveSnapId(1))
        return Fail(std::string("cannot prepare: ") + VOKSettingRepository::GetLastProblem());
    const fs::path file = SnapFile(directory);
    const std::string old = Bytes(file);

    const fs::path filler = fs::path(directory) / "filler";
    if (kind == "full") {
        if (!FillUp(filler)) return Fail("cannot fill the file system");
    } else if (kind == "readonly") {
        if (mount(nullptr, dir, nullptr, MS_REMOUNT | MS_RDONLY, nullptr))
            return Fail("cannot make the file system read-only");
    } else {
        if (!BecomeOwner(directory)) return kCannotMount;
        if (::chmod(dir, 0500) != 0) return Fail("cannot make the directory read-only");
    }
    const char* reason = kind == "full"       ? "No space left on device"
                         : kind == "readonly" ? "Read-only file system"
                                              : "Permission denied";
    // Two calls fail: the identifier stays pending, index 2 is put back to no snap.
    if (SaveSnap(*manager, {2, 2, 2}) != E_FAIL) return Fail("a snap saved on a failing device");
    const std::string problem = VOKSettingRepository::GetLastProblem();
    std::printf("%s: the save reports \"%s\"\n", kind.c_str(), problem.c_str());
    if (problem.find(reason) == std::string::npos) return Fail("problem does not say why");
    if (manager->SetSettingsLastImmersiveSnapId(4) != E_FAIL)
        return Fail("the last identifier saved on a failing device");
    if (manager->IsSnapAtIndex(2) != E_FAIL) return Fail("index 2 marked though not saved");
    if (Bytes(file) != old) return Fail("the old file changed");
    if (!NamesWith(directory, ".tmp-").empty()) return Fail("a temporary file is left");

    if (kind == "full") {
        fs::remove(filler);
    } else if (kind == "readonly") {
        if (mount(nullptr, dir, nullptr, MS_REMOUNT, nullptr))
            return Fail("cannot make the file system writable again");
    } else if (::chmod(dir, 0700) != 0) {
        return Fail("cannot make the directory writable again");
    }
    if (manager->SetSettingsLastImmersiveSnapId(5) != S_OK)
        return Fail(std::string("the next good save failed: ") +
                    VOKSettingRepository::GetLastProblem());
    if (!NamesWith(directory, ".tmp-").empty()) return Fail("a temporary file is left");
    if (!FreshManager(manager)) return Fail("no fresh manager");
    SnapState first, second;
    int last = 0;
    if (LoadSnap(*manager, 1, first) != Found::Whole || first != SnapState{1, 1, 1} ||
        LoadSnap(*manager, 2, second) != Found::Missing ||
        manager->GetSettingsLastImmersiveSnapId(last) != S_OK || last != 5)
        return Fail(
            "the next good save did not write every pending change, or index 2 was not put back");
    delete manager;
    return 0;
}
#endif
}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "crash" && argc == 5) return Crash(argv[2], std::atoi(argv[3]), std::atol(argv[4]));
    if (mode == "alternate" && argc == 5) return Alternate(argv[2], std::atoi(argv[3]), argv[4]);
    if (mode == "writer" && argc == 7)
        return Writer(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                      unsigned(std::strtoul(argv[6], nullptr, 10)));
#ifdef _WIN32
    if (mode == "hold" && argc == 5) return Hold(argv[2], std::atoi(argv[3]), argv[4]);
    if (mode == "hold-lock" && argc == 5) return HoldLock(argv[2], std::atoi(argv[3]), argv[4]);
#else
    if (mode == "device" && argc == 4) return Device(argv[2], argv[3]);
#endif
    std::fprintf(stderr, "reliability_child: unknown mode or wrong arguments\n");
    return 2;
}
