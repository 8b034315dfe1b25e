#include "SettingsLocation.h"

#include <system_error>

#include "Platform.h"
#include "SnapLayout.h"
#include "ToolError.h"

SettingsLocation SettingsLocation::Resolve(const std::string& givenDirectory) {
    std::filesystem::path directory;
    if (!givenDirectory.empty()) {
        directory = platform::PathFromUtf8(givenDirectory);
    } else if (const std::string own = platform::Environment("VOK_SETTINGS_DIR"); !own.empty()) {
        directory = platform::PathFromUtf8(own);
    } else {
#if defined(_WIN32)
        const std::string appData = platform::Environment("APPDATA");
        if (!appData.empty()) directory = platform::PathFromUtf8(appData) / "VOK";
#else
        const std::string config = platform::Environment("XDG_CONFIG_HOME");
        const std::string home = platform::Environment("HOME");
        if (!config.empty())
            directory = std::filesystem::path(config) / "vok";
        else if (!home.empty())
            directory = std::filesystem::path(home) / ".config" / "vok";
#endif
        if (directory.empty())
            throw BadInput("no settings directory: give --settings-dir or set VOK_SETTINGS_DIR");
    }
    std::error_code error;
    if (std::filesystem::exists(directory, error) &&
        !std::filesystem::is_directory(directory, error))
        throw BadInput("settings directory " + platform::PathToUtf8(directory) +
                       " is not a directory");
    return SettingsLocation(directory);
}

std::filesystem::path SettingsLocation::File() const {
    return _directory / (std::string(layout::kRepositoryName) + ".toml");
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
        layout::kRepositoryName, 0, VOKSettingRepository::ReadWriteAccess, nullptr);
    if (!repository) {
        const std::string problem = VOKSettingRepository::GetLastProblem();
        throw BadInput("settings unavailable: " +
                       (problem.empty() ? "cannot read " + FileText() : problem));
    }
    return *repository;
}
