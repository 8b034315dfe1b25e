// vok-view's command line: bad input gets one clear line and exit 2, and loses nothing. These
// cases are all refused before any window or offscreen context is opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ViewTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Status stays -1 unless the command ends by an ordinary exit, so a run that never started cannot
// pass for exit 0 or 2.
struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs the tool through the shell and blocks until it ends. The arguments reach the shell as
// written, so a caller wraps each path with Quoted. The pipe carries standard output alone, hence
// 2>&1 to bring the error text in too.
Outcome VokView(const std::string& arguments) {
    const std::string command = std::string("'") + VOK_VIEW_EXE + "' " + arguments + " 2>&1";
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    // Reading to the end of the pipe comes first, so the tool can finish writing before the pipe
    // closes. pclose then returns a wait status, not the exit code: exit 2 has to be unpacked with
    // WEXITSTATUS.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Single quotes make the shell take spaces and $ literally; the path itself must hold no single
// quote, as none is escaped.
std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// A file that cannot be opened gives an empty string, so comparing with non-empty text also
// catches a deleted file.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class CommandLineTest : public viewtest::ViewFixture {};

TEST_F(CommandLineTest, BadInputGetsOneLineAndExitTwo) {
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the tool runs.
    std::ofstream(dir / "plain-file") << "not a directory";
    const std::string file = Quoted(dir / "plain-file");
    const std::string out = Quoted(dir / "out");
    // Here arguments is only the description shown in a failure's trace; command is what gets run,
    // and says is a piece of text its output must contain.
    struct Case {
        const char* arguments;
        std::string command;
        const char* says;
    };
    const Case cases[] = {
        {"an unknown option", "--frobnicate", "--frobnicate"},
        {"a room that is not there", "--room dome", "cannot read room file dome"},
        {"a room file that is not a room", "--room " + file, "room "},
        {"an unknown stereo mode", "--stereo wobble", "--stereo takes mono, anaglyph"},
        {"a tracker that is not udp", "--tracker tcp:4242", "--tracker takes udp:PORT"},
        {"a tracker port out of range", "--tracker udp:70000", "--tracker takes udp:PORT"},
        {"an output path that is a file", "--proof " + file, "is not a directory"},
        {"a settings path that is a file", "--proof " + out + " --settings-dir " + file,
         "is not a directory"},
        {"the viewer's settings path a file", "--settings-dir " + file, "is not a directory"},
        {"a tracker with the proof", "--proof " + out + " --tracker udp:4242",
         "--proof draws a scripted head: it takes no --tracker"},
        {"the proof of a room that is not there", "--proof " + out + " --room dome",
         "cannot read room file dome"},
        {"the proof of a room file that is not a room", "--proof " + out + " --room " + file,
         "room "},
        {"the proof in an unknown stereo mode", "--proof " + out + " --stereo wobble",
         "--stereo takes mono, anaglyph"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = VokView(c.command);
        EXPECT_EQ(run.status, 2) << run.output;
        // One newline across both streams together: a usage text or a second message after the
        // error would fail here.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    // Several cases name this directory as the proof's output, and none may create it before being
    // refused.
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(CommandLineTest, ASettingsFileThatDoesNotParseIsNamedAndLeftWhole) {
    const std::string damaged = "NameOfSnap1 = \"Lobby\"\nComment1 = [unfinished\n";
    std::ofstream(dir / "ImmersiveSnap.toml", std::ios::binary) << damaged;
    // The empty mode starts the viewer, the other a proof; both read the same damaged file, whose
    // bytes are compared after the two runs.
    for (const std::string& mode : {std::string("--proof ") + Quoted(dir / "out"), std::string()}) {
        SCOPED_TRACE(mode.empty() ? "viewer" : "proof");
        const Outcome run = VokView(mode + " --settings-dir " + Quoted(dir));
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("ImmersiveSnap.toml: line 2"), std::string::npos) << run.output;
    }
    EXPECT_EQ(Bytes(dir / "ImmersiveSnap.toml"), damaged);
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(CommandLineTest, VersionAndHelp) {
    const Outcome version = VokView("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("vok-view ", 0), 0u) << version.output;
    const Outcome help = VokView("--help");
    EXPECT_EQ(help.status, 0);
    // These are matched with their exact column spacing, so realigning the help text means
    // changing them too.
    for (const char* names : {"--proof", "--seed", "--room", "--stereo", "--tracker", "J L, I K",
                              "restore the slot under the chosen filter",
                              "N P                   restore the next/previous stored snap",
                              "G                     restores fly or jump",
                              "T                     tour", "M                     show/hide"})
        EXPECT_NE(help.output.find(names), std::string::npos) << names << "\n" << help.output;
}

}  // namespace

namespace {
// A proof refused for its settings leaves no scratch copy behind in the temporary directory.
TEST_F(CommandLineTest, AProofRefusedForItsSettingsLeavesNoScratchCopy) {
    const fs::path temporary = dir / "tmp", file = dir / "a-file", unreadable = dir / "unreadable";
    fs::create_directories(temporary);
    std::ofstream(file) << "not a directory";
    fs::create_directories(unreadable / "ImmersiveSnap.toml");  // a directory where the file goes
    const char* before = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer from getenv; afterwards before serves only
    // to tell whether the variable was set.
    const std::string kept = before ? before : "";
    // The tool inherits this environment, so temporary files placed by TMPDIR land in a directory
    // that starts empty.
    setenv("TMPDIR", temporary.c_str(), 1);
    for (const fs::path& settings : {file, unreadable}) {
        SCOPED_TRACE(settings);
        const Outcome run =
            VokView("--proof " + Quoted(dir / "out") + " --settings-dir " + Quoted(settings));
        EXPECT_EQ(run.status, 2) << run.output;
        // The message is evaluated only on failure, when the directory has an entry for the
        // iterator to point at.
        EXPECT_TRUE(fs::is_empty(temporary)) << fs::directory_iterator(temporary)->path();
    }
    // Unset and empty are different states, and later tests in this process see whichever is left.
    if (before)
        setenv("TMPDIR", kept.c_str(), 1);
    else
        unsetenv("TMPDIR");
}
}  // namespace
