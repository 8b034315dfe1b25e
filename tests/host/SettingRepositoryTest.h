/*
 * Gives each test its own storage directory below the system's temporary one and points the
 * repository at it. The repository's directory, open repositories and injected faults, and the
 * file system's hook, are reached through static calls, so they outlast a test object: SetUp
 * closes what is open before it redirects the storage, and TearDown puts all four back before it
 * deletes the directory. The free helpers go around the repository to its files, or through it
 * with the argument lists of WriteSetting filled in.
 */
#pragma once
// The fixture of the settings repository tests: a fresh storage directory per test, and helpers
// that read and write its files byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "VOKChildProcess.h"
#include "VOKSettingRepository.h"
#include "VOKString.h"
#include "detail/VOKSettingFileSystem.h"

// <windows.h>, or <unistd.h> on Linux, comes with VOKChildProcess.h.

namespace vokrepo {
namespace fs = std::filesystem;
using Repository = VOKSettingRepository;
using Call = VOKSettingFileSystem::Call;

inline unsigned long ProcessId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

inline bool IsRoot() {
#ifdef _WIN32
    return false;
#else
    return geteuid() == 0;
#endif
}

inline std::string Utf8(const fs::path& path) {
    return path.u8string();
}

inline std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The assertion returns from Put alone, so a test that calls it goes on after a failure. ASSERT_
// macros also need the void return type.
inline void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << Utf8(path);
}

// Comparing bits tells 0.0f from -0.0f and lets a NaN equal itself, which == on floats does not.
inline std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float FromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline long WriteFloat(Repository* repository, const std::string& key, float value) {
    return repository->WriteSetting(key.c_str(), &value, 1, 0);
}
inline long WriteInt(Repository* repository, const std::string& key, int value) {
    return repository->WriteSetting(key.c_str(), &value, 1, 0);
}
inline long WriteText(Repository* repository, const std::string& key, const std::string& value) {
    // Goes through a C string, so a value with a zero byte inside is cut there.
    VOKString text(value.c_str());
    return repository->WriteSetting(key.c_str(), &text, 0);
}

class SettingRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter the tests
        // within one: the second test of process 4711 gets vok-repository-test-4711-2.
        _directory =
            fs::temp_directory_path() / ("vok-repository-test-" + std::to_string(ProcessId()) +
                                         "-" + std::to_string(++counter));
        // Process ids are reused, so an earlier run may have left a directory of this name.
        fs::remove_all(_directory);
        fs::create_directories(_directory);
        Repository::CloseAll();
        Repository::SetStorageDirectory(Utf8(_directory).c_str());
    }

    void TearDown() override {
        // The hook goes first, so that the closing below no longer meets it.
        VOKSettingFileSystem::SetHook(nullptr);
        Repository::CloseAll();
        Repository::ClearInjectedFaults();
        Repository::SetStorageDirectory(nullptr);
        std::error_code ignored;
        // A directory without write permission would keep its files from being removed. The error
        // codes stop either call from throwing out of the teardown.
        fs::permissions(_directory, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(_directory, ignored);
    }

    static Repository* Open(const char* name = "Test") {
        return Repository::GetRepository(name, 0, Repository::ReadWriteAccess, nullptr);
    }
    // As a new process would see it.
    static Repository* Reopen(const char* name = "Test") {
        Repository::CloseAll();
        return Open(name);
    }
    fs::path File(const char* name = "Test") const {
        return _directory / (std::string(name) + ".toml");
    }
    // The names in the storage directory that contain `part`.
    std::vector<std::string> NamesWith(const std::string& part) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_directory)) {
            const std::string name = Utf8(entry.path().filename());
            if (name.find(part) != std::string::npos) names.push_back(name);
        }
        return names;
    }

    fs::path _directory;
};
}  // namespace vokrepo
