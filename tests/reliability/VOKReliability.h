#pragma once
// Shared by the reliability harnesses and their child process: how many rounds to run, where
// each harness writes its one-line figure, fresh directories, child processes started by path
// with an argument vector (no shell), and snaps whose every field tells who saved them and when,
// so that a snap made of two saves is seen at once.

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "VOKImmersiveCameraBase.h"
#include "VOKSettingRepository.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace vokrel {

namespace fs = std::filesystem;

// ---- how long to run ------------------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
#define VOK_RELIABILITY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOK_RELIABILITY_SANITIZED 1
#endif
#endif

// VOK_RELIABILITY_SCALE multiplies every harness's count. Unset, it is 1 (the counts CI runs),
// and a tenth in a sanitizer build, which runs each process many times slower.
inline double Scale() {
#ifdef VOK_RELIABILITY_SANITIZED
    const double byDefault = 0.1;
#else
    const double byDefault = 1.0;
#endif
    const char* text = std::getenv("VOK_RELIABILITY_SCALE");
    if (!text || !*text) return byDefault;
    const double scale = std::atof(text);
    return scale > 0 ? scale : byDefault;
}

// The count a harness runs: the variable `name` when set, else `ciCount` times Scale(); at
// least 1.
inline long Count(const char* name, long ciCount) {
    const char* text = std::getenv(name);
    long count = text && *text ? std::atol(text) : std::lround(double(ciCount) * Scale());
    return count < 1 ? 1 : count;
}

// ---- paths and files ------------------------------------------------------------------------

inline fs::path ExecutableDirectory() {
#ifdef _WIN32
    std::wstring self(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, &self[0], DWORD(self.size()));
    self.resize(length);
    return fs::path(self).parent_path();
#else
    return fs::read_symlink("/proc/self/exe").parent_path();
#endif
}

// A program built beside the running one (".exe" added on Windows).
inline fs::path Sibling(const std::string& name) {
#ifdef _WIN32
    return ExecutableDirectory() / (name + ".exe");
#else
    return ExecutableDirectory() / name;
#endif
}

inline std::string Utf8(const fs::path& path) {
    return path.u8string();
}

// The whole file; `exists` false when it cannot be opened.
inline std::string Bytes(const fs::path& path, bool* exists = nullptr) {
    std::ifstream in(path, std::ios::binary);
    if (exists) *exists = bool(in);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Put(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

// Names in `directory` that contain `part`.
inline std::vector<std::string> NamesWith(const fs::path& directory, const std::string& part) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = Utf8(it->path().filename());
        if (name.find(part) != std::string::npos) names.push_back(name);
    }
    return names;
}

inline unsigned long ProcessId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

// A directory in memory (tmpfs) where the system has one, for harnesses that test what is
// written, not whether it outlives a power cut; else the temporary directory. Under Wine the
// Linux host's /dev/shm is Z:\dev\shm.
inline fs::path MemoryDirectory() {
#ifdef _WIN32
    const fs::path memory = L"Z:\\dev\\shm";
#else
    const fs::path memory = "/dev/shm";
#endif
    std::error_code error;
    const fs::path probe = memory / ("vok-probe-" + std::to_string(ProcessId()));
    if (fs::create_directory(probe, error)) {
        fs::remove(probe, error);
        return memory;
    }
    return fs::temp_directory_path();
}

// A new empty directory under `base` (the system's temporary directory by default); removed by
// its destructor.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& tag, const fs::path& base = fs::path()) {
        static int counter = 0;
        _path =
            (base.empty() ? fs::temp_directory_path() : base) /
            ("vok-" + tag + "-" + std::to_string(ProcessId()) + "-" + std::to_string(++counter));
        std::error_code error;
        fs::remove_all(_path, error);
        fs::create_directories(_path);
    }
    ~ScratchDirectory() {
        std::error_code error;
        fs::remove_all(_path, error);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// The settings file of the library's repository in `directory`.
inline fs::path SnapFile(const fs::path& directory) {
    return directory / "ImmersiveSnap.toml";
}

// ---- figures --------------------------------------------------------------------------------

// Prints a harness's one-line figure and writes it to <dir>/<name>.txt, where <dir> is
// VOK_RELIABILITY_FIGURES or reliability-figures beside the executable, for CI to show. A
// sanitizer build says so at the end of the line.
inline void Figure(const std::string& name, const std::string& figure) {
#ifdef VOK_RELIABILITY_SANITIZED
    const std::string line = figure + " [sanitizer build]";
#else
    const std::string& line = figure;
#endif
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    const char* where = std::getenv("VOK_RELIABILITY_FIGURES");
    const fs::path dir =
        where && *where ? fs::u8path(where) : ExecutableDirectory() / "reliability-figures";
    std::error_code error;
    fs::create_directories(dir, error);
    Put(dir / (name + ".txt"), line + "\n");
}

inline std::string Milliseconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, ms < 10 ? "%.1f ms" : "%.0f ms", ms);
    return text;
}

using Clock = std::chrono::steady_clock;
inline double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---- child processes ------------------------------------------------------------------------

// A program run as a separate process, started by path with an argument vector.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (Running()) {
            Kill();
            Wait();
        }
    }

    // `quiet`: its standard output and error go nowhere.
    bool Start(const fs::path& program, const std::vector<std::string>& arguments,
               bool quiet = false) {
#ifdef _WIN32
        std::wstring line = L"\"" + program.wstring() + L"\"";
        for (const std::string& argument : arguments)
            line += L" \"" + fs::u8path(argument).wstring() + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        HANDLE nowhere = INVALID_HANDLE_VALUE;
        if (quiet) {
            SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
            nowhere = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherit, OPEN_EXISTING, 0, nullptr);
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
            startup.hStdOutput = startup.hStdError = nowhere;
        }
        PROCESS_INFORMATION information = {};
        const BOOL started = CreateProcessW(program.wstring().c_str(), &line[0], nullptr, nullptr,
                                            quiet, 0, nullptr, nullptr, &startup, &information);
        if (nowhere != INVALID_HANDLE_VALUE) CloseHandle(nowhere);
        if (!started) return false;
        CloseHandle(information.hThread);
        _process = information.hProcess;
#else
        std::vector<std::string> all = {program.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all) argv.push_back(&argument[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (quiet) {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        }
        const int failed =
            posix_spawn(&_pid, all[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) return false;
#endif
        _running = true;
        return true;
    }

    bool Running() const {
        return _running;
    }

    // Stops it at once (SIGKILL; TerminateProcess on Windows).
    void Kill() {
        if (!_running) return;
#ifdef _WIN32
        TerminateProcess(_process, 137);
#else
        ::kill(_pid, SIGKILL);
#endif
    }

    // True, with its status as Wait gives it, once it has ended; false while it runs.
    bool Ended(int& status) {
        if (!_running) return true;
#ifdef _WIN32
        if (WaitForSingleObject(_process, 0) != WAIT_OBJECT_0) return false;
#else
        int raw = 0;
        const pid_t got = waitpid(_pid, &raw, WNOHANG);
        if (got == 0) return false;
        if (got == _pid) {
            _running = false;
            status = WIFEXITED(raw)     ? WEXITSTATUS(raw)
                     : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw)
                                        : -1;
            return true;
        }
#endif
        status = Wait();
        return true;
    }

    // Its exit status; 128 + the signal that ended it; -1 when it could not be waited for.
    int Wait() {
        if (!_running) return -1;
        _running = false;
#ifdef _WIN32
        WaitForSingleObject(_process, INFINITE);
        DWORD status = 1;
        GetExitCodeProcess(_process, &status);
        CloseHandle(_process);
        return int(status);
#else
        int status = 0;
        pid_t got;
        do {
            got = waitpid(_pid, &status, 0);
        } while (got < 0 && errno == EINTR);
        if (got != _pid) return -1;
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        return -1;
#endif
    }

private:
    bool _running = false;
#ifdef _WIN32
    HANDLE _process = nullptr;
#else
    pid_t _pid = 0;
#endif
};

// Runs the child to its end: its exit status, or -1 when it could not be started.
inline int RunToEnd(const fs::path& program, const std::vector<std::string>& arguments,
                    bool quiet = false) {
    ChildProcess child;
    if (!child.Start(program, arguments, quiet)) return -1;
    return child.Wait();
}

// The reliability harnesses' child process, beside the driver.
inline fs::path ChildProgram() {
    return Sibling("reliability_child");
}

// ---- snaps that tell who saved them ---------------------------------------------------------

// Save number `n` of writer `tag` at `slot`. Every field of the snap, its filter type, name and
// comment depend on all three, so a snap made of parts of two saves matches neither.
struct SnapState {
    int tag = 0;
    int slot = 0;
    int n = 0;
    bool operator==(const SnapState& o) const { return tag == o.tag && slot == o.slot && n == o.n; }
    bool operator!=(const SnapState& o) const { return !(*this == o); }
};

struct SnapFields {
    VOKImmersiveSnap snap;
    int filterType = 0;
    std::string name;
    std::string comment;
};

inline SnapFields FieldsOf(const SnapState& s) {
    SnapFields f;
    f.snap._userPositionInModel = VOKMathVectorf(float(s.n), float(s.tag), float(s.slot));
    f.snap._screenPositionInModel =
        VOKMathVectorf(float(s.slot * 1000 + s.n), -float(s.tag), 0.5f * float(s.n));
    f.snap._scaleFromVirtualToReal = 1.0f + float(s.n) + float(s.tag) / 8.0f;
    f.snap._userOrientationInModel[0] = VOKMathDirectionf(1, 0, 0);
    f.snap._userOrientationInModel[1] = VOKMathDirectionf(0, 1, 0);
    f.snap._userOrientationInModel[2] = VOKMathDirectionf(0, 0, -1);
    f.snap._screenInModelOrientation[0] = VOKMathDirectionf(1, 0, 0);
    f.snap._screenInModelOrientation[1] = VOKMathDirectionf(0, 1, 0);
    f.snap._screenInModelOrientation[2] = VOKMathDirectionf(0, 0, -1);
    f.filterType = (s.n + s.tag) % 3;
    f.name = "snap t" + std::to_string(s.tag) + " s" + std::to_string(s.slot) + " n" +
             std::to_string(s.n);
    // Lengths vary, so that files of different saves differ in size too.
    f.comment = "saved by writer " + std::to_string(s.tag) + ", save " + std::to_string(s.n) +
                std::string(std::size_t(s.n % 7) * 40, '.');
    return f;
}

inline VOKImmersiveRestoreFilter* NewFilter(int type) {
    switch (type) {
        case ScreenInModelFilter:
            return new VOKImmersiveScreenInModelRestoreFilter();
        case ViewpointFilter:
            return new VOKImmersiveViewpointRestoreFilter();
        default:
            return new VOKImmersivePointOfInterestRestoreFilter();
    }
}

// Saves the state at its slot through the library.
inline HRESULT SaveSnap(VOKImmersiveSnapManager& manager, const SnapState& state) {
    SnapFields f = FieldsOf(state);
    VOKImmersiveRestoreFilter* filter = NewFilter(f.filterType);
    if (!filter) return E_FAIL;
    VOKString name(f.name.c_str()), comment(f.comment.c_str());
    const HRESULT result =
        manager.SetSettingsImmersiveSnap(state.slot, &f.snap, filter, name, comment);
    filter->Release();
    return result;
}

inline bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
inline bool SameBits(const VOKMathVectorf& a, const VOKMathVectorf& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

enum class Found { Whole, Missing, Mixed };

// Loads the snap at `slot` through the library: Whole, with `state` set, when every field is
// that of one save; Missing when nothing loads there and no name is stored; Mixed otherwise.
inline Found LoadSnap(VOKImmersiveSnapManager& manager, int slot, SnapState& state) {
    VOKImmersiveSnap* snap = nullptr;
    VOKImmersiveRestoreFilter* filter = nullptr;
    VOKString name, comment;
    const HRESULT result = manager.GetSettingsImmersiveSnap(slot, &snap, &filter, name, comment);
    Found found = Found::Mixed;
    if (result != S_OK) {
        if (name.GetLengthInChar() == 0) found = Found::Missing;
    } else if (std::sscanf(name.CastToCharPtr(), "snap t%d s%d n%d", &state.tag, &state.slot,
                           &state.n) == 3 &&
               state.slot == slot) {
        const SnapFields want = FieldsOf(state);
        if (want.name == name.CastToCharPtr() && want.comment == comment.CastToCharPtr() &&
            int(filter->GetType()) == want.filterType &&
            SameBits(snap->_userPositionInModel, want.snap._userPositionInModel) &&
            SameBits(snap->_screenPositionInModel, want.snap._screenPositionInModel) &&
            SameBits(snap->_scaleFromVirtualToReal, want.snap._scaleFromVirtualToReal))
            found = Found::Whole;
    }
    if (snap) snap->Release();
    if (filter) filter->Release();
    return found;
}

// A manager as a new process would build it: open repositories forgotten, storage read afresh.
inline VOKImmersiveSnapManager* FreshManager(VOKImmersiveSnapManager*& manager) {
    delete manager;
    VOKSettingRepository::CloseAll();
    manager = VOKImmersiveSnapManager::GetInstance();
    return manager;
}

}  // namespace vokrel
