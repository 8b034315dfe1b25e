// vok-snap refuses bad input with one line and exit status 2, and writes nothing.
#include "VOKToolFixture.h"

namespace voktest {
namespace {

TEST_F(VokSnapTool, BadInputExitsTwoWithOneLineAndLeavesTheSettingsFileAsItWas) {
    ASSERT_EQ(0, Tool({"save", "2", "--name", "kept"}).status);
    const std::optional<std::string> before = Bytes(SettingsFile());
    ASSERT_TRUE(before);
    const std::string svg = Path("never.svg");

    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{"show", "0"}, "not a slot"},
        {{"show", "11"}, "not a slot"},
        {{"remove", "x"}, "not a slot"},
        {{"save", "11", "--name", "a"}, "not a slot"},
        {{"restore", "-1"}, "not a slot"},
        {{"draw", "12", "--svg", svg}, "not a slot"},
        {{"save", "1", "--name", "a", "--eye", "1,2"}, "not three numbers"},
        {{"save", "1", "--name", "a", "--view", "1,2,z"}, "not three numbers"},
        {{"restore", "2", "--up", "1,2,3,4"}, "not three numbers"},
        {{"save", "1", "--name", "a", "--head", "nan,0,0"}, "'nan' is not a finite number"},
        // Numbers that no float holds are out of range, not "not a number".
        {{"save", "1", "--name", "a", "--focus", "1e39"}, "'1e39' is out of range for a float"},
        {{"save", "1", "--name", "a", "--scale", "1e-50"}, "'1e-50' is out of range for a float"},
        {{"save", "1", "--name", "a", "--eye", "0,-1e39,0"},
         "'0,-1e39,0' is not three numbers x,y,z: '-1e39' is out of range for a float"},
        {{"draw", "2", "--svg", svg, "--screen-size", "2,1e40"}, "'1e40' is out of range"},
        {{"save", "1", "--name", "a", "--focus", "1e3x"}, "'1e3x' is not a number"},
        {{"save", "1", "--name", "a", "--view", "0,0,0"}, "--view"},
        {{"save", "1", "--name", "a", "--up", "0,2,0"}, "parallel"},
        {{"save", "1", "--name", "a", "--focus", "0"}, "above 0"},
        {{"save", "1", "--name", "a", "--filter", "sideways"}, "unknown filter"},
        {{"restore", "2", "--filter", "1"}, "unknown filter"},
        {{"save", "1", "--name", ""}, "empty"},
        {{"save", "1"}, "--name"},
        {{"last", "-1"}, "snap identifier"},
        {{"list", "--verbose"}, "--verbose"},
        {{"export", SettingsFile().u8string()}, "the settings file itself"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const Outcome run = Tool(c.args);
        EXPECT_EQ(2, run.status) << run;
        ASSERT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos, run.err.find(c.said)) << run;
        EXPECT_EQ(before, Bytes(SettingsFile()));
    }
    EXPECT_FALSE(fs::exists(fs::u8path(svg)));
    const Outcome unknown = Bare({"sideways"});
    EXPECT_EQ(2, unknown.status) << unknown;
    EXPECT_NE(std::string::npos, unknown.err.find("unknown command 'sideways'")) << unknown;
}

TEST_F(VokSnapTool, ASettingsFileThatDoesNotParseIsBadInputAndStaysAsItWas) {
    fs::create_directories(settings_);
    const std::string broken = "NameOfSnap1 = \"no end\nTypeOfFilter1 = 0\n";
    Write(SettingsFile(), broken);
    const std::vector<std::vector<std::string>> commands{
        {"list"},         {"show", "1"},         {"save", "1", "--name", "a"},
        {"restore", "1"}, {"remove", "1"},       {"last"},
        {"last", "3"},    {"export", Path("x")}, {"draw", "1", "--svg", Path("x.svg")},
        {"tour"}};
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        const Outcome run = Tool(args);
        EXPECT_EQ(2, run.status) << run;
        EXPECT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos, run.err.find("ImmersiveSnap.toml")) << run;
        EXPECT_EQ(broken, Bytes(SettingsFile()));
    }
}

// What is typed is read as people expect of a command line: an option never takes the next
// option as its value, the first problem in the order typed is the one named, and a value may
// be given as --option=value, empty included.
TEST_F(VokSnapTool, OptionsAreReadInTheOrderTypedAndNeverTakeTheNextOptionAsAValue) {
    ASSERT_EQ(0, Tool({"save", "2", "--name", "kept"}).status);
    const std::optional<std::string> before = Bytes(SettingsFile());
    struct Case {
        std::vector<std::string> args;
        const char* said;
        const char* notSaid;
    };
    const Case cases[] = {
        {{"save", "1", "--name", "--json"}, "--name needs a value, and --json is an option", ""},
        {{"save", "1", "--comment", "--name", "a"}, "--comment needs a value", ""},
        {{"save", "1", "--name"}, "--name needs a value", ""},
        {{"save", "1", "--focus", "0", "--eye", "1,2"}, "--focus", "--eye"},
        {{"save", "1", "--eye", "1,2", "--focus", "0"}, "--eye", "--focus"},
        {{"save", "1", "--focus", "0", "--verbose"}, "--focus", "--verbose"},
        {{"save", "1", "--verbose", "--focus", "0"}, "--verbose", "--focus"},
        {{"save", "11", "--focus", "0"}, "not a slot", "--focus"},
        {{"save", "1", "--name", "a", "--name", "b"}, "--name is given twice", ""},
        // Flags too, and --json once before and once after the command.
        {{"list", "--json", "--json"}, "--json is given twice", ""},
        {{"save", "1", "--name", "a", "--odt", "--untracked", "--odt"}, "--odt is given twice", ""},
        {{"--json", "list", "--json"}, "--json is given twice, before and after the command", ""},
        {{"save", "1", "--name=", "x"}, "empty", ""},
        {{"list", "--json=yes"}, "--json takes no value", ""},
        {{"list", "extra"}, "takes no further argument 'extra'", ""},
        {{"--json", "save", "1", "--name", "a"}, "save prints no data", ""},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const Outcome run = Tool(c.args);
        EXPECT_EQ(2, run.status) << run;
        ASSERT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos, run.err.find(c.said)) << run;
        if (*c.notSaid) {
            EXPECT_EQ(std::string::npos, run.err.find(c.notSaid)) << run;
        }
        EXPECT_EQ(before, Bytes(SettingsFile()));
    }

    // --option=value, an empty one included, and a value that only looks like an option.
    ASSERT_EQ(0, Tool({"save", "3", "--name=--json", "--comment=", "--eye", "-1,2,3"}).status);
    const json three = Tool({"show", "3", "--json"}).Json();
    EXPECT_EQ("--json", three["name"]);
    EXPECT_EQ("", three["comment"]);
    EXPECT_TRUE(SameFloats(three["head"]["position"], -1.0f, 2.0f, 3.0f));
}

// --settings-dir, --json and --help stand before the command as well as after it.
TEST_F(VokSnapTool, CommonOptionsStandBeforeTheCommandToo) {
    const std::string dir = settings_.u8string();
    ASSERT_EQ(0, Bare({"--settings-dir", dir, "save", "4", "--name", "early"}).status);
    const Outcome list = Bare({"--settings-dir", dir, "--json", "list"});
    ASSERT_EQ(0, list.status) << list;
    EXPECT_EQ("early", list.Json()["slots"][3]["name"]);
    EXPECT_EQ(Tool({"show", "4", "--json"}).out,
              Bare({"--json", "show", "4", "--settings-dir", dir}).out);

    const Outcome twice = Bare({"--settings-dir", dir, "list", "--settings-dir", dir});
    EXPECT_EQ(2, twice.status) << twice;
    EXPECT_NE(std::string::npos, twice.err.find("--settings-dir is given twice")) << twice;

    const Outcome help = Bare({"--help", "save"});
    EXPECT_EQ(0, help.status) << help;
    EXPECT_NE(std::string::npos, help.out.find("vok-snap save [OPTIONS] N")) << help;
    EXPECT_EQ(help.out, Bare({"save", "--help"}).out);
}

// Every command that prints data prints it as JSON when asked.
TEST_F(VokSnapTool, EveryCommandThatPrintsDataTakesJson) {
    ASSERT_EQ(0, Tool({"save", "1", "--name", "one"}).status);
    const std::vector<std::vector<std::string>> commands{{"list"}, {"show", "1"}, {"restore", "1"},
                                                         {"last"}, {"last", "5"}, {"check"}};
    for (const auto& args : commands) {
        std::vector<std::string> withJson = args;
        withJson.push_back("--json");
        SCOPED_TRACE(args[0]);
        const Outcome run = Tool(withJson);
        EXPECT_EQ(0, run.status) << run;
        EXPECT_NO_THROW(run.Json()) << run;
    }
    EXPECT_EQ(5, Tool({"last", "--json"}).Json()["last_snap_id"]);
}

// Names and comments are stored as UTF-8 text; anything else is refused before anything is
// written, naming the option.
TEST_F(VokSnapTool, ANameOrCommentThatIsNotUtf8IsRefusedNamingTheOption) {
#ifdef _WIN32
    GTEST_SKIP() << "the Windows command line arrives as UTF-16, so it is always UTF-8 here";
#else
    ASSERT_EQ(0, Tool({"save", "2", "--name", "kept"}).status);
    const std::optional<std::string> before = Bytes(SettingsFile());
    for (const char* option : {"--name", "--comment"}) {
        SCOPED_TRACE(option);
        std::vector<std::string> args{"save", "2", option, "caf\xE9"};  // Latin-1, not UTF-8
        if (std::string(option) != "--name") args.insert(args.end(), {"--name", "new"});
        const Outcome run = Tool(args);
        EXPECT_EQ(2, run.status) << run;
        EXPECT_NE(std::string::npos, run.err.find(std::string(option) + ": is not UTF-8")) << run;
        EXPECT_EQ(before, Bytes(SettingsFile()));
    }
#endif
}

// An argument that is not well-formed text is refused, never altered into another name or path:
// a lone surrogate on the Windows wide command line (the test passes it as WTF-8 bytes, which
// are not UTF-8 on Linux either).
TEST_F(VokSnapTool, AnArgumentThatIsNotWellFormedTextIsBadInput) {
    ASSERT_EQ(0, Tool({"save", "2", "--name", "kept"}).status);
    const std::optional<std::string> before = Bytes(SettingsFile());
    const std::string lone = "a\xED\xA0\x80z";  // U+D800 alone
#ifdef _WIN32
    const char* said = "argument 4 is not well-formed UTF-16 (it holds a lone surrogate)";
#else
    const char* said = "--name: is not UTF-8 text";
#endif
    const Outcome name = Tool({"save", "1", "--name", lone});
    EXPECT_EQ(2, name.status) << name;
    ASSERT_EQ(1u, name.ErrLines().size()) << name;
    EXPECT_NE(std::string::npos, name.err.find(said)) << name;
    EXPECT_EQ(before, Bytes(SettingsFile()));
#ifdef _WIN32
    // A settings folder so named is neither created nor replaced by another.
    const Outcome dir =
        Bare({"save", "1", "--name", "a", "--settings-dir", work_.u8string() + "\\room" + lone});
    EXPECT_EQ(2, dir.status) << dir;
    EXPECT_NE(std::string::npos, dir.err.find("not well-formed UTF-16")) << dir;
    for (const auto& entry : fs::directory_iterator(work_))
        EXPECT_EQ(std::string::npos, entry.path().u8string().find("room"))
            << entry.path().u8string();
    // Other bytes that are not UTF-8 have no UTF-16 form: the launcher refuses to start the
    // tool with them, rather than pass U+FFFD in their place.
    ChildProcess child;
    EXPECT_FALSE(child.Start(ToolPath(), {"save", "1", "--name", "caf\xE9"}));
    EXPECT_NE(std::string::npos, child.Problem().find("argument 4")) << child.Problem();
    EXPECT_EQ(before, Bytes(SettingsFile()));
#endif
}

// Options begin with "-" on every system: a path that begins with "/" is a path, on Windows too.
TEST_F(VokSnapTool, APathThatBeginsWithASlashIsAPath) {
    ASSERT_EQ(0, Tool({"save", "2", "--name", "kept"}).status);
    const std::string missing = "/vok-snap-no-such-folder-" + work_.filename().u8string();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", missing + "/x.txt"},
          {"draw", "2", "--svg", missing + "/x.svg"}}) {
        SCOPED_TRACE(args[0]);
        const Outcome run = Tool(args);
        EXPECT_EQ(2, run.status) << run;
        ASSERT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos, run.err.find("cannot write " + missing)) << run;
    }
}

}  // namespace
}  // namespace voktest
