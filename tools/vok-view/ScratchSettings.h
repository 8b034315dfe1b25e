#pragma once
// The repository the proof writes: a fresh temporary directory holding a copy of the given
// repository's file, if any. Removed at the end; the given one is never opened for writing.
//   - constructor: throws std::invalid_argument when the given path is not a directory or its
//     file cannot be read, std::runtime_error when the copy cannot be made
//   - GivenUnchanged: whether the given file is byte for byte as it was (trivially without one)

#include <filesystem>
#include <string>

class ScratchSettings {
public:
    explicit ScratchSettings(const std::string& given);
    ~ScratchSettings();
    ScratchSettings(const ScratchSettings&) = delete;
    ScratchSettings& operator=(const ScratchSettings&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    bool GivenUnchanged() const;
    std::string Given() const { return _original.u8string(); }

    // given as a path; throws std::invalid_argument naming what when it exists and is not a
    // directory.
    static std::filesystem::path CheckDirectory(const std::string& given, const char* what);

private:
    std::filesystem::path _path;
    std::filesystem::path _original;
    bool _had = false;
    std::string _bytes;
};
