// vok-snap check on settings files edited by hand.
#include "VOKToolFixture.h"

namespace voktest {
namespace {

// Check runs on one file first as the tool wrote it and then after three edits, so what changes in
// the report comes from the edits. Slots 1 to 3 each get a different kind of damage, while the
// removed slot 4 and the unused slots must keep their states throughout.
TEST_F(VokSnapTool, CheckNamesEachDamagedSlotOfAFileEditedByHand) {
    for (const char* slot : {"1", "2", "3", "4"})
        ASSERT_EQ(0, Tool({"save", slot, "--name", std::string("snap ") + slot}).status);
    ASSERT_EQ(0, Tool({"remove", "4"}).status);
    ASSERT_EQ(0, Tool({"last", "2"}).status);

    // Cleared and never written slots are normal states, so this run must exit with 0.
    const Outcome clean = Tool({"check"});
    EXPECT_EQ(0, clean.status) << clean;
    // The slot number is padded to two columns: two spaces before a single digit here, one space
    // in "slot 10" further down.
    EXPECT_NE(std::string::npos, clean.Line("slot  1").find("stored")) << clean;
    EXPECT_NE(std::string::npos, clean.Line("slot  4").find("cleared")) << clean;
    EXPECT_NE(std::string::npos, clean.Line("slot  5").find("never written")) << clean;
    EXPECT_EQ("LastSnapId  2", clean.Line("LastSnapId")) << clean;

    // Returning nullopt drops the entry from the file, which check must then report as missing.
    EditEntry(SettingsFile(), "Comment2", [](const std::string&) { return std::nullopt; });
    // 7 has the right type, an integer, so only a range check can catch it.
    EditEntry(SettingsFile(), "TypeOfFilter3",
              [](const std::string&) { return std::optional<std::string>("TypeOfFilter3 = 7"); });
    // Here the type is wrong: a quoted string where a float belongs.
    EditEntry(SettingsFile(), "ScaleFromVirtualToReal1", [](const std::string&) {
        return std::optional<std::string>("ScaleFromVirtualToReal1 = \"big\"");
    });
    const Outcome damaged = Tool({"check"});
    EXPECT_NE(0, damaged.status) << damaged;
    // The edits spoil values, not the TOML syntax, so the file itself must still be reported as
    // parsing.
    EXPECT_NE(std::string::npos, damaged.Line(SettingsFile().u8string()).find("parses")) << damaged;
    const std::string one = damaged.Line("slot  1"), two = damaged.Line("slot  2"),
                      three = damaged.Line("slot  3");
    EXPECT_NE(std::string::npos, one.find("damaged")) << damaged;
    EXPECT_NE(std::string::npos, one.find("ScaleFromVirtualToReal1 holds a string, not a float"))
        << damaged;
    EXPECT_NE(std::string::npos, two.find("damaged")) << damaged;
    EXPECT_NE(std::string::npos, two.find("missing Comment2")) << damaged;
    EXPECT_NE(std::string::npos, three.find("damaged")) << damaged;
    EXPECT_NE(std::string::npos, three.find("TypeOfFilter3 is 7, outside 0..2")) << damaged;
    EXPECT_NE(std::string::npos, damaged.Line("slot  4").find("cleared")) << damaged;
    EXPECT_NE(std::string::npos, damaged.Line("slot 10").find("never written")) << damaged;
    // Slots 1, 2 and 3 count; the cleared slot 4 does not.
    EXPECT_EQ("3 damaged", damaged.Line("3 damaged")) << damaged;

    const Outcome asJson = Tool({"check", "--json"});
    EXPECT_NE(0, asJson.status);
    const json report = asJson.Json();
    EXPECT_TRUE(report["parses"].get<bool>());
    EXPECT_EQ(3, report["damaged"]);
    // The array starts at slot 1, so index 3 is the cleared slot 4 and index 4 the unused slot 5.
    const char* states[] = {"damaged", "damaged", "damaged", "cleared", "never written"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(states[i], report["slots"][i]["state"]) << i;

    // The library agrees: none of the three damaged slots loads.
    const json list = Tool({"list", "--json"}).Json();
    // The loop also takes in slot 4, which is cleared and so not stored either.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(list["slots"][i]["stored"].get<bool>()) << i;

    // The last two once stopped the TOML parser itself (an assertion, an unreachable point).
    for (const char* text : {"NameOfSnap1 = \n", "[(x]\n", "caf\xC3\xA9 = 1\n"}) {
        // Each text replaces the whole file and has its error on the first line, which is why one
        // expected message fits all three.
        Write(SettingsFile(), text);
        const Outcome unparsed = Tool({"check"});
        // A file that can be read but not parsed gives 1, unlike the 2 given for a settings path
        // that cannot be opened.
        EXPECT_EQ(1, unparsed.status) << unparsed;
        EXPECT_NE(std::string::npos, unparsed.out.find("does not parse, line 1")) << unparsed;
    }
}

// Keys of other modules are counted in words that fit the count.
TEST_F(VokSnapTool, CheckCountsTheKeysOfOtherModules) {
    // No save has run in this test, so the directory has to be made before the file is written.
    fs::create_directories(settings_);
    const std::pair<const char*, const char*> cases[] = {
        {"Other = 1\n", "; 1 key of another module kept"},
        {"Other = 1\nMore = \"x\"\n", "; 2 keys of other modules kept"},
    };
    for (const auto& [file, said] : cases) {
        Write(SettingsFile(), file);
        const Outcome check = Tool({"check"});
        EXPECT_EQ(0, check.status) << check;
        // The whole line is compared, so extra or missing words fail too: the second case must end
        // in "parses; 2 keys of other modules kept".
        EXPECT_EQ(SettingsFile().u8string() + ": parses" + said, Lines(check.out).at(0)) << check;
    }
}

#ifndef _WIN32
// A settings file or directory that cannot be opened, a link that leads nowhere or round in a
// loop, is named as such by every command, check included, which exits 2 as list and save do.
TEST_F(VokSnapTool, ASettingsLinkThatLeadsNowhereIsNamedAndRefusedByEveryCommand) {
    struct Case {
        const char* what;
        std::function<void()> make;
        fs::path settings;
        const char* said;
    };
    // The lambdas below capture these paths by reference, so they have to be declared before the
    // table and outlive it.
    const fs::path dangling = work_ / "gone", looping = work_ / "loop";
    const Case cases[] = {
        {"a file link to nothing",
         [&] {
             fs::create_directories(settings_);
             fs::create_symlink(work_ / "nothing.toml", SettingsFile());
         },
         settings_, "symbolic link to a file that does not exist"},
        {"a file link in a loop",
         [&] {
             fs::create_directories(settings_);
             // The two links point at each other. The first can be made before its target exists,
             // because creating a link does not look at the target.
             fs::create_symlink(settings_ / "other.toml", SettingsFile());
             fs::create_symlink(SettingsFile(), settings_ / "other.toml");
         },
         settings_, "symbolic link in a loop of links"},
        {"a directory link to nothing",
         [&] { fs::create_directory_symlink(work_ / "nowhere", dangling); }, dangling,
         "gone is a symbolic link to a directory that does not exist"},
        {"a directory inside one", [&] {}, dangling / "sub", "gone/sub is in "},
        {"a directory link in a loop",
         [&] {
             fs::create_directory_symlink(work_ / "loop2", looping);
             fs::create_directory_symlink(looping, work_ / "loop2");
         },
         looping, "loop is a symbolic link in a loop of links"},
    };
    // The order of the cases matters: "a directory inside one" makes nothing itself and relies on
    // the dangling link left by the case before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"check"}, {"list"}, {"save", "1", "--name", "a"}}) {
            SCOPED_TRACE(args[0]);
            const Outcome run = ToolIn(c.settings, args);
            EXPECT_EQ(2, run.status) << run;
            ASSERT_EQ(1u, run.ErrLines().size()) << run;
            EXPECT_NE(std::string::npos, run.err.find(c.said)) << run;
            // The bare system error text must not stand in for the explanation of the link.
            EXPECT_EQ(std::string::npos, run.err.find("Not a directory")) << run;
        }
        std::error_code ignored;
        // Clears the file links so that the next case can create its own under the same name; the
        // directory links lie directly in work_ and stay.
        fs::remove_all(settings_, ignored);
    }
    // A save that followed a dangling link would have created its target, so both targets must
    // still be absent.
    EXPECT_FALSE(fs::exists(work_ / "nothing.toml"));
    EXPECT_FALSE(fs::exists(work_ / "nowhere"));
}
#endif

// Whatever a person writes into an entry, check calls the slot stored (restorable or not) exactly
// when the library loads it, and names the entry when it does not load or cannot be restored.
TEST_F(VokSnapTool, CheckAndTheLibraryAgreeOnEveryHandEditedValue) {
    // The value is raw TOML put after the key, so a string has to bring its own quotes.
    struct Case {
        const char* key;
        const char* value;
    };
    // No verdict is listed per value: the test compares what check says with what the library
    // does.
    const Case cases[] = {
        {"UserPositionInModel1_X", "3.4028235e+38"},   // the largest float
        {"UserPositionInModel1_X", "-3.4028235e+38"},  // and the most negative
        {"UserPositionInModel1_X", "3.5e+38"},         // beyond it
        {"UserPositionInModel1_Y", "1e-46"},           // below the smallest subnormal
        {"UserPositionInModel1_Z", "-0.0"},
        {"UserOrientationInModel1_H", "nan"},
        {"UserOrientationInModel1_P", "-inf"},
        {"ScaleFromVirtualToReal1", "2"},         // an integer where a float belongs
        {"ScaleFromVirtualToReal1", "16777217"},  // one that no float holds
        {"ScreenPositionInModel1_X", "\"0.5\""},  // text
        {"ScreenPositionInModel1_Y", "true"},
        {"ScreenPositionInModel1_Z", "[1.0]"},
        {"TypeOfFilter1", "2.0"},
        {"TypeOfFilter1", "-1"},
        {"TypeOfFilter1", "4294967296"},
        {"NameOfSnap1", "\"\""},
        {"NameOfSnap1", "\"a\\u0000b\""},
        {"NameOfSnap1", "7"},
        {"Comment1", "1979-05-27"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        // Saving again replaces the previous case's edit, so the slot has one altered entry at a
        // time.
        ASSERT_EQ(0, Tool({"save", "1", "--name", "edited"}).status);
        SetEntry(SettingsFile(), c.key, c.value);
        const Outcome check = Tool({"check", "--json"});
        const json slot = check.Json()["slots"][0];
        // The exit status of show stands for the library's verdict on whether the slot loads.
        const bool loads = Tool({"show", "1"}).status == 0;
        const bool restorable = slot["state"] == "stored";
        // Both stored states mean that the slot loads; with any other state, show must fail.
        EXPECT_EQ(loads, restorable || slot["state"] == "stored, cannot be restored") << check;
        EXPECT_EQ(loads, Tool({"list", "--json"}).Json()["slots"][0]["stored"].get<bool>());
        const bool faulty =
            slot["state"] == "damaged" || slot["state"] == "stored, cannot be restored";
        // A slot that loads but cannot be restored still makes check exit with 1, just as a
        // damaged one does.
        EXPECT_EQ(faulty ? 1 : 0, check.status) << check;
        if (faulty) {
            EXPECT_NE(std::string::npos, slot["problem"].get<std::string>().find(c.key)) << check;
        }
    }
}

}  // namespace
}  // namespace voktest
