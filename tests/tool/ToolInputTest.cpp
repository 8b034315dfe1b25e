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
        {{"save", "1", "--name", "a", "--head", "nan,0,0"}, "not three numbers"},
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

}  // namespace
}  // namespace voktest
