// vok-snap says what happened: a failed write to standard output is a failure, messages name the
// real problem, text from a settings file reaches the terminal safe, and every machine-readable
// answer keeps its shape.
#include <cstring>
#include "VOKImmersiveCameraBaseVersion.h"

#include "VOKToolFixture.h"

namespace voktest {
namespace {

TEST_F(VokSnapTool, AFailedWriteToStandardOutputExitsOne) {
    ASSERT_EQ(0, Tool({"save", "1", "--name", "one"}).status);
    const std::string dir = settings_.u8string();
    std::vector<ChildProcess::Stream> outputs{{ChildProcess::Stream::ClosedPipe, {}}};
#ifndef _WIN32
    outputs.push_back(ChildProcess::Stream::ToFile("/dev/full"));
#endif
    for (const ChildProcess::Stream& output : outputs) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"list", "--settings-dir", dir},
              {"show", "1", "--json", "--settings-dir", dir},
              {"export", "-", "--settings-dir", dir},
              {"--help"}}) {
            SCOPED_TRACE(args[0] +
                         (output.file.empty() ? " into a closed pipe" : " into a full disk"));
            const Outcome run = Bare(args, {}, output);
            EXPECT_EQ(1, run.status) << run;
            ASSERT_EQ(1u, run.ErrLines().size()) << run;
            EXPECT_NE(std::string::npos, run.err.find("cannot write to standard output")) << run;
        }
    }
}

// Each failure says what is wrong, beside the library's status.
TEST_F(VokSnapTool, MessagesNameTheRealProblem) {
    ASSERT_EQ(0, Tool({"save", "2", "--name", "two"}).status);
    ASSERT_EQ(0, Tool({"save", "3", "--name", "three"}).status);
    EditEntry(SettingsFile(), "Comment3", [](const std::string&) { return std::nullopt; });
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{"show", "5"}, "slot 5 holds no snap: never written"},
        {{"draw", "3", "--svg", Path("x.svg")}, "slot 3 holds no snap: damaged, missing Comment3"},
        {{"restore", "2", "--untracked"}, "an untracked viewer has no head to restore from"},
        {{"save", "1", "--name", "flat", "--projection", "1,0,0"},
         "the projection direction lies in the screen plane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Outcome run = Tool(c.args);
        EXPECT_EQ(1, run.status) << run;
        ASSERT_EQ(1u, run.ErrLines().size()) << run;
        EXPECT_NE(std::string::npos, run.err.find(c.said)) << run;
        EXPECT_NE(std::string::npos, run.err.find("(E_FAIL: the operation failed)")) << run;
    }
}

// Names and comments come from a file anyone may edit: in text output their control and
// bidirectional characters are shown escaped, while JSON carries them as they are.
TEST_F(VokSnapTool, TextFromTheSettingsFileReachesTheTerminalSafe) {
    const std::string name =
        "\x1b[2Jred\xE2\x80\xAE"
        "evil";  // ESC, then U+202E
    const std::string comment =
        "two\nlines\xC2\x9B"
        "1m";  // a newline, then C1 CSI
    ASSERT_EQ(0, Tool({"save", "1", "--name", name, "--comment", comment}).status);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list"}, {"show", "1"}, {"check"}, {"restore", "1"}}) {
        SCOPED_TRACE(args[0]);
        const Outcome run = Tool(args);
        EXPECT_EQ(0, run.status) << run;
        EXPECT_NE(std::string::npos, run.out.find("\\x1b[2Jred\\u202eevil")) << run;
        for (const char* raw : {"\x1b", "\xE2\x80\xAE", "\xC2\x9B"})
            EXPECT_EQ(std::string::npos, run.out.find(raw)) << run;
    }
    EXPECT_NE(std::string::npos, Tool({"list"}).out.find("two\\nlines\\u009b1m"));
    const json shown = Tool({"show", "1", "--json"}).Json();
    EXPECT_EQ(name, shown["name"]);
    EXPECT_EQ(comment, shown["comment"]);
}

// What the terminal shows reads back one way: a backslash typed in a name is doubled where it
// would read as an escape, so typed escapes and real controls look different, and a quote mark
// inside quoted text is escaped.
TEST_F(VokSnapTool, EscapedTextReadsBackUnambiguously) {
    struct Case {
        std::string name;
        const char* shown;   // in list
        const char* quoted;  // in show
    };
    const Case cases[] = {
        {"lit\\x1b", "lit\\\\x1b", "\"lit\\\\x1b\""},        // typed: backslash, x, 1, b
        {"lit\x1b", "lit\\x1b", "\"lit\\x1b\""},             // a real ESC
        {"say \"hi\"", "say \"hi\"", "\"say \\\"hi\\\"\""},  // quotes inside quotes
        {"end\\", "end\\", "\"end\\\\\""},                   // a backslash before the closing quote
        {"a\\b\\\n", "a\\b\\\\\\n", "\"a\\b\\\\\\n\""},      // one kept, one before an escape
    };
    int slot = 0;
    for (const Case& c : cases) {
        const std::string n = std::to_string(++slot);
        SCOPED_TRACE(n);
        ASSERT_EQ(0, Tool({"save", n, "--name", c.name}).status);
        const Outcome list = Tool({"list"});
        std::string row = list.Line("   " + n);
        row.erase(row.find_last_not_of(' ') + 1);
        EXPECT_EQ(std::string("  ") + c.shown, row.substr(row.size() - std::strlen(c.shown) - 2))
            << list;
        EXPECT_EQ("slot " + n + "  " + c.quoted, Tool({"show", n}).Line("slot " + n)) << c.quoted;
        EXPECT_NE(std::string::npos, Tool({"check"}).Line("slot  " + n).find(c.quoted));
    }
    EXPECT_NE(Tool({"show", "1"}).Line("slot"), Tool({"show", "2"}).Line("slot"));
    // A typed value quoted in a refusal.
    const Outcome refused = Tool({"save", "1", "--name", "a", "--eye", "it's\\"});
    EXPECT_NE(std::string::npos, refused.err.find("'it\\'s\\\\' is not three numbers")) << refused;
}

// A damaged slot is listed as damaged with its reason, never as free, and however long a name,
// the columns stay apart.
TEST_F(VokSnapTool, ListShowsDamageAndKeepsItsColumnsApart) {
    const std::string longName(40, 'n');
    ASSERT_EQ(0, Tool({"save", "1", "--name", longName, "--comment", "after"}).status);
    ASSERT_EQ(0, Tool({"save", "2", "--name", "broken"}).status);
    SetEntry(SettingsFile(), "TypeOfFilter2", "7");
    const Outcome list = Tool({"list"});
    ASSERT_EQ(0, list.status) << list;
    EXPECT_NE(std::string::npos, list.Line("   1").find(longName + "  after")) << list;
    EXPECT_NE(std::string::npos,
              list.Line("   2").find("(damaged: TypeOfFilter2 is 7, outside 0..2)"))
        << list;
    const std::string header = list.Line("slot");
    EXPECT_EQ(list.Line("   1").find(longName), header.find("name")) << list;
    EXPECT_EQ(list.Line("   1").find("after"), header.find("comment")) << list;
}

// export writes the same bytes to a file and to standard output (no CR LF on Windows).
TEST_F(VokSnapTool, ExportWritesTheSameBytesToAFileAndToStandardOutput) {
    ASSERT_EQ(0, Tool({"save", "1", "--name", "one", "--comment", "two"}).status);
    ASSERT_EQ(0, Tool({"export", Path("file.toml")}).status);
    const fs::path piped = work_ / "piped.toml";
    const Outcome run = Bare({"export", "-", "--settings-dir", settings_.u8string()}, {},
                             ChildProcess::Stream::ToFile(piped));
    ASSERT_EQ(0, run.status) << run;
    const std::optional<std::string> file = Bytes(work_ / "file.toml");
    ASSERT_TRUE(file);
    EXPECT_EQ(std::string::npos, file->find('\r'));
    EXPECT_EQ(file, Bytes(piped));
}

// export writes only what import takes back; whatever it leaves out it names on standard error.
TEST_F(VokSnapTool, ExportLeavesOutWhatImportWouldRefuseAndSaysSo) {
    for (const char* slot : {"1", "2", "3"})
        ASSERT_EQ(0, Tool({"save", slot, "--name", std::string("snap ") + slot}).status);
    ASSERT_EQ(0, Tool({"last", "2"}).status);
    SetEntry(SettingsFile(), "ScaleFromVirtualToReal2", "0.0");  // the library loads it
    EditEntry(SettingsFile(), "Comment3", [](const std::string&) { return std::nullopt; });
    SetEntry(SettingsFile(), "LastSnapId", "-5");
    const Outcome exported = Tool({"export", Path("out.toml")});
    ASSERT_EQ(0, exported.status) << exported;
    const std::vector<std::string> notes = exported.ErrLines();
    ASSERT_EQ(3u, notes.size()) << exported;
    EXPECT_NE(std::string::npos, notes[0].find("last snap id -5 left out")) << exported;
    EXPECT_NE(std::string::npos, notes[1].find("slot 2 left out: the scale 0")) << exported;
    EXPECT_NE(std::string::npos, notes[2].find("slot 3 left out: damaged, missing Comment3"))
        << exported;
    EXPECT_NE(std::string::npos, exported.out.find("exported 1 snap to")) << exported;

    const Outcome imported = ToolIn(work_ / "other", {"import", Path("out.toml")});
    ASSERT_EQ(0, imported.status) << imported;
    const json list = ToolIn(work_ / "other", {"list", "--json"}).Json();
    EXPECT_EQ("snap 1", list["slots"][0]["name"]);
    EXPECT_EQ("free", list["slots"][1]["state"]);
}

// "-" is standard output for export and standard input for import.
TEST_F(VokSnapTool, ExportAndImportUseTheStandardStreamsForADash) {
    ASSERT_EQ(0, Tool({"save", "4", "--name", "piped", "--comment", "through"}).status);
    const Outcome exported = Tool({"export", "-"});
    ASSERT_EQ(0, exported.status) << exported;
    EXPECT_EQ(0u, exported.out.find("# Immersive snaps exported by vok-snap")) << exported;
    EXPECT_NE(std::string::npos, exported.err.find("to standard output")) << exported;
    Write(work_ / "piped.toml", exported.out);
    const std::string other = (work_ / "other").u8string();
    const Outcome imported = Bare({"import", "-", "--settings-dir", other},
                                  ChildProcess::Stream::ToFile(work_ / "piped.toml"));
    ASSERT_EQ(0, imported.status) << imported;
    EXPECT_EQ(Tool({"show", "4", "--json"}).out,
              ToolIn(work_ / "other", {"show", "4", "--json"}).out);
}

TEST_F(VokSnapTool, VersionIsTheProjectsVersion) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"--settings-dir", "x", "--version"}}) {
        const Outcome run = Bare(args);
        EXPECT_EQ(0, run.status) << run;
        EXPECT_EQ(std::string("vok-snap ") + VOKIMMERSIVECAMERABASE_VERSION_STRING + "\n", run.out);
    }
}

// check --json has one schema: the same keys, and ten slots, whatever the file holds.
TEST_F(VokSnapTool, CheckJsonHasOneSchemaWhateverTheState) {
    auto keys = [](const json& j) {
        std::vector<std::string> k;
        for (const auto& item : j.items()) k.push_back(item.key());
        return k;
    };
    std::vector<json> reports;
    reports.push_back(Tool({"check", "--json"}).Json());  // no file
    ASSERT_EQ(0, Tool({"save", "1", "--name", "one"}).status);
    ASSERT_EQ(0, Tool({"last", "2"}).status);
    reports.push_back(Tool({"check", "--json"}).Json());  // sound
    EditEntry(SettingsFile(), "Comment1", [](const std::string&) { return std::nullopt; });
    SetEntry(SettingsFile(), "LastSnapId", "\"x\"");
    reports.push_back(Tool({"check", "--json"}).Json());  // damaged
    Write(SettingsFile(), "NameOfSnap1 = \n");
    reports.push_back(Tool({"check", "--json"}).Json());  // does not parse
    for (const json& report : reports) {
        SCOPED_TRACE(report.dump());
        EXPECT_EQ(keys(reports[0]), keys(report));
        ASSERT_EQ(10u, report["slots"].size());
        for (const json& slot : report["slots"])
            EXPECT_EQ(keys(reports[0]["slots"][0]), keys(slot));
    }
    EXPECT_FALSE(reports[0]["exists"].get<bool>());
    EXPECT_TRUE(reports[0]["parses"].is_null());
    EXPECT_EQ("stored", reports[1]["slots"][0]["state"]);
    EXPECT_EQ("damaged", reports[2]["slots"][0]["state"]);
    EXPECT_EQ("missing Comment1", reports[2]["slots"][0]["problem"]);
    EXPECT_EQ("LastSnapId is a string, not an integer", reports[2]["last_snap_id_problem"]);
    EXPECT_EQ(2, reports[2]["damaged"]);
    EXPECT_FALSE(reports[3]["parses"].get<bool>());
    EXPECT_EQ("unknown", reports[3]["slots"][0]["state"]);
}

}  // namespace
}  // namespace voktest
