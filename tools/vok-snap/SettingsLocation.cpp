#include "SettingsLocation.h"

#include <optional>
#include <system_error>
#include <vector>

#include "FileAccess.h"
#include "Platform.h"
#include "SystemApi.h"
#include "TextFormat.h"
#include "ToolError.h"
#include "VOKImmersiveSnapLayout.h"

namespace {
// What stands in the way of the directory: the first part of its path that is there, from the
// whole path up, must be a directory or a link to one. Empty when nothing does.
std::string InTheWay(const std::filesystem::path& directory) {
    namespace fs = std::filesystem;
    for (fs::path part = directory; !part.empty(); part = part.parent_path()) {
        std::error_code error;
        const fs::file_status itself = fs::symlink_status(part, error);
        if (fs::exists(itself)) {
            const fs::file_status target = fs::status(part, error);
            std::string why;
            if (error == std::errc::too_many_symbolic_link_levels)
                why = "is a symbolic link in a loop of links";
            else if (fs::is_symlink(itself) && !fs::exists(target))
                why = "is a symbolic link to a directory that does not exist";
            else if (!fs::is_directory(target))
                why = "is not a directory";
            if (why.empty() || part == directory) return why;
            return "is in " + text::Path(platform::PathToUtf8(part)) + ", which " + why;
        }
        if (part == part.parent_path()) break;
    }
    return {};
}
}  // namespace

namespace {
// The repository's own reason for having no storage directory (a folder from the environment
// that is not absolute, a Windows folder name ending in a dot), which only an open gives.
std::string NoDirectoryReason() {
    VOKSettingRepository::GetRepository(VOKImmersiveSnapLayout::kRepositoryName, 0,
                                        VOKSettingRepository::ReadAccess, nullptr);
    const std::string problem = VOKSettingRepository::GetLastProblem();
    return problem.empty() ? "no settings directory: give --settings-dir or set VOK_SETTINGS_DIR"
                           : problem;
}
}  // namespace

SettingsLocation SettingsLocation::Resolve(const std::string& givenDirectory) {
    // The repository says where it keeps its files, from the directory given or its default, so
    // that the tool names and guards the file the library uses.
    const bool given = !givenDirectory.empty();
    VOKSettingRepository::SetStorageDirectory(given ? givenDirectory.c_str() : nullptr);
    const std::string own = VOKSettingRepository::GetStorageDirectory();
    if (own.empty()) throw BadInput(NoDirectoryReason());
    const std::filesystem::path directory = platform::PathFromUtf8(own);
#if defined(_WIN32)
    // A device's name on the way is no folder, whatever the system would make of it.
    for (const std::filesystem::path& part : directory)
        if (const std::optional<std::string> device = files::DeviceName(part))
            throw BadInput("settings directory " + text::Path(own) + " names the Windows device " +
                           *device + ", not a folder");
#endif
    const std::string why = InTheWay(directory);
    if (!why.empty()) throw BadInput("settings directory " + text::Path(own) + " " + why);
    return SettingsLocation(directory, given);
}

std::filesystem::path SettingsLocation::File() const {
    return _directory / (std::string(VOKImmersiveSnapLayout::kRepositoryName) + ".toml");
}
std::string SettingsLocation::DirectoryText() const {
    return platform::PathToUtf8(_directory);
}
std::string SettingsLocation::FileText() const {
    return platform::PathToUtf8(File());
}

namespace {
namespace fs = std::filesystem;

// Whether name is one of the files the repository keeps beside the settings file named
// settingsName (the file, its lock, a save's temporary files): the repository says.
bool NamedAfter(const fs::path& name, const fs::path& settingsName) {
    return VOKSettingRepository::IsRepositoryFileName(platform::PathToUtf8(name).c_str(),
                                                      platform::PathToUtf8(settingsName).c_str());
}

#if !defined(_WIN32)
fs::path Resolved(const fs::path& path) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? path.lexically_normal() : resolved;
}
#endif
}  // namespace

#if defined(_WIN32)
// Windows reaches one file by many spellings (\\?\ and \\.\ forms, another drive letter for
// the same folder, short names, any case, trailing dots and spaces): the files are told apart by
// who they are, the volume and file index of an open handle, never by their text.
bool SettingsLocation::IsOwnFile(const fs::path& path) const {
    const std::optional<platform::FileIdentity> candidate = platform::IdentityOf(path);
    const fs::path lockSuffix = platform::PathFromUtf8(VOKSettingRepository::LockSuffix());
    const fs::path lock = fs::path(File()) += lockSuffix;
    // The settings file and its lock, where the directory is and where a link leads.
    std::vector<fs::path> files{File(), lock};
    if (const std::optional<fs::path> final = platform::FinalPath(File())) {
        files.push_back(*final);
        files.push_back(fs::path(*final) += lockSuffix);
    }
    if (candidate)
        for (const fs::path& file : files)
            if (platform::IdentityOf(file) == candidate) return true;
    // A file that is not there yet, or another temporary file of a save: its folder is one of
    // the settings file's, by identity, and its name one of the names a save gives. The name as
    // Windows reads it: the long name of an existing file; else the path made full, which drops
    // trailing dots and spaces as the file system would.
    fs::path where = platform::FinalPath(path).value_or(fs::path());
    if (where.empty()) {
        std::wstring full(32768, L'\0');
        const DWORD n =
            GetFullPathNameW(path.wstring().c_str(), DWORD(full.size()), full.data(), nullptr);
        if (n == 0 || n >= full.size()) return false;
        full.resize(n);
        where = full;
    }
    const std::optional<platform::FileIdentity> folder = platform::IdentityOf(where.parent_path());
    if (!folder) return false;
    for (const fs::path& file : {File(), platform::FinalPath(File()).value_or(File())})
        if (platform::IdentityOf(file.parent_path()) == folder &&
            NamedAfter(where.filename(), file.filename()))
            return true;
    return false;
}
#else
bool SettingsLocation::IsOwnFile(const fs::path& path) const {
    std::error_code error;
    if (fs::equivalent(path, File(), error)) return true;  // also through a hard link
    const fs::path candidate = Resolved(path);
    // The file where the directory is, and where it leads when it is a link.
    const fs::path settings[] = {Resolved(_directory) / File().filename(), Resolved(File())};
    for (const fs::path& file : settings)
        if (candidate.parent_path().native() == file.parent_path().native() &&
            NamedAfter(candidate.filename(), file.filename()))
            return true;
    return false;
}

#endif

void SettingsLocation::RefuseAsOutput(const std::string& output) const {
    if (IsOwnFile(platform::PathFromUtf8(output)))
        throw BadInput(text::Path(output) +
                       " would overwrite the settings file itself, its lock or a temporary file "
                       "of a save (" +
                       text::Path(FileText()) + "); write to another file");
}

VOKSettingRepository& SettingsLocation::Open() const {
    // A default directory stays the repository's own choice, with its rule for what a save may
    // create (the settings folder, never a missing chain above it).
    VOKSettingRepository::SetStorageDirectory(_given ? DirectoryText().c_str() : nullptr);
    VOKSettingRepository* repository = VOKSettingRepository::GetRepository(
        VOKImmersiveSnapLayout::kRepositoryName, 0, VOKSettingRepository::ReadWriteAccess, nullptr);
    if (!repository) {
        const std::string problem = VOKSettingRepository::GetLastProblem();
        throw BadInput("settings unavailable: " +
                       (problem.empty() ? "cannot read " + FileText() : problem));
    }
    return *repository;
}
