// End-to-end tests of vok-snap: each runs the built tool as a user would, one process per
// command, in a fresh temporary settings directory, and reads what it prints and writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "VOKChildProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The directory of this test program.
fs::path ProgramDirectory() {
#if defined(_WIN32)
    // 32768 wide characters is about the longest path Windows can hold, so the name is not cut
    // short. GetModuleFileNameW returns the count it copied without the closing null, and resizing
    // to that count trims the padding.
    std::wstring buffer(32768, L'\0');
    buffer.resize(GetModuleFileNameW(nullptr, &buffer[0], DWORD(buffer.size())));
    return fs::path(buffer).parent_path();
#else
    // The kernel's link names the running binary itself, so the answer does not depend on the
    // working directory or on how the test was started.
    return fs::read_symlink("/proc/self/exe").parent_path();
#endif
}

// VOK_SNAP_EXE is taken as UTF-8, whatever the system's narrow encoding. The fallback keeps the
// last component alone and is not checked again, so a tool that is in neither place shows up when
// Bare tries to run it.
fs::path ToolPath() {
    fs::path tool = fs::u8path(VOK_SNAP_EXE);
    // Under Wine the build tree's Unix path need not name a Windows file: the tool is built
    // into the same directory as this test.
    if (!fs::exists(tool)) tool = ProgramDirectory() / tool.filename();
    return tool;
}

// Splits at '\n' and drops one '\r' before it. A final line end adds no empty line: "a\nb\n" gives
// two lines, "a\n\n" gives "a" and "", and empty text gives none. Tests that count one line of
// stderr rely on this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The file's bytes; nothing when it cannot be opened.
std::optional<std::string> Bytes(const fs::path& file) {
    // Binary mode keeps line ends as they are on disk, so that comparing the result from before a
    // command with the one after it finds a change of a single byte.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    // An empty file still gives an empty string, not nothing: inserting no characters sets the
    // failbit of the string stream, but str() can be read all the same.
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces the whole file; the folder must exist already. The stream is closed before it is
// tested, so that an error in flushing the last bytes is seen too. A failed ASSERT leaves this
// function alone: the calling test is marked as failed but runs on.
void Write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    ASSERT_TRUE(out) << "cannot write " << file.u8string();
}

// A new, empty directory of this test's own under the system's temporary directory.
fs::path NewScratchDirectory() {
    // The counter sets apart two calls in this process that read the same clock value; the clock
    // value sets apart one run of the program from the next.
    static int counter = 0;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path dir = fs::temp_directory_path() /
                   ("vok-snap-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(dir);
    return dir;
}

// What one run of the tool left behind. The status stays -1 until a run fills it in, and the two
// texts hold no '\r'. Json() throws when stdout is not valid JSON, which fails the test that
// asked.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    json Json() const { return json::parse(out); }
    std::vector<std::string> ErrLines() const { return Lines(err); }
    // The stdout line that starts with prefix; empty when there is none.
    std::string Line(const std::string& prefix) const {
        // The first match wins, and blanks in the prefix count. This is how a test tells slot 1
        // from slot 10 in the output of check: "slot  1", with two blanks, does not match "slot
        // 10".
        for (const std::string& line : Lines(out))
            if (line.rfind(prefix, 0) == 0) return line;
        return {};
    }
};

// Lets an assertion end in "<< run", so that a failure shows the exit status and both output
// streams of the command at fault.
std::ostream& operator<<(std::ostream& os, const Outcome& run) {
    return os << "exit " << run.status << "\n--- stdout\n" << run.out << "--- stderr\n" << run.err;
}

struct Vec {
    double x, y, z;
};

// Takes the first three elements of an array. A missing element or one that is not a number
// throws, so output of the wrong shape fails the test instead of passing as zeros.
Vec VecOf(const json& j) {
    return {j.at(0).get<double>(), j.at(1).get<double>(), j.at(2).get<double>()};
}

::testing::AssertionResult Near(const json& actual, const Vec& expected, double tolerance = 1e-4) {
    // The tolerance holds for the largest difference on any one axis, not for the distance between
    // the points. With the default 1e-4, 0.40004 passes for 0.4 and 0.4002 does not. Angles in
    // degrees are compared with a wider 1e-3.
    const Vec a = VecOf(actual);
    const double d = std::fmax(std::fabs(a.x - expected.x),
                               std::fmax(std::fabs(a.y - expected.y), std::fabs(a.z - expected.z)));
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.dump() << " vs (" << expected.x << ", "
                                         << expected.y << ", " << expected.z << ")";
}

// Exactly the floats given, as the tool prints the shortest text of each.
::testing::AssertionResult SameFloats(const json& actual, float x, float y, float z) {
    // The JSON numbers arrive as doubles, and the double 1.6 is not equal to the float 1.6f.
    // Narrowing first makes the comparison exact, since the shortest text of a float reads back as
    // that same float.
    const Vec a = VecOf(actual);
    if (float(a.x) == x && float(a.y) == y && float(a.z) == z) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.dump() << " vs " << x << ", " << y << ", " << z;
}

// The vector must not be zero, as its length is the divisor.
Vec Unit(Vec v) {
    const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / n, v.y / n, v.z / n};
}

// Gives each test a scratch directory of its own, so tests share no snaps and can run in any
// order. The settings directory below it is named but not created: the first save has to make it,
// and a test that writes the settings file by hand must create it beforehand.
class VokSnapTool : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = NewScratchDirectory();
        settings_ = work_ / "settings";
    }
    void TearDown() override {
        // The overload that takes an error code does not throw, so a file that cannot be deleted
        // does not fail a test that has passed.
        std::error_code ignored;
        fs::remove_all(work_, ignored);
    }

    // vok-snap args... --settings-dir <settings>
    Outcome ToolIn(const fs::path& settings, std::vector<std::string> args) {
        // The arguments come in by value, so the caller's list stays as it was. Appending the
        // directory here keeps the runs away from the settings of whoever runs the tests; a second
        // directory, as in the import test, stands for another installation.
        args.push_back("--settings-dir");
        args.push_back(settings.u8string());
        return Bare(args);
    }
    Outcome Tool(const std::vector<std::string>& args) { return ToolIn(settings_, args); }
    // vok-snap args..., nothing added.
    Outcome Bare(std::vector<std::string> args) {
        // Every run uses the same two files, so their text is read into the Outcome before this
        // returns, and two runs of one test must not overlap.
        const fs::path out = work_ / "stdout.txt", err = work_ / "stderr.txt";
        Outcome run;
        std::string why;
        run.status = ChildProcess::Run(
            ToolPath(), args,
            {{}, ChildProcess::Stream::ToFile(out), ChildProcess::Stream::ToFile(err)}, why);
        // A negative status means there is no exit status to test, and why holds the reason.
        // EXPECT is used because gtest's ASSERT macros need a function that returns void; the
        // Outcome still goes back to the caller.
        EXPECT_GE(run.status, 0) << why;
        // Windows writes text with CR LF line ends; the tests read lines.
        auto text = [](const fs::path& file) {
            std::string t = Bytes(file).value_or("");
            t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
            return t;
        };
        run.out = text(out);
        run.err = text(err);
        return run;
    }
    // Names the file of the default settings directory. Runs given another directory through
    // ToolIn do not touch it.
    fs::path SettingsFile() const { return settings_ / "ImmersiveSnap.toml"; }
    // Names a file beside the settings directory, not in it, so exports, imports and pictures stay
    // apart from the settings file. The text is UTF-8, ready to be an argument; turn it back into
    // a path with fs::u8path.
    std::string Path(const std::string& name) const { return (work_ / name).u8string(); }

    fs::path work_, settings_;
};

// The viewer state the restore tests save from: the eye 2 before a screen centred at
// (0, 0, 1.5), an off-axis projection to that centre, and the tracked head beside the eye.
const std::vector<std::string> kSavedState{"--eye",       "0.4,-2,1.7", "--projection",
                                           "-0.4,2,-0.2", "--head",     "0.5,-2.5,1.6"};
const Vec kSavedEye{0.4, -2, 1.7}, kSavedHead{0.5, -2.5, 1.6}, kY{0, 1, 0}, kZ{0, 0, 1};
// The projection runs from the eye to the screen's centre: (0, 0, 1.5) - (0.4, -2, 1.7) = (-0.4,
// 2, -0.2). The tool's answer is compared with the unit vector, about (-0.195, 0.976, -0.098), as
// the length is sqrt(4.2), about 2.049.
const Vec kSavedProjection = Unit({-0.4, 2, -0.2});
// Another place: the eye at (1, 1, 1) looking along +x, 3 from its screen, projection on axis.
const std::vector<std::string> kMovedState{"--eye", "1,1,1", "--view", "1,0,0", "--focus", "3"};

TEST_F(VokSnapTool, ASavedSnapIsListedAndShownByLaterInvocations) {
    // The commands that follow are processes of their own, so what they print of this snap has
    // been through the settings directory.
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
    // Saving to slot 3 does not set the last snap id; it stays 0 until the command last is given a
    // number.
    EXPECT_EQ("last snap id: 0", list.Line("last snap id")) << list;

    const json slots = Tool({"list", "--json"}).Json();
    // The list has an entry for every slot, free ones included, and index i is slot i + 1: the
    // snap saved to slot 3 is at index 2.
    ASSERT_EQ(10u, slots["slots"].size());
    EXPECT_TRUE(slots["slots"][2]["stored"].get<bool>());
    EXPECT_EQ("Front row", slots["slots"][2]["name"]);
    EXPECT_EQ("viewpoint", slots["slots"][2]["filter"]);
    // Both neighbours of slot 3 and the two ends of the range, slots 1 and 10, must still be free.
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
    // Angles are in degrees in the options and the output, but the functions of the maths library
    // take radians.
    const double degree = 3.14159265358979323846 / 180, h = 20 * degree, p = -5 * degree;
    // Heading 0 looks along +y and a positive heading turns left towards -x, while a negative
    // pitch looks down. For heading 20 and pitch -5 this gives about (-0.3407, 0.9361, -0.0872).
    EXPECT_TRUE(Near(snap["head"]["look"],
                     {-std::sin(h) * std::cos(p), std::cos(h) * std::cos(p), std::sin(p)}));
    // Not tracked off axis: the screen centre lies straight ahead of the eye at focus 2.
    EXPECT_TRUE(SameFloats(snap["screen"]["position"], 0.4f, 0.0f, 1.7f));
    EXPECT_TRUE(Near(snap["screen"]["view"], kY));
    EXPECT_TRUE(Near(snap["screen"]["up"], kZ));
    // 1.25 has an exact binary form, so plain equality is enough here.
    EXPECT_EQ(1.25f, snap["scale"].get<float>());
}

TEST_F(VokSnapTool, RestoreUnderEachFilterPrintsTheExpectedViewpoint) {
    // The snap is saved with a filter that the first case below does not name, so that case shows
    // that restore falls back on the stored one.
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
    // The moved state sets no scale, so 0.5 is the only one given. The snap's scale of 1 over 0.5
    // is 2: the focus goes from 3 to 6, and the eye backs off along -y from (0, -3, 1.5) to (0,
    // -6, 1.5).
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
        // An empty filter leaves the option out altogether, as an empty value would be another
        // input. The filter the tool reports is then checked against the one used for the save.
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

// A slot number in range that holds no snap is not bad input: show exits with 1 and the library's
// status, where a slot such as 0 or 11 exits with 2.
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

TEST_F(VokSnapTool, ExportThenImportIntoAnEmptyDirectoryGivesTheSameList) {
    // The snaps are chosen to strain the file format: quotes, a letter outside ASCII and a line
    // break in the texts, then an exponent, large negative angles and the highest slot. The
    // removed slot 6 must not come back on import.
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
    // Four slots were written, but slot 6 was cleared again, so three snaps are counted.
    EXPECT_NE(std::string::npos, exported.out.find("exported 3 snaps")) << exported;

    const fs::path other = work_ / "other";
    const Outcome imported = ToolIn(other, {"import", file});
    ASSERT_EQ(0, imported.status) << imported;

    // The list ends with the last snap id, so equal text also means that the 4 set above travelled
    // in the exported file.
    EXPECT_EQ(Tool({"list"}).out, ToolIn(other, {"list"}).out);
    EXPECT_EQ(Tool({"list", "--json"}).Json(), ToolIn(other, {"list", "--json"}).Json());
    for (const char* slot : {"1", "4", "10"}) {
        SCOPED_TRACE(slot);
        const json a = Tool({"show", slot, "--json"}).Json();
        const json b = ToolIn(other, {"show", slot, "--json"}).Json();
        // Texts, filter and scale must survive without change, and so must the positions below.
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
    // Taken after a good save, so that the comparison after each refused import shows both that
    // the kept snap is intact and that nothing was added.
    const std::optional<std::string> before = Bytes(SettingsFile());
    ASSERT_TRUE(before);

    const std::string good =
        "[[snap]]\nslot = 1\nname = \"fine\"\ncomment = \"\"\nfilter = \"viewpoint\"\n"
        "user_position = [0.0, -2.0, 1.7]\nuser_heading_pitch_roll = [0.0, 0.0, 0.0]\n"
        "screen_position = [0.0, 0.0, 1.5]\nscreen_heading_pitch_roll = [0.0, 0.0, 0.0]\n"
        "scale = 1.0\n";
    auto with = [&](const std::string& from, const std::string& to) {
        // Works on a copy, so the cases do not affect each other, and changes the first match
        // only. The text to replace must occur in good: otherwise find gives npos and replace
        // throws.
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* what;
        std::string file;
        const char* said;
    };
    // Apart from the first, the cases are built from the good text with one thing wrong, so the
    // expected words can be traced to that one change. Keep good itself importable, or the cases
    // would fail for another reason.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = Path("import.toml");
        Write(fs::u8path(file), c.file);
        const Outcome run = Tool({"import", file});
        EXPECT_EQ(2, run.status) << run;
        // ASSERT stops the test here, since a search for the message means little when the tool
        // printed several lines or none.
        ASSERT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos, run.err.find(c.said)) << run;
        EXPECT_EQ(before, Bytes(SettingsFile()));
    }
    const Outcome missing = Tool({"import", Path("no-such-file.toml")});
    EXPECT_EQ(2, missing.status) << missing;
    EXPECT_NE(std::string::npos, missing.err.find("cannot read")) << missing;
}

TEST_F(VokSnapTool, BadInputExitsTwoWithOneLineAndLeavesTheSettingsFileAsItWas) {
    ASSERT_EQ(0, Tool({"save", "2", "--name", "kept"}).status);
    const std::optional<std::string> before = Bytes(SettingsFile());
    ASSERT_TRUE(before);
    // Named by a draw command that must be refused; after the loop the file must not exist.
    const std::string svg = Path("never.svg");

    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    // Slot 2 holds a snap, so the restore cases fail for their option and not for an empty slot.
    // The case "--up 0,2,0" gives no view: the default view is +y, (0, 1, 0), and an up vector
    // along it leaves the viewer's roll undefined.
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
    // Run without the settings directory, so that the unknown command is the one thing the tool
    // can object to.
    const Outcome unknown = Bare({"sideways"});
    EXPECT_EQ(2, unknown.status) << unknown;
    EXPECT_NE(std::string::npos, unknown.err.find("unknown command 'sideways'")) << unknown;
}

TEST_F(VokSnapTool, ASettingsFileThatDoesNotParseIsBadInputAndStaysAsItWas) {
    // No save has run yet, so the directory must be made here: Write does not create folders.
    fs::create_directories(settings_);
    // The string is not closed before its line ends, which TOML does not allow. The second line is
    // sound, but the file as a whole must still be refused.
    const std::string broken = "NameOfSnap1 = \"no end\nTypeOfFilter1 = 0\n";
    Write(SettingsFile(), broken);
    // The commands that need the stored snaps, those that only read as well as those that write.
    // The writing ones must not replace a file they cannot read, or the snaps in it would be lost
    // to a typing error. The command check is tested apart, as it reports such a file on stdout
    // and exits with 1.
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

TEST_F(VokSnapTool, ALibraryFailureExitsOneWithTheStatusInWords) {
    ASSERT_EQ(0, Tool({"save", "2", "--name", "kept"}).status);
    const std::optional<std::string> before = Bytes(SettingsFile());
    // These arguments are well formed, so they get past the checks that exit with 2, and the
    // library turns them down. In the last case the projection (1, 0, 0) is at right angles to the
    // default view +y, so a line along it never meets the plane of the screen.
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

TEST_F(VokSnapTool, DrawWritesAnSvgPictureOfTheSnap) {
    // The name holds characters that XML reserves. Written as they are, they would be taken for
    // markup and the picture would not parse, so the escaped form is looked for below.
    ASSERT_EQ(0, Tool({"save", "5", "--name", "a <b> & c", "--head-hpr", "30,0,0"}).status);
    const std::string svg = Path("slot5.svg");
    const Outcome run = Tool({"draw", "5", "--svg", svg});
    ASSERT_EQ(0, run.status) << run;
    const std::optional<std::string> picture = Bytes(fs::u8path(svg));
    ASSERT_TRUE(picture);
    // Position 0, not merely found: an XML declaration is valid only at the very start of the
    // file.
    EXPECT_EQ(0u, picture->find("<?xml")) << *picture;
    EXPECT_NE(std::string::npos, picture->find("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_NE(std::string::npos, picture->find("a &lt;b&gt; &amp; c"));
    EXPECT_NE(std::string::npos, picture->find("plan, seen from above"));
    EXPECT_NE(std::string::npos, picture->find("side, seen from +x"));
    EXPECT_NE(std::string::npos, picture->rfind("</svg>"));
}

// Rewrites the settings file line by line: the line of key is given to edit, which returns
// the new line or nothing to drop it.
template <typename Edit>
void EditEntry(const fs::path& file, const std::string& key, Edit edit) {
    // The key may be indented or in quotes. It must be followed by the equals sign, so "Comment1"
    // does not match the line of "Comment10". The key goes into the pattern unescaped, so pass
    // plain names without characters that are special to a regex.
    const std::regex entry("^\\s*\"?" + key + "\"?\\s*=.*$");
    std::string text;
    bool found = false;
    for (const std::string& line : Lines(Bytes(file).value_or(""))) {
        if (std::regex_match(line, entry)) {
            found = true;
            // Stored as an optional so that an edit that only drops its line can return plain
            // nullopt. Lines of other keys are copied over, with their line ends written as "\n".
            const std::optional<std::string> replaced = edit(line);
            if (replaced) text += *replaced + "\n";
        } else {
            text += line + "\n";
        }
    }
    // Tested before the file is written: if the tool names its keys differently, the test fails
    // here with the key's name, and the file stays as it was.
    ASSERT_TRUE(found) << key << " not in the settings file";
    Write(file, text);
}

TEST_F(VokSnapTool, CheckNamesEachDamagedSlotOfAFileEditedByHand) {
    // Sets up the three sound states that check tells apart: slots 1 to 3 stored, slot 4 saved and
    // then cleared, slots 5 to 10 never written.
    for (const char* slot : {"1", "2", "3", "4"})
        ASSERT_EQ(0, Tool({"save", slot, "--name", std::string("snap ") + slot}).status);
    ASSERT_EQ(0, Tool({"remove", "4"}).status);
    ASSERT_EQ(0, Tool({"last", "2"}).status);

    const Outcome clean = Tool({"check"});
    EXPECT_EQ(0, clean.status) << clean;
    EXPECT_NE(std::string::npos, clean.Line("slot  1").find("stored")) << clean;
    EXPECT_NE(std::string::npos, clean.Line("slot  4").find("cleared")) << clean;
    EXPECT_NE(std::string::npos, clean.Line("slot  5").find("never written")) << clean;
    EXPECT_EQ("LastSnapId  2", clean.Line("LastSnapId")) << clean;

    // The edits make one kind of damage per slot: an entry missing in slot 2, a value out of range
    // in slot 3 and a value of the wrong type in slot 1. Each must be reported on its own slot's
    // line with the name of the entry.
    EditEntry(SettingsFile(), "Comment2", [](const std::string&) { return std::nullopt; });
    EditEntry(SettingsFile(), "TypeOfFilter3",
              [](const std::string&) { return std::optional<std::string>("TypeOfFilter3 = 7"); });
    EditEntry(SettingsFile(), "ScaleFromVirtualToReal1", [](const std::string&) {
        return std::optional<std::string>("ScaleFromVirtualToReal1 = \"big\"");
    });
    const Outcome damaged = Tool({"check"});
    EXPECT_NE(0, damaged.status) << damaged;
    EXPECT_NE(std::string::npos, damaged.Line(SettingsFile().u8string()).find("parses")) << damaged;
    const std::string one = damaged.Line("slot  1"), two = damaged.Line("slot  2"),
                      three = damaged.Line("slot  3");
    EXPECT_NE(std::string::npos, one.find("damaged")) << damaged;
    EXPECT_NE(std::string::npos, one.find("ScaleFromVirtualToReal1 is a string")) << damaged;
    EXPECT_NE(std::string::npos, two.find("damaged")) << damaged;
    EXPECT_NE(std::string::npos, two.find("missing Comment2")) << damaged;
    EXPECT_NE(std::string::npos, three.find("damaged")) << damaged;
    EXPECT_NE(std::string::npos, three.find("TypeOfFilter3 is 7, outside 0..2")) << damaged;
    EXPECT_NE(std::string::npos, damaged.Line("slot  4").find("cleared")) << damaged;
    EXPECT_NE(std::string::npos, damaged.Line("slot 10").find("never written")) << damaged;
    // Line finds a line by its start, and the equality then shows that nothing follows. The
    // cleared slot and the never written ones are not counted as damaged.
    EXPECT_EQ("3 damaged", damaged.Line("3 damaged")) << damaged;

    const Outcome asJson = Tool({"check", "--json"});
    EXPECT_NE(0, asJson.status);
    const json report = asJson.Json();
    EXPECT_TRUE(report["parses"].get<bool>());
    EXPECT_EQ(3, report["damaged"]);
    // In slot order from slot 1: the three edited slots, the removed one, and the first that was
    // never used.
    const char* states[] = {"damaged", "damaged", "damaged", "cleared", "never written"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(states[i], report["slots"][i]["state"]) << i;

    // The library agrees: none of the three damaged slots loads.
    const json list = Tool({"list", "--json"}).Json();
    // Slot 4 is included as well: a cleared slot is not stored either.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(list["slots"][i]["stored"].get<bool>()) << i;

    // The last two once stopped the TOML parser itself (an assertion, an unreachable point).
    for (const char* text : {"NameOfSnap1 = \n", "[(x]\n", "caf\xC3\xA9 = 1\n"}) {
        // Write replaces the whole file, so the damage made above plays no part. In each text the
        // fault is on the first line, which is the line the report must name.
        Write(SettingsFile(), text);
        const Outcome unparsed = Tool({"check"});
        // For check, a file that does not parse is a finding: it exits with 1 and reports on
        // stdout, where the other commands exit with 2 and one line on stderr.
        EXPECT_EQ(1, unparsed.status) << unparsed;
        EXPECT_NE(std::string::npos, unparsed.out.find("does not parse, line 1")) << unparsed;
    }
}

TEST_F(VokSnapTool, TheTourRunsASnapAcrossTwoProcessesAndDrawsIt) {
    const Outcome tour = Tool({"tour"});
    ASSERT_EQ(0, tour.status) << tour;
    EXPECT_NE(std::string::npos, tour.out.find("the two snaps are identical")) << tour;
    EXPECT_NE(std::string::npos, tour.out.find("found\n   snaps in slots 1, 2 and 3")) << tour;
    EXPECT_NE(std::string::npos, tour.out.find("In Odt mode the three restores gave the same"))
        << tour;
    // The header is found by its leading blanks, so the width of the first column matters. It must
    // name the three filters, one for each restore in the table.
    const std::string header = tour.Line("            before");
    for (const char* filter : {"screen-in-model", "viewpoint", "point-of-interest"})
        EXPECT_NE(std::string::npos, header.find(filter)) << tour;
    for (const char* row : {"eye ", "view ", "up ", "focus ", "projection "})
        EXPECT_FALSE(tour.Line(row).empty()) << row << "\n" << tour;
    EXPECT_TRUE(fs::exists(settings_ / "vok-snap-tour.svg"));
    // The picture is kept for the user, but the report file must be gone when the tour ends.
    EXPECT_FALSE(fs::exists(settings_ / "vok-snap-tour-report.toml"));
    // The directory was empty at the start, so the tour's three snaps are in slots 1 to 3, at
    // indexes 0 to 2.
    const json list = Tool({"list", "--json"}).Json();
    EXPECT_EQ("tour screen-in-model", list["slots"][0]["name"]);
    EXPECT_EQ("tour point-of-interest", list["slots"][2]["name"]);

    // A tour leaves the snaps it finds alone: with two slots free it refuses to run.
    for (const char* slot : {"4", "5", "6", "7", "8", "9"})
        ASSERT_EQ(0, Tool({"save", slot, "--name", "mine"}).status);
    // The first tour holds slots 1 to 3 and the loop fills 4 to 9, which leaves slot 10. A tour
    // needs three free slots, so it must stop with exit status 2.
    const Outcome full = Tool({"tour"});
    EXPECT_EQ(2, full.status) << full;
    EXPECT_NE(std::string::npos, full.err.find("three free slots")) << full;
}

TEST_F(VokSnapTool, EveryCommandHasHelpWithAnExample) {
    for (const char* command : {"tour", "list", "show", "save", "restore", "remove", "last",
                                "export", "import", "draw", "check"}) {
        SCOPED_TRACE(command);
        // Run without a settings directory, as help must work with no settings at all. The
        // "--settings-dir" looked for below therefore comes from the help text itself.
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
