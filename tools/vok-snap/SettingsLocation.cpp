#include "SettingsLocation.h"

#include <system_error>

#include "Platform.h"
#include "TextFormat.h"
#include "ToolError.h"
#include "VOKImmersiveSnapLayout.h"

SettingsLocation SettingsLocation::Resolve(const std::string& givenDirectory) {
    // The repository says where it keeps its files, from the directory given or its default, so
    // that the tool names and guards the file the library uses.
    VOKSettingRepository::SetStorageDirectory(givenDirectory.empty() ? nullptr
                                                                     : givenDirectory.c_str());
    const std::string own = VOKSettingRepository::GetStorageDirectory();
    if (own.empty())
        throw BadInput("no settings directory: give --settings-dir or set VOK_SETTINGS_DIR");
    const std::filesystem::path directory = platform::PathFromUtf8(own);
    std::error_code error;
    if (std::filesystem::exists(directory, error) &&
        !std::filesystem::is_directory(directory, error))
        throw BadInput("settings directory " + text::OneLine(own) + " is not a directory");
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
        throw BadInput(text::OneLine(output) +
                       " would overwrite the settings file itself, its lock or a temporary file "
                       "of a save (" +
                       text::OneLine(FileText()) + "); write to another file");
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
