#pragma once
// Where the snaps live: the directory given with --settings-dir, else the host's default
// (VOK_SETTINGS_DIR; $XDG_CONFIG_HOME/vok or $HOME/.config/vok on Linux; %APPDATA%\VOK on
// Windows), as the repository itself resolves it. The tool hands the directory to the
// repository, so that it can name the file it reads and writes.

#include <filesystem>
#include <string>

#include "VOKSettingRepository.h"

class SettingsLocation {
public:
    // givenDirectory is UTF-8; empty means the default. Throws a bad-input ToolError when no
    // default can be found (with the repository's reason) or the path names something that is
    // not a directory.
    static SettingsLocation Resolve(const std::string& givenDirectory);

    const std::filesystem::path& Directory() const { return _directory; }
    // <directory>/ImmersiveSnap.toml
    std::filesystem::path File() const;
    std::string DirectoryText() const;
    std::string FileText() const;

    // True when path, after resolving links and relative parts, names the settings file, its
    // lock or a save's temporary file: files that a write of the tool would destroy snaps in.
    // Each of them beside the file's own directory and, for a file that is a link, beside its
    // target, where a save locks and writes. On Windows decided by identity (volume and file index
    // of an open handle, of the file or of its folder, the folder reached by its final path), so
    // no spelling escapes it: \\?\ and \\.\ forms, another drive letter for the same folder,
    // short names, case, trailing dots and spaces.
    bool IsOwnFile(const std::filesystem::path& path) const;
    // Throws a bad-input ToolError when output (UTF-8) IsOwnFile.
    void RefuseAsOutput(const std::string& output) const;

    // Points the settings repository at the directory given, or back at its default, and opens
    // "ImmersiveSnap" as the library does. Throws a bad-input ToolError, with the repository's own
    // reason, when it is unavailable (a settings file that cannot be read or does not parse).
    VOKSettingRepository& Open() const;

private:
    SettingsLocation(std::filesystem::path directory, bool given)
        : _directory(std::move(directory)), _given(given) {}
    std::filesystem::path _directory;
    bool _given;  // by --settings-dir; else the repository's default
};
