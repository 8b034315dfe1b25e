// vok-snap keeps the library's rules and the command line's conventions: the default settings
// folder is the repository's own choice, a success's note is said, the files it writes fit beside
// any valid name, "-" is standard output, and --version is checked like any other option.
#include <cstdlib>
#include <map>

#include "VOKToolFixture.h"

namespace voktest {
namespace {

// Sets (or, for nothing, removes) environment variables for the tool runs of one test, and puts
// them back as they were at the end.
class ScopedEnvironment {
public:
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    explicit ScopedEnvironment(const std::map<std::string, std::optional<fs::path>>& values) {
        for (const auto& [name, value] : values) {
            _old[name] = Get(name);
            Set(name, value);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : _old) Set(name, value);
    }

private:
#if defined(_WIN32)
    static std::optional<fs::path> Get(const std::string& name) {
        std::wstring buffer(32768, L'\0');
        const DWORD n = GetEnvironmentVariableW(fs::u8path(name).wstring().c_str(), buffer.data(),
                                                DWORD(buffer.size()));
        if (n == 0) return std::nullopt;
        buffer.resize(n);
        return fs::path(buffer);
    }
    static void Set(const std::string& name, const std::optional<fs::path>& value) {
        SetEnvironmentVariableW(fs::u8path(name).wstring().c_str(),
                                value ? value->wstring().c_str() : nullptr);
    }
#else
    static std::optional<fs::path> Get(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        return value ? std::optional<fs::path>(value) : std::nullopt;
    }
    static void Set(const std::string& name, const std::optional<fs::path>& value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
#endif
    std::map<std::string, std::optional<fs::path>> _old;
};

#if defined(_WIN32)
const char* const kHomeVariable = "APPDATA";  // the settings folder is %APPDATA%\VOK
#else
const char* const kHomeVariable = "HOME";  // the settings folder is $HOME/.config/vok
#endif

// The default folder is the repository's: under a home that does not exist a save creates nothing
// (no chain above the settings folder) and fails with the repository's reason; one the repository
// refuses is named with its reason, not as a folder nobody gave.
TEST_F(VokSnapTool, TheDefaultSettingsFolderFollowsTheRepositorysRule) {
    struct Case {
        const char* what;
        std::map<std::string, std::optional<fs::path>> environment;
        int status;
        const char* said;
    };
    const fs::path missing = work_ / "missing";
    const Case cases[] = {
        {"a home that does not exist",
         {{kHomeVariable, missing / "home"}, {"VOK_SETTINGS_DIR", {}}, {"XDG_CONFIG_HOME", {}}},
         1,
         "does not exist (only the settings folder itself is created)"},
        {"VOK_SETTINGS_DIR in a folder that does not exist",
         {{"VOK_SETTINGS_DIR", missing / "a" / "vok"}},
         1,
         "does not exist (only the settings folder itself is created)"},
        {"a relative VOK_SETTINGS_DIR",
         {{"VOK_SETTINGS_DIR", fs::path("relative")}},
         2,
         "VOK_SETTINGS_DIR is \"relative\", which is not an absolute path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnvironment environment(c.environment);
        const Outcome run = Bare({"save", "1", "--name", "x"});
        EXPECT_EQ(c.status, run.status) << run;
        ASSERT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos, run.err.find(c.said)) << run;
        EXPECT_EQ(std::string::npos, run.err.find("give --settings-dir")) << run;
        EXPECT_FALSE(fs::exists(missing)) << "a chain of folders was made";
    }
    // A home that is there gets its settings folder made.
    fs::create_directories(work_ / "home");
    const ScopedEnvironment environment(
        {{kHomeVariable, work_ / "home"}, {"VOK_SETTINGS_DIR", {}}, {"XDG_CONFIG_HOME", {}}});
    const Outcome run = Bare({"save", "1", "--name", "x"});
    EXPECT_EQ(0, run.status) << run;
#if defined(_WIN32)
    EXPECT_TRUE(fs::exists(work_ / "home" / "VOK" / "ImmersiveSnap.toml"));
#else
    EXPECT_TRUE(fs::exists(work_ / "home" / ".config" / "vok" / "ImmersiveSnap.toml"));
#endif
}

#if defined(_WIN32)
// A device's name as the settings folder, or on the way to it, is bad input, before any save.
TEST_F(VokSnapTool, ADeviceAsTheSettingsFolderIsBadInput) {
    for (const fs::path& folder : {fs::path("NUL"), fs::path("NUL") / "rooms", work_ / "con",
                                   work_ / "COM1.rooms" / "vok"}) {
        SCOPED_TRACE(folder.u8string());
        const Outcome run = ToolIn(folder, {"save", "1", "--name", "x"});
        EXPECT_EQ(2, run.status) << run;
        ASSERT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos, run.err.find("names the Windows device")) << run;
    }
}

// An export onto a file that another program holds open (without letting it be replaced) says
// so, and the file keeps what it held.
TEST_F(VokSnapTool, AnExportOntoAFileHeldOpenNamesTheOtherProgram) {
    ASSERT_EQ(0, Tool({"save", "1", "--name", "kept"}).status);
    const fs::path file = work_ / "held.toml";
    Write(file, "# mine\n");
    const HANDLE held = CreateFileW(file.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    const Outcome run = Tool({"export", file.u8string()});
    CloseHandle(held);
    EXPECT_EQ(1, run.status) << run;
    ASSERT_EQ(1u, run.ErrLines().size()) << run;
    EXPECT_NE(std::string::npos, run.err.find("another program has the file open")) << run;
    EXPECT_EQ(std::string::npos, run.err.find("read-only")) << run;
    EXPECT_EQ("# mine\n", Bytes(file));
}

// Paths are shown as Windows spells them, every backslash single: in the export file's first
// line and in the problems of a file that does not parse.
TEST_F(VokSnapTool, PathsAreShownWithSingleBackslashes) {
    const fs::path rooms = work_ / "rooms" / "tables" / "nina";
    ASSERT_EQ(0, ToolIn(rooms, {"save", "1", "--name", "kept"}).status);
    const Outcome exported = ToolIn(rooms, {"export", "-"});
    ASSERT_EQ(0, exported.status) << exported;
    const std::string settings = (rooms / "ImmersiveSnap.toml").u8string();
    EXPECT_EQ("# Immersive snaps exported by vok-snap from " + settings, Lines(exported.out).at(0));
    const fs::path bad = work_ / "rooms" / "tables" / "x.toml";
    Write(bad, "a = [\n");
    const Outcome imported = Tool({"import", bad.u8string()});
    EXPECT_EQ(2, imported.status) << imported;
    EXPECT_EQ(0u, imported.err.find("vok-snap: " + bad.u8string() + " does not parse")) << imported;
}

// In a console, text outside ASCII shows as written (through WriteConsoleW, whatever the console's
// code page), and the console's code page is as it was when the tool has ended.
TEST_F(VokSnapTool, AConsoleShowsTheTextAndKeepsItsCodePage) {
    ASSERT_EQ(0, Tool({"save", "1", "--name", "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x8e\xa5"}).status);
    // A console of this program's own. Wine makes a usable one under a display (the suite runs
    // this test again under Xvfb); without one its console knows no code page.
    FreeConsole();
    AllocConsole();
    const HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE || GetConsoleOutputCP() == 0) {
        if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
        GTEST_SKIP() << "no console with a code page";
    }
    const UINT original = GetConsoleOutputCP();
    ASSERT_TRUE(SetConsoleOutputCP(437)) << "Windows error " << GetLastError();
    CONSOLE_SCREEN_BUFFER_INFO before{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &before));
    const Outcome run = Bare({"show", "1", "--settings-dir", settings_.u8string()}, {},
                             ChildProcess::Stream::ToFile("CONOUT$"));
    EXPECT_EQ(0, run.status) << run;
    EXPECT_EQ(437u, GetConsoleOutputCP());
    // What the console shows from where the tool began.
    CONSOLE_SCREEN_BUFFER_INFO after{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &after));
    const SHORT width = after.dwSize.X;
    const DWORD cells =
        DWORD(width) * DWORD(after.dwCursorPosition.Y - before.dwCursorPosition.Y + 1);
    std::wstring shown(cells, L' ');
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, shown.data(), cells,
                                            {0, before.dwCursorPosition.Y}, &read));
    CloseHandle(screen);
    SetConsoleOutputCP(original);
    shown.resize(read);
    EXPECT_NE(std::wstring::npos, shown.find(L"caf\u00e9 \u2192 \U0001F3A5"))
        << fs::path(shown).u8string();
}

// A folder name that Windows would not keep as written is refused with the repository's reason.
TEST_F(VokSnapTool, AGivenFolderTheRepositoryRefusesIsNamedWithItsReason) {
    const Outcome run = Tool({"list"});
    ASSERT_EQ(0, run.status) << run;
    const Outcome dot = ToolIn(work_ / "rooms.", {"list"});
    EXPECT_EQ(2, dot.status) << dot;
    EXPECT_NE(std::string::npos, dot.err.find("ending in a dot")) << dot;
    EXPECT_EQ(std::string::npos, dot.err.find("give --settings-dir")) << dot;
}
#else
// A save whose file is in place is a success even when the folder's flush after the rename fails;
// the tool says so in a note and exits 0. The flush is made to fail by a preloaded fsync.
TEST_F(VokSnapTool, ASuccessWithANoteSaysTheNote) {
    const Outcome first = Tool({"save", "1", "--name", "kept"});
    ASSERT_EQ(0, first.status) << first;
    EXPECT_TRUE(first.err.empty()) << first;
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const ScopedEnvironment environment(
        {{"LD_PRELOAD", fs::path(VOK_FAIL_DIRECTORY_FLUSH)},
         {"ASAN_OPTIONS",
          fs::path(std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0")}});
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"save", "2", "--name", "noted"}, {"last", "7"}, {"remove", "1"}}) {
        SCOPED_TRACE(args[0]);
        const Outcome run = Tool(args);
        EXPECT_EQ(0, run.status) << run;
        ASSERT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_EQ(0u, run.err.find("vok-snap: note: saved ")) << run;
        EXPECT_NE(std::string::npos, run.err.find("may not outlive a power cut")) << run;
        EXPECT_NE(std::string::npos, run.err.find("flush directory")) << run;
    }
    const json list = Tool({"list", "--json"}).Json();
    EXPECT_EQ(7, list.at("last_snap_id")) << list.dump();
}
#endif

// The temporary file of a write is named to fit beside any valid name: an export or a picture
// to a name of up to 255 characters is written, and nothing else is left beside it.
TEST_F(VokSnapTool, FilesWithLongNamesAreWrittenWhole) {
    ASSERT_EQ(0, Tool({"save", "1", "--name", "kept"}).status);
    const std::string expected = Tool({"export", "-"}).out;
    fs::create_directories(work_ / "out");
    for (const std::size_t length : {200u, 236u, 245u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 5, 'e') + ".toml";
        const Outcome run = Tool({"export", (work_ / "out" / name).u8string()});
        EXPECT_EQ(0, run.status) << run;
        const std::optional<std::string> written = Bytes(work_ / "out" / name);
        ASSERT_TRUE(written.has_value());
        std::string text = *written;
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        EXPECT_EQ(expected, text);
        const Outcome drawn = Tool({"draw", "1", "--svg", (work_ / "out" / name).u8string()});
        EXPECT_EQ(0, drawn.status) << drawn;
        std::vector<std::string> beside;
        for (const auto& entry : fs::directory_iterator(work_ / "out"))
            beside.push_back(entry.path().filename().u8string());
        EXPECT_EQ(std::vector<std::string>{name}, beside);
        fs::remove(work_ / "out" / name);
    }
}

// "-" is standard output wherever the tool writes a file: the picture alone, no file named "-".
TEST_F(VokSnapTool, ADashIsStandardOutputForAPictureToo) {
    ASSERT_EQ(0, Tool({"save", "1", "--name", "kept"}).status);
    const fs::path dash = fs::current_path() / "-";
    std::error_code ignored;
    fs::remove(dash, ignored);
    const Outcome run = Tool({"draw", "1", "--svg", "-"});
    EXPECT_EQ(0, run.status) << run;
    EXPECT_EQ(0u, run.out.find("<?xml")) << run;
    EXPECT_NE(std::string::npos, run.out.find("</svg>")) << run;
    EXPECT_FALSE(fs::exists(dash)) << "a file named - was written";
    // The tour's standard output is its story: a dash for its picture is refused before anything
    // is saved, and no file named - is written either.
    const std::optional<std::string> before = Bytes(SettingsFile());
    const Outcome tour = Tool({"tour", "--svg", "-"});
    EXPECT_EQ(2, tour.status) << tour;
    ASSERT_EQ(1u, tour.ErrLines().size()) << tour;
    EXPECT_NE(std::string::npos, tour.err.find("give a file for the picture")) << tour;
    EXPECT_TRUE(tour.out.empty()) << tour;
    EXPECT_EQ(before, Bytes(SettingsFile()));
    EXPECT_FALSE(fs::exists(dash)) << "a file named - was written";
    fs::remove(dash, ignored);
}

// --version answers alone; anything else given with it is checked as always.
TEST_F(VokSnapTool, VersionIsCheckedWithWhatElseIsGiven) {
    const std::pair<std::vector<std::string>, const char*> refused[] = {
        {{"--version", "--bogus"}, "has no option --bogus"},
        {{"--bogus", "--version"}, "has no option --bogus"},
        {{"--version", "list"}, "--version takes no command"},
        {{"--version", "--version"}, "given twice"},
    };
    for (const auto& [args, said] : refused) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const Outcome run = Bare(args);
        EXPECT_EQ(2, run.status) << run;
        EXPECT_TRUE(run.out.empty()) << run;
        ASSERT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos, run.err.find(said)) << run;
    }
    EXPECT_EQ(0, Bare({"--version"}).status);
}

}  // namespace
}  // namespace voktest
