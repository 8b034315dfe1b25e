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

#ifndef _WIN32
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
    const Outcome device = Tool({"import", "NUL"});
    EXPECT_EQ(2, device.status) << device;
    EXPECT_NE(std::string::npos, device.err.find("not a regular file")) << device;
#endif
}

}  // namespace
}  // namespace voktest
