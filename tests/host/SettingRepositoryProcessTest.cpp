// Where repositories live and who shares them: names, the storage directory from the
// environment, one object per name in a process, and a second process saving alongside.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "SettingRepositoryTest.h"

using namespace vokrepo;

namespace {
// Sets or removes an environment variable for the life of the guard.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* name) : _name(name) {
        const char* value = std::getenv(name);
        _had = value != nullptr;
        if (value) _value = value;
    }
    ~EnvironmentGuard() {
        if (_had)
            Set(_value.c_str());
        else
            Set(nullptr);
    }
    void Set(const char* value) {
#ifdef _WIN32
        _putenv_s(_name.c_str(), value ? value : "");
#else
        if (value)
            setenv(_name.c_str(), value, 1);
        else
            unsetenv(_name.c_str());
#endif
    }

private:
    std::string _name;
    std::string _value;
    bool _had = false;
};

TEST_F(SettingRepositoryTest, SameNameGivesTheSameObjectUntilCloseAll) {
    Repository* first = Open("First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Open("First"), first);
    EXPECT_NE(Open("Second"), first);

    // What one caller writes, the next one reads, before any save.
    ASSERT_EQ(WriteInt(first, "Key", 7), 1);
    int value = 0;
    EXPECT_EQ(Open("First")->ReadSetting("Key", &value, 1), 1);
    EXPECT_EQ(value, 7);

    // CloseAll drops unsaved writes: the next open reads storage afresh.
    value = -1;
    EXPECT_EQ(Reopen("First")->ReadSetting("Key", &value, 1), 0);
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(NamesWith(".toml").empty()) << "opening alone writes nothing";
}

TEST_F(SettingRepositoryTest, BadNamesGiveNullAndNeverReachTheFileSystem) {
    // "../x" would name x.toml beside the test's directory, shared with other programs.
    const fs::path escaped = _directory.parent_path() / "x.toml";
    const bool escapedBefore = fs::exists(escaped);
    const std::string tooLong(65, 'a');
    for (const char* name : {"", "../x", "a/b", "a\\b", "..", ".", "a.b", "a b", "C:x", "x\n",
                             "\xC3\xA9", tooLong.c_str()}) {
        EXPECT_EQ(Open(name), nullptr) << '"' << name << '"';
        EXPECT_STRNE(Repository::GetLastProblem(), "") << '"' << name << '"';
    }
    EXPECT_EQ(Open(nullptr), nullptr);

    const std::string longest(64, 'z');
    for (const char* name : {"A-z_09", "-", "_", longest.c_str()}) {
        Repository* repository = Open(name);
        ASSERT_NE(repository, nullptr) << name;
        ASSERT_EQ(WriteInt(repository, "k", 1), 1);
        ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
        EXPECT_TRUE(fs::exists(File(name))) << name;
    }
    if (!escapedBefore) {
        EXPECT_FALSE(fs::exists(escaped));
    }
}

TEST_F(SettingRepositoryTest, DirectoryComesFromTheEnvironmentWhenNoneIsSet) {
    EnvironmentGuard settings("VOK_SETTINGS_DIR");
#ifdef _WIN32
    EnvironmentGuard appData("APPDATA");
#else
    EnvironmentGuard config("XDG_CONFIG_HOME");
    EnvironmentGuard home("HOME");
#endif
    // Saves one key to the repository as the environment places it now.
    const auto saveOne = [] {
        Repository* repository = Reopen();
        ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
        ASSERT_EQ(WriteInt(repository, "a", 1), 1);
        ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    };
    const std::string explicitDir = Utf8(_directory / "explicit");
    const std::string fromVariable = Utf8(_directory / "variable");
    settings.Set(fromVariable.c_str());
    Repository::SetStorageDirectory(explicitDir.c_str());
    saveOne();
    EXPECT_TRUE(fs::exists(_directory / "explicit" / "Test.toml"));

    Repository::SetStorageDirectory(nullptr);
    saveOne();
    EXPECT_TRUE(fs::exists(_directory / "variable" / "Test.toml"));

    settings.Set(nullptr);
#ifdef _WIN32
    fs::create_directory(_directory / "appdata");
    appData.Set(Utf8(_directory / "appdata").c_str());
    saveOne();
    EXPECT_TRUE(fs::exists(_directory / "appdata" / "VOK" / "Test.toml"));
#else
    fs::create_directory(_directory / "xdg");
    config.Set(Utf8(_directory / "xdg").c_str());
    saveOne();
    EXPECT_TRUE(fs::exists(_directory / "xdg" / "vok" / "Test.toml"));

    // The base directory rules ignore a relative XDG_CONFIG_HOME; under HOME, .config and vok
    // are made.
    config.Set("relative/ignored");
    fs::create_directory(_directory / "home");
    home.Set(Utf8(_directory / "home").c_str());
    saveOne();
    EXPECT_TRUE(fs::exists(_directory / "home" / ".config" / "vok" / "Test.toml"));
    EXPECT_FALSE(fs::exists("relative"));

    config.Set(nullptr);
    home.Set(nullptr);
    Repository::CloseAll();
    EXPECT_EQ(Open(), nullptr);
    EXPECT_STRNE(Repository::GetLastProblem(), "");
#endif
}

TEST_F(SettingRepositoryTest, AFolderFromTheEnvironmentMustBeAbsoluteAndOnlyTheLastIsMade) {
    EnvironmentGuard settings("VOK_SETTINGS_DIR");
#ifdef _WIN32
    EnvironmentGuard appData("APPDATA");
    const char* const relatives[] = {"rel", "C:", "\\", "C:rel", "\\rel"};
    const char* const variables[] = {"VOK_SETTINGS_DIR", "APPDATA"};
#else
    EnvironmentGuard home("HOME");
    const char* const relatives[] = {"rel", "./rel", "~/rel"};
    const char* const variables[] = {"VOK_SETTINGS_DIR", "HOME"};
#endif
    Repository::SetStorageDirectory(nullptr);
    // A relative folder would put the file wherever the program happens to run: unavailable.
    for (const char* variable : variables) {
        for (const char* relative : relatives) {
            SCOPED_TRACE(std::string(variable) + "=" + relative);
            settings.Set(nullptr);
            EnvironmentGuard chosen(variable);
            chosen.Set(relative);
            Repository::CloseAll();
            EXPECT_EQ(Open(), nullptr);
            const std::string problem = Repository::GetLastProblem();
            EXPECT_NE(problem.find(variable), std::string::npos) << problem;
            EXPECT_NE(problem.find("not an absolute path"), std::string::npos) << problem;
            EXPECT_STREQ(Repository::GetStorageDirectory(), "");
        }
    }

    // Only the settings folder itself is made: a missing chain above it is a problem, and
    // nothing is left behind.
    settings.Set(Utf8(_directory / "missing" / "deeper" / "vok").c_str());
    Repository::CloseAll();
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    ASSERT_EQ(WriteInt(repository, "a", 1), 1);
    EXPECT_EQ(repository->SaveRepository(nullptr), 0);
    const std::string problem = Repository::GetLastProblem();
    EXPECT_NE(problem.find("does not exist"), std::string::npos) << problem;
    EXPECT_FALSE(fs::exists(_directory / "missing"));
    fs::create_directories(_directory / "missing" / "deeper");
    EXPECT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    EXPECT_TRUE(fs::exists(_directory / "missing" / "deeper" / "vok" / "Test.toml"));
#ifdef _WIN32
    settings.Set(nullptr);
    fs::remove_all(_directory / "missing");
    appData.Set(Utf8(_directory / "missing" / "Roaming").c_str());
    repository = Reopen();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    ASSERT_EQ(WriteInt(repository, "a", 1), 1);
    EXPECT_EQ(repository->SaveRepository(nullptr), 0);
    EXPECT_FALSE(fs::exists(_directory / "missing"));

    // A reserved device name as the settings folder: the problem says what is wrong in words.
    settings.Set(nullptr);
    Repository::SetStorageDirectory(Utf8(_directory / "AUX" / "vok").c_str());
    repository = Reopen();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    ASSERT_EQ(WriteInt(repository, "a", 1), 1);
    EXPECT_EQ(repository->SaveRepository(nullptr), 0);
    const std::string device = Repository::GetLastProblem();
    EXPECT_NE(device.find("AUX"), std::string::npos) << device;
    EXPECT_EQ(device.find("error (Windows error"), std::string::npos) << device;
    Repository::SetStorageDirectory(nullptr);

    // Windows drops a space or a dot at the end of a folder's name: refused at once, before
    // any folder is made.
    for (const char* odd : {"trailing ", "dotted."}) {
        SCOPED_TRACE(odd);
        settings.Set(Utf8(_directory / odd / "vok").c_str());
        Repository::CloseAll();
        EXPECT_EQ(Open(), nullptr);
        const std::string why = Repository::GetLastProblem();
        EXPECT_NE(why.find("which Windows does not keep"), std::string::npos) << why;
        EXPECT_FALSE(fs::exists(_directory / "trailing")) << "a folder was left behind";
        EXPECT_FALSE(fs::exists(_directory / "dotted"));
    }
#endif
}

// The helper executable sits beside this one.
fs::path WriterPath() {
#ifdef _WIN32
    wchar_t self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    return fs::path(std::wstring(self, length)).parent_path() / VOK_SETTING_WRITER;
#else
    return fs::read_symlink("/proc/self/exe").parent_path() / VOK_SETTING_WRITER;
#endif
}

// Starts the helper with `arguments`; Wait gives its exit status.
class Child {
public:
    bool Start(const std::vector<std::string>& arguments) {
        return _process.Start(WriterPath(), arguments);
    }
    int Wait() { return _process.Wait(); }

private:
    voktest::ChildProcess _process;
};

TEST_F(SettingRepositoryTest, TwoProcessesSavingDifferentKeysBothKeepTheirs) {
    const int rounds = 60;
    Child child;
    ASSERT_TRUE(child.Start({Utf8(_directory), "Test", "child", std::to_string(rounds)}))
        << Utf8(WriterPath());
    // Begin once the other process is saving, so that the two overlap.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Bytes(File()).find("child0 ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    Repository* repository = Open();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    for (int n = 0; n < rounds; ++n) {
        ASSERT_EQ(WriteInt(repository, "parent" + std::to_string(n), n), 1);
        ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    }
    ASSERT_EQ(child.Wait(), 0);

    repository = Reopen();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    for (const char* who : {"child", "parent"}) {
        for (int n = 0; n < rounds; ++n) {
            const std::string key = who + std::to_string(n);
            int value = -1;
            EXPECT_EQ(repository->ReadSetting(key.c_str(), &value, 1), 1) << key;
            EXPECT_EQ(value, n) << key;
        }
    }
    EXPECT_TRUE(NamesWith(".tmp-").empty());
}
}  // namespace
