// vok-snap never loses a snap: no output lands on the settings file or a file of its saves, the
// tour writes only to free slots, what cannot make a sound snap is refused before anything is
// written, and no file it reads blocks it or passes as good when it is not a regular file.
#include <cstdio>

#include "VOKToolFixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace voktest {
namespace {

// Every command that writes a file given to it, with that file.
std::vector<std::vector<std::string>> WritesTo(const std::string& file) {
    return {{"draw", "1", "--svg", file}, {"tour", "--svg", file}, {"export", file}};
}

TEST_F(VokSnapTool, NoOutputPathMayNameTheSettingsFileItsLockOrATemporaryFile) {
    ASSERT_EQ(0, Tool({"save", "1", "--name", "kept"}).status);
    const std::optional<std::string> before = Bytes(SettingsFile());
    const fs::path lock = settings_ / "ImmersiveSnap.toml.lock";
    ASSERT_TRUE(fs::exists(lock));
    std::vector<fs::path> outputs{SettingsFile(), lock, settings_ / "ImmersiveSnap.toml.tmp-1-1",
                                  settings_ / "sub" / ".." / "ImmersiveSnap.toml"};
#ifdef _WIN32
    outputs.push_back(settings_ / "IMMERSIVESNAP.TOML");  // the same file to Windows
#else
    fs::create_symlink(SettingsFile(), work_ / "link.toml");
    fs::create_directory_symlink(settings_, work_ / "linked-dir");
    outputs.push_back(work_ / "link.toml");
    outputs.push_back(work_ / "linked-dir" / "ImmersiveSnap.toml.lock");
#endif
    for (const fs::path& output : outputs) {
        for (const auto& args : WritesTo(output.u8string())) {
            SCOPED_TRACE(args[0] + " " + output.u8string());
            const Outcome run = Tool(args);
            EXPECT_EQ(2, run.status) << run;
            ASSERT_EQ(1u, run.ErrLines().size()) << run;
            EXPECT_NE(std::string::npos, run.err.find("would overwrite the settings file")) << run;
            EXPECT_EQ(before, Bytes(SettingsFile()));
            EXPECT_TRUE(fs::exists(lock));
        }
    }
}

#ifdef _WIN32
// The Unix path of a Windows one under Wine, through the drive Z: that Wine maps to "/": the same
// folder by another drive letter. Empty when not under Wine.
fs::path ThroughDriveZ(const fs::path& path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    // Through void*: a function pointer of the export's own type.
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    char* name = unixName ? unixName(path.wstring().c_str()) : nullptr;
    if (!name) return {};
    std::string z = "Z:";
    for (const char* c = name; *c; ++c) z += *c == '/' ? '\\' : *c;
    HeapFree(GetProcessHeap(), 0, name);
    return fs::u8path(z);
}

// Every spelling of the settings file, its lock or a save's temporary file is refused as an
// output: Windows reaches one file by many.
TEST_F(VokSnapTool, EverySpellingOfTheSettingsFileIsRefusedAsAnOutput) {
    ASSERT_EQ(0, Tool({"save", "1", "--name", "kept"}).status);
    const std::optional<std::string> before = Bytes(SettingsFile());
    const fs::path lock = settings_ / "ImmersiveSnap.toml.lock";
    const std::wstring file = SettingsFile().wstring();
    std::wstring shortName(1024, L'\0');
    shortName.resize(GetShortPathNameW(file.c_str(), shortName.data(), DWORD(shortName.size())));
    std::vector<fs::path> outputs{fs::path(L"\\\\?\\" + file),
                                  fs::path(L"\\\\.\\" + file),
                                  fs::path(L"\\\\?\\" + lock.wstring()),
                                  fs::path(file + L"."),
                                  fs::path(file + L" "),
                                  settings_ / "immersivesnap.TOML.Lock",
                                  fs::path(L"\\\\?\\" + file + L".tmp-7-7")};
    if (!shortName.empty() && fs::path(shortName).filename() != SettingsFile().filename())
        outputs.push_back(shortName);
    const fs::path z = ThroughDriveZ(settings_);
    if (!z.empty()) {
        outputs.push_back(z / "ImmersiveSnap.toml");
        outputs.push_back(z / "ImmersiveSnap.toml.lock");
        outputs.push_back(z / "ImmersiveSnap.toml.tmp-3-1");
    }
    for (const fs::path& output : outputs) {
        for (const auto& args : WritesTo(output.u8string())) {
            SCOPED_TRACE(args[0] + " " + output.u8string());
            const Outcome run = Tool(args);
            EXPECT_EQ(2, run.status) << run;
            ASSERT_EQ(1u, run.ErrLines().size()) << run;
            EXPECT_NE(std::string::npos, run.err.find("would overwrite the settings file")) << run;
            EXPECT_EQ(before, Bytes(SettingsFile()));
            EXPECT_TRUE(fs::exists(lock));
        }
    }
    EXPECT_FALSE(z.empty()) << "not under Wine: the other drive letter was not tried";
}

// A Windows device is no file to write a picture or an export to, whatever folder or extension
// its name is given (import refuses the same names).
TEST_F(VokSnapTool, WindowsDevicesAreRefusedAsOutputs) {
    ASSERT_EQ(0, Tool({"save", "1", "--name", "kept"}).status);
    for (const std::string& device :
         std::vector<std::string>{"AUX.txt", "COM1", "NUL", "con.svg", "aux .toml", "LPT1.a.b",
                                  "CONOUT$", Path("nul.toml")}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"draw", "1", "--svg", device}, {"export", device}}) {
            SCOPED_TRACE(args[0] + " " + device);
            const Outcome run = Tool(args);
            EXPECT_EQ(2, run.status) << run;
            ASSERT_EQ(1u, run.ErrLines().size()) << run;
            EXPECT_NE(std::string::npos, run.err.find("is the Windows device")) << run;
        }
    }
}

// What Windows says is put in words, not as a bare error number, and nothing is written.
TEST_F(VokSnapTool, WindowsConditionsAreNamedInWords) {
    ASSERT_EQ(0, Tool({"save", "1", "--name", "kept"}).status);
    const fs::path readOnly = work_ / "read-only.toml";
    Write(readOnly, "# mine\n");
    ASSERT_TRUE(SetFileAttributesW(readOnly.wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    fs::create_directories(work_ / "folder");
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"export", Path("no-such-folder\\x.toml")}, "no such folder (Windows error 3)"},
        {{"draw", "1", "--svg", Path("a<b.svg")}, "the name is not a valid file name"},
        {{"export", Path("folder")}, "is a folder"},
        {{"export", readOnly.u8string()}, "is read-only (its read-only attribute is set)"},
        {{"import", Path("no-such-file.toml")}, "no such file"},
    };
    for (const auto& [args, said] : cases) {
        SCOPED_TRACE(said);
        const Outcome run = Tool(args);
        EXPECT_EQ(2, run.status) << run;
        ASSERT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos, run.err.find(said)) << run;
    }
    EXPECT_EQ("# mine\n", Bytes(readOnly));
    SetFileAttributesW(readOnly.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}
#else
// A settings file that is a link: a save writes beside its target, so that is protected too.
TEST_F(VokSnapTool, ASettingsFileThatIsALinkProtectsTheFilesBesideItsTarget) {
    const fs::path real = work_ / "real";
    ASSERT_EQ(0, ToolIn(real, {"save", "1", "--name", "kept"}).status);
    fs::rename(real / "ImmersiveSnap.toml", real / "snaps.toml");
    fs::create_directories(settings_);
    fs::create_symlink(real / "snaps.toml", SettingsFile());
    const std::optional<std::string> before = Bytes(real / "snaps.toml");
    for (const fs::path& output : {real / "snaps.toml", real / "snaps.toml.lock"}) {
        SCOPED_TRACE(output.u8string());
        const Outcome run = Tool({"export", output.u8string()});
        EXPECT_EQ(2, run.status) << run;
        EXPECT_EQ(before, Bytes(real / "snaps.toml"));
        EXPECT_FALSE(fs::exists(real / "snaps.toml.lock"));
    }
}
#endif

#ifndef _WIN32
// An output file is replaced whole or not at all: a write that fails part way (here the file
// size limit, with its signal ignored) leaves the old file as it was and no temporary file. A
// file reached through a link is replaced where it is, the link kept, its permissions kept.
TEST_F(VokSnapTool, AFailedExportLeavesTheOldFileWhole) {
    for (const char* slot : {"1", "2", "3", "4"})
        ASSERT_EQ(
            0, Tool({"save", slot, "--name", "snap", "--comment", std::string(400, 'c')}).status);
    const fs::path out = work_ / "out" / "room.toml";
    fs::create_directories(out.parent_path());
    const std::string old = "# the export of yesterday\n";
    Write(out, old);
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string limit = "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"";
    std::string why;
    const int status = ChildProcess::Run("/bin/sh",
                                         {"-c", limit, ToolPath().string(), "export", out.string(),
                                          "--settings-dir", settings_.string()},
                                         {{},
                                          ChildProcess::Stream::ToFile(work_ / "stdout.txt"),
                                          ChildProcess::Stream::ToFile(work_ / "stderr.txt")},
                                         why);
    EXPECT_EQ(1, status) << why << Bytes(work_ / "stderr.txt").value_or("");
    EXPECT_NE(std::string::npos,
              Bytes(work_ / "stderr.txt").value_or("").find("room.toml failed: File too large"));
    EXPECT_EQ(old, Bytes(out));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(out.parent_path()), fs::directory_iterator()))
        << "a temporary file is left";

    fs::create_symlink(out, work_ / "link.toml");
    ASSERT_EQ(0, Tool({"export", Path("link.toml")}).status);
    EXPECT_TRUE(fs::is_symlink(work_ / "link.toml"));
    EXPECT_EQ(Tool({"export", "-"}).out, Bytes(out));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
              fs::status(out).permissions() & fs::perms::all);
}
#endif

// The tour saves to slots that hold nothing: never over a stored snap, nor a damaged one that
// someone may still mend. A removed (cleared) slot is free.
TEST_F(VokSnapTool, TheTourWritesOnlyToFreeSlots) {
    for (const char* slot : {"1", "2", "3"})
        ASSERT_EQ(0, Tool({"save", slot, "--name", std::string("mine ") + slot}).status);
    EditEntry(SettingsFile(), "Comment2", [](const std::string&) { return std::nullopt; });
    ASSERT_EQ(0, Tool({"remove", "3"}).status);
    const Outcome tour = Tool({"tour"});
    ASSERT_EQ(0, tour.status) << tour;
    EXPECT_NE(std::string::npos, tour.out.find("Saved it to slots 3, 4 and 5")) << tour;
    const json list = Tool({"list", "--json"}).Json();
    EXPECT_EQ("mine 1", list["slots"][0]["name"]);
    EXPECT_EQ("damaged", list["slots"][1]["state"]);
    EXPECT_NE(std::string::npos, list["slots"][1]["problem"].get<std::string>().find("Comment2"));
    EXPECT_EQ("tour screen-in-model", list["slots"][2]["name"]);
}

// What cannot make a sound snap is refused by save and import alike, before anything is written.
TEST_F(VokSnapTool, SaveAndImportRefuseWhatCannotMakeASoundSnap) {
    ASSERT_EQ(0, Tool({"save", "2", "--name", "kept"}).status);
    const std::optional<std::string> before = Bytes(SettingsFile());
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case saves[] = {
        {{"save", "1", "--name", "a", "--untracked"}, "--odt"},
        // A screen so far away that its centre is beyond the largest float.
        {{"save", "1", "--name", "a", "--focus", "3e38", "--projection", "1,0.00001,0"},
         "screen position is not finite"},
        {{"save", "1", "--name", "a", "--focus", "-1"}, "above 0"},
        {{"save", "1", "--name", "a", "--scale", "0"}, "above 0"},
    };
    for (const Case& c : saves) {
        SCOPED_TRACE(c.args.back());
        const Outcome run = Tool(c.args);
        EXPECT_EQ(2, run.status) << run;
        EXPECT_NE(std::string::npos, run.err.find(c.said)) << run;
        EXPECT_EQ(before, Bytes(SettingsFile()));
    }
    const std::string good =
        "[[snap]]\nslot = 1\nname = \"fine\"\nfilter = \"viewpoint\"\n"
        "user_position = [0.0, -2.0, 1.7]\nuser_heading_pitch_roll = [0.0, 0.0, 0.0]\n"
        "screen_position = [0.0, 0.0, 1.5]\nscreen_heading_pitch_roll = [0.0, 0.0, 0.0]\n";
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        return text.replace(text.find(from), from.size(), to);
    };
    const std::pair<std::string, const char*> imports[] = {
        {good + "scale = 0.0\n", "the scale 0 is not a finite number above 0"},
        {good + "scale = -2\n", "the scale -2"},
        {good + "scale = inf\n", "the scale inf"},
        {good + "scale = nan\n", "the scale"},
        // The second snap is at fault: the first is not written either.
        {with("slot = 1", "slot = 3") + "scale = 1.0\n" +
             with("[0.0, -2.0, 1.7]", "[inf, 0.0, 0.0]") + "scale = 1.0\n",
         "snap 2 (slot 1): the head position is not finite"},
        {with("user_heading_pitch_roll = [0.0", "user_heading_pitch_roll = [nan") + "scale = 1.0\n",
         "heading, pitch and roll are not finite"},
    };
    for (const auto& [file, said] : imports) {
        SCOPED_TRACE(said);
        Write(work_ / "import.toml", file);
        const Outcome run = Tool({"import", Path("import.toml")});
        EXPECT_EQ(2, run.status) << run;
        EXPECT_NE(std::string::npos, run.err.find(said)) << run;
        EXPECT_EQ(before, Bytes(SettingsFile()));
    }
}

// Files the tool reads itself, the settings file for check and the file to import, must be
// regular files of at most 4 MiB; anything else is bad input at once.
TEST_F(VokSnapTool, FilesTheToolReadsMustBeRegularFilesOfBoundedSize) {
    fs::create_directories(settings_);
    const fs::path big = work_ / "big.toml";
    Write(big, "# " + std::string(4u << 20, 'x') + "\n");
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* said;
    };
    std::vector<Case> cases{
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "is a directory"},
        {"a file above 4 MiB", [&](const fs::path& p) { fs::copy_file(big, p); },
         "is larger than 4194304 bytes"},
    };
#ifndef _WIN32
    cases.push_back(
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(0, mkfifo(p.c_str(), 0600)); }, "is a FIFO"});
    cases.push_back({"a link to a FIFO",
                     [&](const fs::path& p) {
                         ASSERT_EQ(0, mkfifo((work_ / "fifo").c_str(), 0600));
                         fs::create_symlink(work_ / "fifo", p);
                     },
                     "is a FIFO"});
    cases.push_back(
        {"a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is a device"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& file : {SettingsFile(), work_ / "import.toml"}) {
            std::error_code ignored;
            fs::remove_all(work_ / "fifo", ignored);
            fs::remove_all(file, ignored);
            c.make(file);
            const bool check = file == SettingsFile();
            const Outcome run = check ? Tool({"check"}) : Tool({"import", Path("import.toml")});
            EXPECT_EQ(2, run.status) << run;
            ASSERT_EQ(1u, run.ErrLines().size()) << run;
            EXPECT_NE(std::string::npos, run.err.find(c.said)) << run;
            fs::remove_all(file, ignored);
        }
    }
#ifdef _WIN32
    // A device's reserved name is refused by the name, before it is opened, wherever it stands and
    // with any extension; CON is one that opening would not say (an invalid handle without a
    // console).
    for (const std::string& device : {std::string("NUL"), std::string("con"), std::string("COM1"),
                                      std::string("aux.toml"), Path("nul.toml")}) {
        SCOPED_TRACE(device);
        const Outcome run = Tool({"import", device});
        EXPECT_EQ(2, run.status) << run;
        ASSERT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos, run.err.find("is the Windows device")) << run;
        EXPECT_NE(std::string::npos, run.err.find("not a regular file")) << run;
    }
#endif
}

}  // namespace
}  // namespace voktest
