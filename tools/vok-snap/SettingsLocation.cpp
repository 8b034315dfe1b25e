#include "SettingsLocation.h"

#include <system_error>

#include "Platform.h"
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

SettingsLocation SettingsLocation::Resolve(const std::string& givenDirectory) {
    // The repository says where it keeps its files, from the directory given or its default, so
    // that the tool names and guards the file the library uses.
    VOKSettingRepository::SetStorageDirectory(givenDirectory.empty() ? nullptr
                                                                     : givenDirectory.c_str());
    const std::string own = VOKSettingRepository::GetStorageDirectory();
    if (own.empty())
        throw BadInput("no settings directory: give --settings-dir or set VOK_SETTINGS_DIR");
    const std::filesystem::path directory = platform::PathFromUtf8(own);
    const std::string why = InTheWay(directory);
    if (!why.empty()) throw BadInput("settings directory " + text::Path(own) + " " + why);
    return SettingsLocation(directory);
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

// A file name compared as the file system does: without regard to case on Windows.
std::string Comparable(const fs::path& name) {
    std::string text = platform::PathToUtf8(name);
#if defined(_WIN32)
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
#endif
    return text;
}

// The names the repository gives the files of a save beside the settings file: the file, its
// lock <file>.lock, and temporary files <file>.tmp-<process>-<number>.
bool NamedAfter(const fs::path& name, const fs::path& settingsName) {
    const std::string n = Comparable(name), s = Comparable(settingsName);
    return n == s || n == s + ".lock" || n.rfind(s + ".tmp-", 0) == 0;
}

fs::path Resolved(const fs::path& path) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? path.lexically_normal() : resolved;
}
}  // namespace

bool SettingsLocation::IsOwnFile(const fs::path& path) const {
    std::error_code error;
    if (fs::equivalent(path, File(), error)) return true;  // also through a hard link
    const fs::path candidate = Resolved(path);
    // The file where the directory is, and where it leads when it is a link.
    const fs::path settings[] = {Resolved(_directory) / File().filename(), Resolved(File())};
    for (const fs::path& file : settings)
        if (Comparable(candidate.parent_path()) == Comparable(file.parent_path()) &&
            NamedAfter(candidate.filename(), file.filename()))
            return true;
    return false;
}

void SettingsLocation::RefuseAsOutput(const std::string& output) const {
    if (IsOwnFile(platform::PathFromUtf8(output)))
        throw BadInput(text::Path(output) +
                       " would overwrite the settings file itself, its lock or a temporary file "
                       "of a save (" +
                       text::Path(FileText()) + "); write to another file");
}

VOKSettingRepository& SettingsLocation::Open() const {
    VOKSettingRepository::SetStorageDirectory(DirectoryText().c_str());
    VOKSettingRepository* repository = VOKSettingRepository::GetRepository(
        VOKImmersiveSnapLayout::kRepositoryName, 0, VOKSettingRepository::ReadWriteAccess, nullptr);
    if (!repository) {
        const std::string problem = VOKSettingRepository::GetLastProblem();
        throw BadInput("settings unavailable: " +
                       (problem.empty() ? "cannot read " + FileText() : problem));
    }
    return *repository;
}
