// vok-snap save, list, show, restore, remove and last, one process per command.
#include "VOKToolFixture.h"

namespace voktest {
namespace {

// The viewer state the restore tests save from: the eye 2 before a screen centred at
// (0, 0, 1.5), an off-axis projection to that centre, and the tracked head beside the eye.
const std::vector<std::string> kSavedState{"--eye",       "0.4,-2,1.7", "--projection",
                                           "-0.4,2,-0.2", "--head",     "0.5,-2.5,1.6"};
const Vec kSavedEye{0.4, -2, 1.7}, kSavedHead{0.5, -2.5, 1.6}, kY{0, 1, 0}, kZ{0, 0, 1};
const Vec kSavedProjection = Unit({-0.4, 2, -0.2});
// Another place: the eye at (1, 1, 1) looking along +x, 3 from its screen, projection on axis.
const std::vector<std::string> kMovedState{"--eye", "1,1,1", "--view", "1,0,0", "--focus", "3"};

TEST_F(VokSnapTool, ASavedSnapIsListedAndShownByLaterInvocations) {
    const Outcome saved = Tool({"save", "3", "--name", "Front row", "--comment", "by the door",
                                "--filter", "viewpoint", "--eye", "0.4,-2,1.7", "--head",
                                "0.5,-2.5,1.6", "--head-hpr", "20,-5,0", "--scale", "1.25"});
    ASSERT_EQ(0, saved.status) << saved;

    const Outcome list = Tool({"list"});
    ASSERT_EQ(0, list.status) << list;
    EXPECT_NE(std::string::npos, list.Line("   3").find("viewpoint")) << list;
    EXPECT_NE(std::string::npos, list.Line("   3").find("Front row")) << list;
    EXPECT_NE(std::string::npos, list.Line("   3").find("by the door")) << list;
    EXPECT_NE(std::string::npos, list.Line("   1").find("(free)")) << list;
    EXPECT_EQ("last snap id: 0", list.Line("last snap id")) << list;

    const json slots = Tool({"list", "--json"}).Json();
    ASSERT_EQ(10u, slots["slots"].size());
    EXPECT_TRUE(slots["slots"][2]["stored"].get<bool>());
    EXPECT_EQ("Front row", slots["slots"][2]["name"]);
    EXPECT_EQ("viewpoint", slots["slots"][2]["filter"]);
    for (int i : {0, 1, 3, 9}) EXPECT_FALSE(slots["slots"][i]["stored"].get<bool>()) << i;

    const Outcome show = Tool({"show", "3"});
    ASSERT_EQ(0, show.status) << show;
    EXPECT_NE(std::string::npos, show.out.find("\"Front row\"")) << show;
    EXPECT_NE(std::string::npos, show.Line("  head position").find("0.500  -2.500   1.600"))
        << show;
    EXPECT_NE(std::string::npos, show.Line("  head h/p/r").find("20.00   -5.00    0.00")) << show;

    const json snap = Tool({"show", "3", "--json"}).Json();
    EXPECT_EQ(3, snap["slot"]);
    EXPECT_EQ("by the door", snap["comment"]);
    EXPECT_EQ("viewpoint", snap["filter"]);
    EXPECT_TRUE(SameFloats(snap["head"]["position"], 0.5f, -2.5f, 1.6f));
    EXPECT_TRUE(Near(snap["head"]["heading_pitch_roll_degrees"], {20, -5, 0}, 1e-3));
    const double degree = 3.14159265358979323846 / 180, h = 20 * degree, p = -5 * degree;
    EXPECT_TRUE(Near(snap["head"]["look"],
                     {-std::sin(h) * std::cos(p), std::cos(h) * std::cos(p), std::sin(p)}));
    // Not tracked off axis: the screen centre lies straight ahead of the eye at focus 2.
    EXPECT_TRUE(SameFloats(snap["screen"]["position"], 0.4f, 0.0f, 1.7f));
    EXPECT_TRUE(Near(snap["screen"]["view"], kY));
    EXPECT_TRUE(Near(snap["screen"]["up"], kZ));
    EXPECT_EQ(1.25f, snap["scale"].get<float>());
}

TEST_F(VokSnapTool, RestoreUnderEachFilterPrintsTheExpectedViewpoint) {
    std::vector<std::string> save{"save", "1", "--name", "desk", "--filter", "screen-in-model"};
    save.insert(save.end(), kSavedState.begin(), kSavedState.end());
    ASSERT_EQ(0, Tool(save).status);

    struct Case {
        const char* what;
        std::vector<std::string> present;
        const char* filter;  // empty: the one saved
        Vec eye, view, up;
        double focus;
        Vec projection;
    };
    std::vector<std::string> halfScale = kMovedState;
    halfScale.insert(halfScale.end(), {"--scale", "0.5"});
    const Case cases[] = {
        // In the state it was captured in, every filter gives view, up, focus and projection
        // back; the screen in model also the eye, the other two put the eye at the head.
        {"saved filter, same state", kSavedState, "", kSavedEye, kY, kZ, 2, kSavedProjection},
        {"viewpoint, same state", kSavedState, "viewpoint", kSavedHead, kY, kZ, 2,
         kSavedProjection},
        {"point of interest, same state", kSavedState, "point-of-interest", kSavedHead, kY, kZ, 2,
         kSavedProjection},
        // Moved on: the screen comes back to (0, 0, 1.5) with the eye 3 before it; the
        // viewpoint filter puts the eye at the head and looks along the screen's normal.
        {"screen in model, moved", kMovedState, "screen-in-model", {0, -3, 1.5}, kY, kZ, 3, kY},
        {"viewpoint, moved", kMovedState, "viewpoint", kSavedHead, kY, kZ, 3, kY},
        // A present scale half the snap's doubles the focus distance.
        {"screen in model, half the scale",
         halfScale,
         "screen-in-model",
         {0, -6, 1.5},
         kY,
         kZ,
         6,
         kY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"restore", "1", "--json"};
        if (*c.filter) args.insert(args.end(), {"--filter", c.filter});
        args.insert(args.end(), c.present.begin(), c.present.end());
        const Outcome run = Tool(args);
        ASSERT_EQ(0, run.status) << run;
        const json out = run.Json();
        EXPECT_EQ(*c.filter ? c.filter : "screen-in-model", out["filter"]);
        const json& v = out["viewpoint"];
        EXPECT_TRUE(Near(v["eye"], c.eye));
        EXPECT_TRUE(Near(v["view"], c.view));
        EXPECT_TRUE(Near(v["up"], c.up));
        EXPECT_NEAR(c.focus, v["focus"].get<double>(), 1e-4);
        EXPECT_TRUE(Near(v["projection"], c.projection));
    }

    // The text form prints the same viewpoint.
    std::vector<std::string> text{"restore", "1", "--filter", "screen-in-model"};
    text.insert(text.end(), kMovedState.begin(), kMovedState.end());
    const Outcome run = Tool(text);
    ASSERT_EQ(0, run.status) << run;
    EXPECT_NE(std::string::npos, run.Line("  eye").find("0.000  -3.000   1.500")) << run;
    EXPECT_NE(std::string::npos, run.Line("  focus").find("3.000")) << run;
}

TEST_F(VokSnapTool, RemoveFreesTheSlotAndTheLastSnapIdIsKept) {
    ASSERT_EQ(0, Tool({"save", "2", "--name", "doomed"}).status);
    const Outcome removed = Tool({"remove", "2"});
    ASSERT_EQ(0, removed.status) << removed;
    EXPECT_FALSE(Tool({"list", "--json"}).Json()["slots"][1]["stored"].get<bool>());
    const Outcome show = Tool({"show", "2"});
    EXPECT_EQ(1, show.status) << show;
    EXPECT_NE(std::string::npos, show.err.find("E_FAIL")) << show;
    // Removing a slot that holds nothing clears it all the same.
    EXPECT_EQ(0, Tool({"remove", "5"}).status);

    EXPECT_EQ("0", Lines(Tool({"last"}).out).at(0));
    ASSERT_EQ(0, Tool({"last", "7"}).status);
    EXPECT_EQ("7", Lines(Tool({"last"}).out).at(0));
    EXPECT_EQ(7, Tool({"last", "--json"}).Json()["last_snap_id"]);
    EXPECT_EQ("last snap id: 7", Tool({"list"}).Line("last snap id"));
}

TEST_F(VokSnapTool, ALibraryFailureExitsOneWithTheStatusInWords) {
    ASSERT_EQ(0, Tool({"save", "2", "--name", "kept"}).status);
    const std::optional<std::string> before = Bytes(SettingsFile());
    const std::vector<std::vector<std::string>> failures{
        // Not head-tracked and not in Odt mode: restore has no head to work from.
        {"restore", "2", "--untracked"},
        {"show", "5"},
        // A projection in the screen plane: capture cannot find the screen centre.
        {"save", "1", "--name", "flat", "--projection", "1,0,0"},
    };
    for (const auto& args : failures) {
        SCOPED_TRACE(args[0]);
        const Outcome run = Tool(args);
        EXPECT_EQ(1, run.status) << run;
        EXPECT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos, run.err.find("E_FAIL")) << run;
        EXPECT_EQ(before, Bytes(SettingsFile()));
    }
    // In Odt mode the same untracked viewer restores from the head given to the services.
    EXPECT_EQ(0, Tool({"restore", "2", "--untracked", "--odt"}).status);
}

TEST_F(VokSnapTool, EveryCommandHasHelpWithAnExample) {
    for (const char* command : {"tour", "list", "show", "save", "restore", "remove", "last",
                                "export", "import", "draw", "check"}) {
        SCOPED_TRACE(command);
        const Outcome help = Bare({command, "--help"});
        EXPECT_EQ(0, help.status) << help;
        EXPECT_NE(std::string::npos, help.out.find("Example")) << help;
        EXPECT_NE(std::string::npos, help.out.find("--settings-dir")) << help;
    }
    const Outcome top = Bare({"--help"});
    EXPECT_EQ(0, top.status);
    EXPECT_NE(std::string::npos, top.out.find("vok-snap tour"));
}

}  // namespace
}  // namespace voktest
