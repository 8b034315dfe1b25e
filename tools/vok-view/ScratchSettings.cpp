/*
 * Copies the given settings file into a fresh temporary directory and remembers its bytes. The
 * constructor makes the directory first, then checks the given path and copies; the destructor
 * removes the directory. GivenUnchanged later reads the given file again and compares it with the
 * remembered bytes.
 */
#include "ScratchSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "VOKImmersiveSnapLayout.h"

namespace fs = std::filesystem;

namespace {
fs::path FreshTemporaryDirectory() {
    std::string pattern = (fs::temp_directory_path() / "vok-view-proof-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary settings directory");
    return fs::path(pattern);
}

// The file's bytes; false when there is no such file.
bool ReadBytes(const fs::path& path, std::string& bytes) {
    std::error_code error;
    if (!fs::exists(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // Streaming an empty file sets the fail state too, so a failure counts as a read error only
    // when the size is not zero.
    if (!in || !(text << in.rdbuf()))
        if (fs::file_size(path, error) != 0)
            throw std::invalid_argument("cannot read " + path.u8string());
    bytes = text.str();
    return true;
}
}  // namespace

// A path that does not exist passes; the constructor then finds no file in it and copies nothing.
fs::path ScratchSettings::CheckDirectory(const std::string& given, const char* what) {
    const fs::path directory = fs::u8path(given);
    std::error_code error;
    if (fs::exists(directory, error) && !fs::is_directory(directory, error))
        throw std::invalid_argument(std::string(what) + " " + given + " is not a directory");
    return directory;
}

ScratchSettings::ScratchSettings(const std::string& given) : _path(FreshTemporaryDirectory()) {
    if (given.empty()) return;
    try {
        const fs::path directory = CheckDirectory(given, "settings directory");
        _original = directory / (std::string(VOKImmersiveSnapLayout::kRepositoryName) + ".toml");
        _had = ReadBytes(_original, _bytes);
        if (_had) {
            std::ofstream out(_path / _original.filename(), std::ios::binary);
            if (!(out << _bytes) || !out.flush())
                throw std::runtime_error("cannot copy the settings to " + _path.u8string());
        }
    } catch (...) {
        // The destructor does not run when the constructor throws, so the directory is removed
        // here.
        std::error_code ignored;
        fs::remove_all(_path, ignored);
        throw;
    }
}

ScratchSettings::~ScratchSettings() {
    std::error_code ignored;
    fs::remove_all(_path, ignored);
}

bool ScratchSettings::GivenUnchanged() const {
    if (_original.empty()) return true;
    std::string now;
    const bool has = ReadBytes(_original, now);
    // A missing file leaves now empty, so has is needed to tell it from an empty file.
    return has == _had && now == _bytes;
}
