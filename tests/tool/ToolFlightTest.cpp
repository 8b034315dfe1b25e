// vok-snap restore N --fly FRAMES: the flight from the viewer state given to the restore's
// viewpoint, frame by frame, as text and as JSON.
#include "VOKToolFixture.h"

namespace voktest {
namespace {

// A snap saved at the eye (0.4, -2, 1.7) looking along +y, with its head beside the eye; the
// present viewer stands at (1, 1, 1) looking along +x, 3 from its screen.
const std::vector<std::string> kSavedState{"--eye", "0.4,-2,1.7", "--head", "0.5,-2.5,1.6"};
const std::vector<std::string> kPresent{"--eye", "1,1,1", "--view", "1,0,0", "--focus", "3"};

double Length(const json& v) {
    const Vec a = VecOf(v);
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

TEST_F(VokSnapTool, AFlightStartsAtTheViewerGivenAndEndsExactlyAtTheRestore) {
    ASSERT_EQ(0, Tool([] {
                     std::vector<std::string> a{"save", "1", "--name", "desk"};
                     a.insert(a.end(), kSavedState.begin(), kSavedState.end());
                     return a;
                 }())
                     .status);
    for (const char* filter : {"screen-in-model", "viewpoint", "point-of-interest"}) {
        SCOPED_TRACE(filter);
        std::vector<std::string> args{"restore", "1", "--fly", "5", "--json", "--filter", filter};
        args.insert(args.end(), kPresent.begin(), kPresent.end());
        const Outcome run = Tool(args);
        ASSERT_EQ(0, run.status) << run;
        const json out = run.Json();
        const json& flight = out["flight"];
        const json& frames = flight["frames"];
        ASSERT_EQ(5u, frames.size()) << run;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_DOUBLE_EQ(double(i) / 4, frames[i]["t"].get<double>());
            EXPECT_NEAR(frames[i]["time"].get<double>(),
                        frames[i]["t"].get<double>() * flight["duration"].get<double>(), 1e-5);
            EXPECT_NEAR(1, Length(frames[i]["viewpoint"]["view"]), 1e-6);
            EXPECT_NEAR(1, Length(frames[i]["viewpoint"]["up"]), 1e-6);
        }
        EXPECT_TRUE(SameFloats(frames[0]["viewpoint"]["eye"], 1, 1, 1));
        EXPECT_TRUE(SameFloats(frames[0]["viewpoint"]["view"], 1, 0, 0));
        EXPECT_EQ(3.0, frames[0]["viewpoint"]["focus"].get<double>());
        // The last frame is the restored viewpoint itself, the same floats.
        EXPECT_EQ(out["viewpoint"], frames[4]["viewpoint"]) << run;
        EXPECT_GT(flight["duration"].get<double>(), 0);
        EXPECT_GT(flight["distance_in_real"].get<double>(), 0);
        // The screen and the viewpoint come back looking along +y, from +x; the point of
        // interest keeps the view as it stands to the head.
        if (std::string(filter) != "point-of-interest") {
            EXPECT_NEAR(90, flight["turn"].get<double>(), 1e-3) << "from +x to +y";
        }
    }

    std::vector<std::string> text{"restore", "1", "--fly", "3"};
    text.insert(text.end(), kPresent.begin(), kPresent.end());
    const Outcome run = Tool(text);
    ASSERT_EQ(0, run.status) << run;
    EXPECT_NE(std::string::npos, run.Line("flight of ").find("degrees")) << run;
    EXPECT_NE(std::string::npos, run.Line("  0.000   0.000").find("1.000   1.000   1.000")) << run;
    EXPECT_NE(std::string::npos, run.Line("  1.000").find("0.400  -3.000   1.700")) << run;
}

TEST_F(VokSnapTool, RestoringWhereTheSnapWasTakenIsAnEmptyFlight) {
    // Untracked, the head at the eye: the viewpoint filter gives every value back as it was.
    const std::vector<std::string> here{"--eye", "1,2,3", "--untracked", "--odt"};
    std::vector<std::string> save{"save", "4", "--name", "here", "--filter", "viewpoint"};
    save.insert(save.end(), here.begin(), here.end());
    ASSERT_EQ(0, Tool(save).status);
    std::vector<std::string> args{"restore", "4", "--fly", "4", "--json"};
    args.insert(args.end(), here.begin(), here.end());
    const Outcome run = Tool(args);
    ASSERT_EQ(0, run.status) << run;
    const json flight = run.Json()["flight"];
    EXPECT_EQ(0.0, flight["duration"].get<double>());
    for (const json& frame : flight["frames"])
        EXPECT_EQ(flight["frames"][0]["viewpoint"], frame["viewpoint"]);
}

TEST_F(VokSnapTool, AFrameCountOutsideTwoToTenThousandIsBadInput) {
    ASSERT_EQ(0, Tool({"save", "1", "--name", "desk"}).status);
    const std::optional<std::string> before = Bytes(SettingsFile());
    for (const char* frames : {"1", "0", "-3", "10001", "2.5", "many", ""}) {
        SCOPED_TRACE(frames);
        const Outcome run = Tool({"restore", "1", "--fly", frames});
        EXPECT_EQ(2, run.status) << run;
        ASSERT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos, run.err.find("--fly")) << run;
        EXPECT_TRUE(run.out.empty()) << run;
    }
    EXPECT_EQ(before, Bytes(SettingsFile()));
}

TEST_F(VokSnapTool, AViewerStateNoFlightCanStartAtFailsTheFlight) {
    ASSERT_EQ(0, Tool({"save", "1", "--name", "desk"}).status);
    // The viewpoint restore takes any projection; a flight cannot start from one that lies in
    // the screen plane.
    const std::vector<std::string> inPlane{"restore",      "1",     "--filter", "viewpoint",
                                           "--projection", "1,0,0", "--fly",    "3"};
    const Outcome run = Tool(inPlane);
    EXPECT_EQ(1, run.status) << run;
    ASSERT_EQ(1u, run.ErrLines().size()) << run;
    EXPECT_NE(std::string::npos, run.err.find("cannot be flown")) << run;
    EXPECT_NE(std::string::npos, run.err.find("E_FAIL")) << run;
    // Without --fly the same restore succeeds.
    EXPECT_EQ(0, Tool(std::vector<std::string>(inPlane.begin(), inPlane.end() - 2)).status);
}

}  // namespace
}  // namespace voktest
