#include "SettingsLocation.h"

#include <system_error>

#include "Platform.h"
#include "ToolError.h"
#include "VOKImmersiveSnapLayout.h"

SettingsLocation SettingsLocation::Resolve(const std::string& givenDirectory) {
    std::filesystem::path directory;
    if (!givenDirectory.empty()) {
        directory = platform::PathFromUtf8(givenDirectory);
    } else {
        // The host's own default, so that the tool names the file the library uses.
        VOKSettingRepository::SetStorageDirectory(nullptr);
        const std::string own = VOKSettingRepository::GetStorageDirectory();
        if (own.empty())
            throw BadInput("no settings directory: give --settings-dir or set VOK_SETTINGS_DIR");
        directory = platform::PathFromUtf8(own);
    }
    std::error_code error;
    if (std::filesystem::exists(directory, error) &&
        !std::filesystem::is_directory(directory, error))
        throw BadInput("settings directory " + platform::PathToUtf8(directory) +
                       " is not a directory");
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
