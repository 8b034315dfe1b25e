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
            // The stored angles cross as they are, so the orientations built from them do too.
            for (const char* axis : {"heading_pitch_roll_degrees", "up"})
                EXPECT_EQ(a[part][axis], b[part][axis]) << part << axis;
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
        // Input that is not an export file is refused, not taken as "nothing to import".
        {"empty input", "", "is not an export file"},
        {"comments only", "# notes\n\n", "is not an export file"},
        {"other TOML", "title = \"settings\"\n[owner]\nname = \"x\"\n", "unknown key"},
        // The stored float holds no 16777217: the repository calls that entry damaged.
        {"a whole number no float holds", with("scale = 1.0", "scale = 16777217"),
         "16777217 cannot be stored as a 32-bit float exactly"},
        {"a whole coordinate no float holds", with("[0.0, -2.0, 1.7]", "[0.0, -2.0, -16777217]"),
         "cannot be stored as a 32-bit"},
        {"a slot that is a float", with("slot = 1", "slot = 1.0"), "slot must be an integer"},
        {"a slot that is a string", with("slot = 1", "slot = \"1\""), "slot must be an integer"},
        // A key given twice is named as the file spells it, not as the parser's buffer holds it.
        {"a quoted key twice", with("scale = 1.0", "\"scale\" = 1.0\n\"scale\" = 2.0"),
         "cannot redefine existing floating-point 'scale'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = Path("import.toml");
        Write(fs::u8path(file), c.file);
        const Outcome run = Tool({"import", file});
        EXPECT_EQ(2, run.status) << run;
        ASSERT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos, run.err.find(c.said)) << run;
        EXPECT_EQ(std::string::npos, run.err.find("? is outside")) << run;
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

// Stored values cross as they are: export, import and export again give the same bytes, pass
// after pass, for angles that a trip through directions would move (a pitch one float step off
// its direction's, a roll of a few ulps, a heading at the float nearest pi, a pitch near the
// pole) and for whole numbers and signed zeros as the file may hold them.
TEST_F(VokSnapTool, ExportImportExportGivesTheSameBytesPassAfterPass) {
    ASSERT_EQ(0, Tool({"save", "2", "--name", "awkward", "--filter", "viewpoint"}).status);
    ASSERT_EQ(0, Tool({"save", "7", "--name", "pole", "--comment", "c"}).status);
    ASSERT_EQ(0, Tool({"last", "7"}).status);
    const std::pair<const char*, const char*> stored[] = {
        {"UserOrientationInModel2_H", "0.34906584"},
        {"UserOrientationInModel2_P", "-0.08726645"},
        {"UserOrientationInModel2_R", "-8.298719e-09"},
        {"ScreenInModelOrientation2_H", "3.1415927"},
        {"ScreenInModelOrientation2_P", "-0.0"},
        {"ScreenInModelOrientation2_R", "1e-45"},
        {"UserOrientationInModel7_P", "1.5707963"},
        {"UserOrientationInModel7_H", "-3.1415925"},
        {"UserOrientationInModel7_R", "2.9999998"},
        {"ScreenInModelOrientation7_P", "-1.5707961"},
        {"UserPositionInModel7_X", "3"},
    };
    for (const auto& [key, value] : stored) SetEntry(SettingsFile(), key, value);

    // Every pass imports the last export into the next directory and exports it again; the
    // first line names the settings file it came from, the rest must not move at all.
    auto body = [](const std::string& text) { return text.substr(text.find('\n') + 1); };
    const std::string first = Path("pass0.toml");
    ASSERT_EQ(0, Tool({"export", first}).status);
    const std::optional<std::string> original = Bytes(fs::u8path(first));
    ASSERT_TRUE(original);
    EXPECT_NE(std::string::npos, original->find("[0.34906584, -0.08726645, -8.298719e-09]"))
        << *original;
    std::string previous = first;
    for (int pass = 1; pass <= 5; ++pass) {
        SCOPED_TRACE(pass);
        const fs::path room = work_ / ("room" + std::to_string(pass));
        const Outcome imported = ToolIn(room, {"import", previous});
        ASSERT_EQ(0, imported.status) << imported;
        const std::string next = Path("pass" + std::to_string(pass) + ".toml");
        ASSERT_EQ(0, ToolIn(room, {"export", next}).status);
        const std::optional<std::string> bytes = Bytes(fs::u8path(next));
        ASSERT_TRUE(bytes);
        EXPECT_EQ(body(*original), body(*bytes));
        // Importing back into the room it came from changes its settings file by not a byte.
        const std::optional<std::string> settings = Bytes(room / "ImmersiveSnap.toml");
        ASSERT_EQ(0, ToolIn(room, {"import", next}).status);
        EXPECT_EQ(settings, Bytes(room / "ImmersiveSnap.toml"));
        previous = next;
    }
}

// Export writes only what is stored: no last snap id when none is, and a damaged one is left
// out and named (the file still exports, exit 0, as for a damaged slot). What it writes from an
// empty settings directory, import takes.
TEST_F(VokSnapTool, ExportLeavesOutALastSnapIdThatIsNotStoredAndNamesADamagedOne) {
    const Outcome empty = Tool({"export", Path("empty.toml")});
    ASSERT_EQ(0, empty.status) << empty;
    EXPECT_EQ("", empty.err) << empty;
    const Outcome intoOther = ToolIn(work_ / "other", {"import", Path("empty.toml")});
    EXPECT_EQ(0, intoOther.status) << intoOther;

    ASSERT_EQ(0, Tool({"save", "1", "--name", "one"}).status);
    ASSERT_EQ(0, ToolIn(work_ / "other", {"last", "5"}).status);
    const Outcome none = Tool({"export", Path("none.toml")});
    ASSERT_EQ(0, none.status) << none;
    EXPECT_EQ("", none.err) << none;
    const std::optional<std::string> text = Bytes(work_ / "none.toml");
    ASSERT_TRUE(text);
    EXPECT_EQ(std::string::npos, text->find("last_snap_id")) << *text;
    // The other room's identifier is not written over by an id that was never stored.
    ASSERT_EQ(0, ToolIn(work_ / "other", {"import", Path("none.toml")}).status);
    EXPECT_EQ(5, ToolIn(work_ / "other", {"list", "--json"}).Json()["last_snap_id"]);

    const std::pair<const char*, const char*> damaged[] = {
        {"\"seven\"", "is a string, not an integer"},
        {"7.5", "is a float, not an integer"},
        {"99999999999", "is outside 32 bits"}};
    ASSERT_EQ(0, Tool({"last", "3"}).status);
    for (const auto& [value, said] : damaged) {
        SCOPED_TRACE(value);
        SetEntry(SettingsFile(), "LastSnapId", value);
        const Outcome run = Tool({"export", Path("damaged.toml")});
        EXPECT_EQ(0, run.status) << run;
        ASSERT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos,
                  run.err.find("last snap id left out: damaged, LastSnapId " + std::string(said)))
            << run;
        const std::optional<std::string> out = Bytes(work_ / "damaged.toml");
        ASSERT_TRUE(out);
        EXPECT_EQ(std::string::npos, out->find("last_snap_id")) << *out;
        EXPECT_NE(std::string::npos, out->find("name = \"one\"")) << *out;
    }
}

}  // namespace
}  // namespace voktest
