// vok-snap draw and tour: the pictures and the road of a snap across two processes.
#include "VOKToolFixture.h"

namespace voktest {
namespace {

TEST_F(VokSnapTool, DrawWritesAnSvgPictureOfTheSnap) {
    ASSERT_EQ(0, Tool({"save", "5", "--name", "a <b> & c", "--head-hpr", "30,0,0"}).status);
    const std::string svg = Path("slot5.svg");
    const Outcome run = Tool({"draw", "5", "--svg", svg});
    ASSERT_EQ(0, run.status) << run;
    const std::optional<std::string> picture = Bytes(fs::u8path(svg));
    ASSERT_TRUE(picture);
    EXPECT_EQ(0u, picture->find("<?xml")) << *picture;
    EXPECT_NE(std::string::npos, picture->find("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_NE(std::string::npos, picture->find("a &lt;b&gt; &amp; c"));
    EXPECT_NE(std::string::npos, picture->find("plan, seen from above"));
    EXPECT_NE(std::string::npos, picture->find("side, seen from +x"));
    EXPECT_NE(std::string::npos, picture->rfind("</svg>"));
}

// XML carries no U+FFFE or U+FFFF: a name or comment that holds them, or the other
// noncharacters, is drawn with U+FFFD in their place.
TEST_F(VokSnapTool, DrawReplacesWhatXmlCannotCarry) {
    const std::string noncharacters[] = {"\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xEF\xB7\x90",
                                         "\xF4\x8F\xBF\xBF", "\xF0\x9F\xBF\xBE"};
    std::string name = "n";
    for (const std::string& c : noncharacters) name += c + "n";
    ASSERT_EQ(0, Tool({"save", "5", "--name", name, "--comment",
                       "c\xEF\xBF\xBE\xC2\x85"
                       "c"})
                     .status);
    const std::string svg = Path("slot5.svg");
    ASSERT_EQ(0, Tool({"draw", "5", "--svg", svg}).status);
    const std::string picture = Bytes(fs::u8path(svg)).value_or("");
    for (const std::string& c : noncharacters) EXPECT_EQ(std::string::npos, picture.find(c)) << c;
    EXPECT_EQ(std::string::npos, picture.find("\xC2\x85"));
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    EXPECT_NE(std::string::npos,
              picture.find("n" + r + "n" + r + "n" + r + "n" + r + "n" + r + "n"))
        << picture;
    EXPECT_NE(std::string::npos, picture.find("comment: c" + r)) << picture;
}

TEST_F(VokSnapTool, TheTourRunsASnapAcrossTwoProcessesAndDrawsIt) {
    const Outcome tour = Tool({"tour"});
    ASSERT_EQ(0, tour.status) << tour;
    EXPECT_NE(std::string::npos, tour.out.find("the two snaps are identical")) << tour;
    EXPECT_NE(std::string::npos, tour.out.find("found\n   snaps in slots 1, 2 and 3")) << tour;
    EXPECT_NE(std::string::npos, tour.out.find("In Odt mode the three restores gave the same"))
        << tour;
    const std::string header = tour.Line("            before");
    for (const char* filter : {"screen-in-model", "viewpoint", "point-of-interest"})
        EXPECT_NE(std::string::npos, header.find(filter)) << tour;
    for (const char* row : {"eye ", "view ", "up ", "focus ", "projection "})
        EXPECT_FALSE(tour.Line(row).empty()) << row << "\n" << tour;
    EXPECT_TRUE(fs::exists(settings_ / "vok-snap-tour.svg"));
    EXPECT_FALSE(fs::exists(settings_ / "vok-snap-tour-report.toml"));
    const json list = Tool({"list", "--json"}).Json();
    EXPECT_EQ("tour screen-in-model", list["slots"][0]["name"]);
    EXPECT_EQ("tour point-of-interest", list["slots"][2]["name"]);

    // A tour leaves the snaps it finds alone: with two slots free it refuses to run.
    for (const char* slot : {"4", "5", "6", "7", "8", "9"})
        ASSERT_EQ(0, Tool({"save", slot, "--name", "mine"}).status);
    const Outcome full = Tool({"tour"});
    EXPECT_EQ(2, full.status) << full;
    EXPECT_NE(std::string::npos, full.err.find("3 free slots")) << full;
}

// A picture that could not be written is known before the tour saves a snap: nothing is left.
TEST_F(VokSnapTool, TheTourRefusesAPicturePathItCannotWriteBeforeItSaves) {
    fs::create_directories(work_ / "folder");
    const Outcome tour = Tool({"tour", "--svg", Path("folder")});
    EXPECT_EQ(2, tour.status) << tour;
    ASSERT_EQ(1u, tour.ErrLines().size()) << tour;
    EXPECT_NE(std::string::npos, tour.err.find("cannot write")) << tour;
    EXPECT_TRUE(tour.out.empty()) << tour;
    EXPECT_FALSE(fs::exists(SettingsFile()));
}

}  // namespace
}  // namespace voktest
