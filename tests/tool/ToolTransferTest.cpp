// vok-snap export and import.
#include <cfloat>

#include "VOKToolFixture.h"

namespace voktest {
namespace {

TEST_F(VokSnapTool, ExportThenImportIntoAnEmptyDirectoryGivesTheSameList) {
    ASSERT_EQ(0, Tool({"save", "1", "--name", "Lobby \"east\" \xC3\xA9", "--comment", "two\nlines",
                       "--filter", "viewpoint", "--head-hpr", "30,10,-20"})
                     .status);
    ASSERT_EQ(0, Tool({"save", "4", "--name", "stage", "--filter", "point-of-interest", "--eye",
                       "3.25,-1e-3,0.1", "--scale", "2", "--projection", "0.1,1,0"})
                     .status);
    ASSERT_EQ(0, Tool({"save", "10", "--name", "ten", "--head-hpr", "-170,-80,175"}).status);
    ASSERT_EQ(0, Tool({"save", "6", "--name", "gone"}).status);
    ASSERT_EQ(0, Tool({"remove", "6"}).status);
    ASSERT_EQ(0, Tool({"last", "4"}).status);

    const std::string file = Path("snaps.toml");
    const Outcome exported = Tool({"export", file});
    ASSERT_EQ(0, exported.status) << exported;
    EXPECT_NE(std::string::npos, exported.out.find("exported 3 snaps")) << exported;

    const fs::path other = work_ / "other";
    const Outcome imported = ToolIn(other, {"import", file});
    ASSERT_EQ(0, imported.status) << imported;

    EXPECT_EQ(Tool({"list"}).out, ToolIn(other, {"list"}).out);
    EXPECT_EQ(Tool({"list", "--json"}).Json(), ToolIn(other, {"list", "--json"}).Json());
    for (const char* slot : {"1", "4", "10"}) {
        SCOPED_TRACE(slot);
        const json a = Tool({"show", slot, "--json"}).Json();
        const json b = ToolIn(other, {"show", slot, "--json"}).Json();
        for (const char* key : {"name", "comment", "filter", "scale"}) EXPECT_EQ(a[key], b[key]);
        for (const char* part : {"head", "screen"}) {
            EXPECT_EQ(a[part]["position"], b[part]["position"]);
            // Orientations go back through the library's own saving: equal within rounding.
            for (const char* axis : {"heading_pitch_roll_degrees", "up"})
                EXPECT_TRUE(Near(b[part][axis], VecOf(a[part][axis]), 1e-3)) << part << axis;
        }
    }
}

TEST_F(VokSnapTool, ImportRefusesABadFileWithOneLineAndWritesNothing) {
    ASSERT_EQ(0, Tool({"save", "2", "--name", "kept"}).status);
    const std::optional<std::string> before = Bytes(SettingsFile());
    ASSERT_TRUE(before);

    const std::string good =
        "[[snap]]\nslot = 1\nname = \"fine\"\ncomment = \"\"\nfilter = \"viewpoint\"\n"
        "user_position = [0.0, -2.0, 1.7]\nuser_heading_pitch_roll = [0.0, 0.0, 0.0]\n"
        "screen_position = [0.0, 0.0, 1.5]\nscreen_heading_pitch_roll = [0.0, 0.0, 0.0]\n"
        "scale = 1.0\n";
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* what;
        std::string file;
        const char* said;
    };
    const Case cases[] = {
        {"does not parse", "[[snap]\nslot = 1\n", "does not parse"},
        {"slot 11", with("slot = 1", "slot = 11"), "outside 1..10"},
        {"slot 0", with("slot = 1", "slot = 0"), "outside 1..10"},
        // The first snap is sound, the second is not: the first is not written either.
        {"a bad second snap", good + with("slot = 1", "slot = 12"), "outside 1..10"},
        {"the same slot twice", good + good, "appears twice"},
        {"unknown filter", with("\"viewpoint\"", "\"sideways\""), "unknown filter"},
        {"two numbers", with("[0.0, 0.0, 1.5]", "[0.0, 1.5]"), "three numbers"},
        {"a string for a number", with("scale = 1.0", "scale = \"one\""), "not a number"},
        {"empty name", with("\"fine\"", "\"\""), "empty name"},
        {"unknown key", with("scale", "scael"), "unknown key"},
        {"a zero byte in the name", with("\"fine\"", "\"fi\\u0000ne\""), "holds a zero byte"},
        {"a zero byte in the comment", with("comment = \"\"", "comment = \"\\u0000\""),
         "holds a zero byte"},
        {"a last snap id below 0", "last_snap_id = -1\n" + good, "from 0 to 2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = Path("import.toml");
        Write(fs::u8path(file), c.file);
        const Outcome run = Tool({"import", file});
        EXPECT_EQ(2, run.status) << run;
        ASSERT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos, run.err.find(c.said)) << run;
        EXPECT_EQ(before, Bytes(SettingsFile()));
    }
    const Outcome missing = Tool({"import", Path("no-such-file.toml")});
    EXPECT_EQ(2, missing.status) << missing;
    EXPECT_NE(std::string::npos, missing.err.find("cannot read")) << missing;
}

// The library stores and reads the largest float exactly: check calls such a snap stored, and
// it crosses export and import with every value as it was.
TEST_F(VokSnapTool, ASnapAtTheLargestFloatPassesCheckAndCrossesExportAndImport) {
    const std::string largest = "3.4028235e+38";
    ASSERT_EQ(0, Tool({"save", "1", "--name", "far"}).status);
    SetEntry(SettingsFile(), "UserPositionInModel1_X", largest);
    SetEntry(SettingsFile(), "ScreenPositionInModel1_Y", "-" + largest);
    SetEntry(SettingsFile(), "ScaleFromVirtualToReal1", largest);
    const Outcome check = Tool({"check"});
    EXPECT_EQ(0, check.status) << check;
    EXPECT_NE(std::string::npos, check.Line("slot  1").find("stored")) << check;

    const std::string file = Path("far.toml");
    ASSERT_EQ(0, Tool({"export", file}).status);
    const Outcome imported = ToolIn(work_ / "other", {"import", file});
    ASSERT_EQ(0, imported.status) << imported;
    const json a = Tool({"show", "1", "--json"}).Json();
    const json b = ToolIn(work_ / "other", {"show", "1", "--json"}).Json();
    EXPECT_TRUE(SameFloats(b["head"]["position"], FLT_MAX, -2.0f, 1.7f)) << b;
    EXPECT_EQ(a["screen"]["position"], b["screen"]["position"]);
    EXPECT_EQ(FLT_MAX, b["scale"].get<float>());
}

}  // namespace
}  // namespace voktest
