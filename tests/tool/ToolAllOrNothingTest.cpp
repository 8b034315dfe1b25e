// Commands that write several things check every target before the first write: a refused import
// or tour leaves the settings file byte for byte as it was. And check --json answers one object
// for a settings file it cannot read.
#include "VOKToolFixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace voktest {
namespace {

// Four snaps and a last snap id, exported from a directory of their own.
class VokSnapAllOrNothing : public VokSnapTool {
protected:
    void SetUp() override {
        VokSnapTool::SetUp();
        const fs::path source = work_ / "source";
        for (const char* slot : {"1", "2", "3", "4"})
            ASSERT_EQ(0,
                      ToolIn(source, {"save", slot, "--name", std::string("snap ") + slot}).status);
        ASSERT_EQ(0, ToolIn(source, {"last", "4"}).status);
        ASSERT_EQ(0, ToolIn(source, {"export", Path("four.toml")}).status);
    }
};

TEST_F(VokSnapAllOrNothing, AnImportThatASaveWouldRefuseWritesNothing) {
    struct Case {
        const char* what;
        const char* text;  // the settings file before the import
        const char* named;
    };
    const Case cases[] = {
        {"a [header] at slot 3", "Other = 1\n[NameOfSnap3]\na = 1\n", "NameOfSnap3"},
        {"an array of tables at slot 4", "Other = 1\n[[TypeOfFilter4]]\na = 1\n", "TypeOfFilter4"},
        {"a dotted key at slot 2", "Other = 1\nComment2.a = 1\n", "Comment2"},
        {"a table at the last snap id", "Other = 1\n[LastSnapId]\na = 1\n", "LastSnapId"},
    };
    fs::create_directories(settings_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(SettingsFile(), c.text);
        const Outcome run = Tool({"import", Path("four.toml")});
        EXPECT_EQ(2, run.status) << run;
        ASSERT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos, run.err.find(c.named)) << run;
        EXPECT_NE(std::string::npos, run.err.find("nothing was imported")) << run;
        EXPECT_EQ(c.text, Bytes(SettingsFile()).value_or("")) << "the settings file changed";
    }
    // A value in place of a table is no obstacle: a save replaces it, and the import is whole.
    Write(SettingsFile(), "Other = 1\nNameOfSnap3 = { a = 1 }\nLastSnapId = [1]\n");
    const Outcome run = Tool({"import", Path("four.toml")});
    EXPECT_EQ(0, run.status) << run;
    const json list = Tool({"list", "--json"}).Json();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(list["slots"][i]["stored"].get<bool>()) << i;
    EXPECT_EQ(4, list["last_snap_id"]);
}

// The tour needs one free slot a save can write for each filter; with fewer it writes nothing.
TEST_F(VokSnapAllOrNothing, ATourWithoutEnoughWritableFreeSlotsWritesNothing) {
    for (int slot = 1; slot <= 7; ++slot)
        ASSERT_EQ(0, Tool({"save", std::to_string(slot), "--name", "mine"}).status);
    Write(SettingsFile(), *Bytes(SettingsFile()) + "[NameOfSnap10]\na = 1\n");
    const std::string before = *Bytes(SettingsFile());
    const Outcome tour = Tool({"tour", "--svg", Path("t.svg")});
    EXPECT_EQ(2, tour.status) << tour;
    EXPECT_NE(std::string::npos, tour.err.find("free slots")) << tour;
    EXPECT_EQ(before, Bytes(SettingsFile()).value_or("")) << "the settings file changed";
    EXPECT_FALSE(fs::exists(work_ / "t.svg"));
}

// A picture that cannot be written is found before the tour saves anything.
TEST_F(VokSnapAllOrNothing, ATourWhosePictureCannotBeWrittenWritesNothing) {
    ASSERT_EQ(0, Tool({"save", "1", "--name", "mine"}).status);
    const std::string before = *Bytes(SettingsFile());
    std::vector<std::pair<const char*, std::string>> pictures{
        {"a folder that does not exist", Path("no-such-folder/t.svg")},
    };
#ifdef _WIN32
    pictures.push_back({"a name Windows refuses", Path("t<1>.svg")});
    pictures.push_back({"a drive that does not exist", "Q:\\vok-snap-no-such-drive\\t.svg"});
    pictures.push_back({"a device", "NUL"});
#endif
    for (const auto& [what, picture] : pictures) {
        SCOPED_TRACE(what);
        Write(SettingsFile(), before);  // each case from the same file
        const Outcome tour = Tool({"tour", "--svg", picture});
        EXPECT_EQ(2, tour.status) << tour;
        ASSERT_EQ(1u, tour.ErrLines().size()) << tour;
        EXPECT_NE(std::string::npos, tour.err.find("cannot write")) << tour;
        EXPECT_EQ(before, Bytes(SettingsFile()).value_or("")) << "the settings file changed";
    }
    // The default picture goes into a settings folder that the tour's first save creates.
    const fs::path fresh = work_ / "fresh";
    const Outcome tour = ToolIn(fresh, {"tour"});
    EXPECT_EQ(0, tour.status) << tour;
    EXPECT_TRUE(fs::exists(fresh / "vok-snap-tour.svg"));
}

// check --json gives a script its one object whatever stands in the settings file's place; the
// refusal is still bad input, named on standard error.
TEST_F(VokSnapAllOrNothing, CheckAsJsonAnswersForAFileItCannotRead) {
    fs::create_directories(settings_);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* said;
    };
    std::vector<Case> cases{
        {"a file above 4 MiB",
         [](const fs::path& p) { Write(p, "# " + std::string(4u << 20, 'x') + "\n"); },
         "is larger than 4194304 bytes"},
    };
#ifndef _WIN32
    cases.push_back(
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(0, mkfifo(p.c_str(), 0600)); }, "is a FIFO"});
    cases.push_back(
        {"a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is a device"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        fs::remove_all(SettingsFile(), ignored);
        c.make(SettingsFile());
        const Outcome run = Tool({"check", "--json"});
        EXPECT_EQ(2, run.status) << run;
        EXPECT_NE(std::string::npos, run.err.find(c.said)) << run;
        const json report = json::parse(run.out, nullptr, false);  // one object, nothing else
        EXPECT_TRUE(report.is_object()) << run;
        if (!report.is_object()) continue;
        EXPECT_TRUE(report["exists"].get<bool>()) << run;
        EXPECT_FALSE(report.value("readable", true)) << run;
        EXPECT_TRUE(report["parses"].is_null()) << run;
        EXPECT_NE(std::string::npos, report["problem"].get<std::string>().find(c.said)) << run;
        EXPECT_EQ(10u, report["slots"].size()) << run;
    }
    fs::remove_all(SettingsFile());
}

}  // namespace
}  // namespace voktest
