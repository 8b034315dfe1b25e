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
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "VOKChildProcess.h"
#include "VOKImmersiveCameraBase.h"
#include "VOKSettingRepository.h"

// <windows.h>, and on Linux <unistd.h> and the spawn headers, come with VOKChildProcess.h.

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

// A directory under `parent` named `stem` and a random part, made by this call: a name that is
// taken already is passed over, never reused or cleared. The process identifier alone does not
// make a name unique: under Wine it counts within one Wine server only, and the processes of
// another prefix share the host's /dev/shm under the same small numbers. Empty, with `error`
// set, when no directory can be made there.
inline fs::path FreshDirectory(const fs::path& parent, const std::string& stem,
                               std::error_code& error) {
    std::random_device random;
    for (;;) {
        char part[16];
        std::snprintf(part, sizeof part, "%08x", unsigned(random()));
        const fs::path path = parent / (stem + part);
        // True only for the caller that made it.
        if (fs::create_directory(path, error)) return path;
        if (error) return fs::path();
    }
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
    const fs::path probe = FreshDirectory(memory, "vok-probe-", error);
    if (error) return fs::temp_directory_path();
    fs::remove(probe, error);
    return memory;
}

// A new empty directory under `base` (the system's temporary directory by default), made by
// this object and removed by its destructor.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& tag, const fs::path& base = fs::path()) {
        static int counter = 0;
        const fs::path parent = base.empty() ? fs::temp_directory_path() : base;
        std::error_code error;
        _path = FreshDirectory(parent,
                               "vok-" + tag + "-" + std::to_string(ProcessId()) + "-" +
                                   std::to_string(++counter) + "-",
                               error);
        if (error) throw fs::filesystem_error("cannot make a scratch directory", parent, error);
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

using voktest::ChildProcess;
using voktest::RunToEnd;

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
