#pragma once
// What differs between Linux and Windows for the tool: arguments and paths as UTF-8, the
// program's own file, and a scratch directory.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The command-line arguments as UTF-8 (on Windows read from the wide command line, so that
// paths outside the ANSI code page survive). An argument that is not well-formed UTF-16 (a lone
// surrogate) is bad input: a ToolError, never text with U+FFFD in its place.
std::vector<std::string> Utf8Arguments(int argc, char** argv);
// Paths to and from UTF-8 text. On Windows text that is not well formed (bytes that are not
// UTF-8, a path holding a lone surrogate) is bad input: a ToolError, never U+FFFD in its place.
std::filesystem::path PathFromUtf8(const std::string& text);
std::string PathToUtf8(const std::filesystem::path& path);
// The value of an environment variable as UTF-8; empty when it is not set.
std::string Environment(const char* name);

// The running program's own file: /proc/self/exe resolved on Linux, the module file name on
// Windows; empty when the system cannot say.
std::filesystem::path SelfExecutable();

// A new, empty directory under the system's temporary directory, named prefix + random
// characters. Throws std::filesystem::filesystem_error when none can be made.
std::filesystem::path MakeScratchDirectory(const std::string& prefix);

// Flushes standard output: true when everything written to it so far has gone out.
bool StandardOutputWritten();
// "cannot write to standard output: <the system's reason>", once StandardOutputWritten failed.
std::string StandardOutputProblem();

long ProcessId();

// Which file a path names, whatever its spelling: device and inode of the file (Linux), volume
// serial number and file index of an open handle (Windows). Nothing when it cannot be opened.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity& other) const {
        return volume == other.volume && index == other.index;
    }
};
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);
// The path of an existing file or folder as the system resolves it: links followed, ".."
// resolved, and on Windows in its final form (GetFinalPathNameByHandleW: long names, the drive
// the folder is on). Nothing when it cannot be opened.
std::optional<std::filesystem::path> FinalPath(const std::filesystem::path& path);

#if defined(_WIN32)
// A Windows error code in words ("access is denied ...", "another program has the file open"),
// with its number.
std::string WindowsProblem(unsigned long code);
#endif

// Sets up the standard streams: on Windows a console gets the text as UTF-16 through
// WriteConsoleW (files and pipes the UTF-8 bytes) and its code page is left alone; elsewhere a
// write to a pipe whose reader has gone fails (EPIPE) instead of ending the process, so that it is
// reported.
void PrepareStandardStreams();

}  // namespace platform
