#pragma once
// What differs between Linux and Windows for the tool: arguments and paths as UTF-8, the
// program's own file, and a scratch directory.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The command-line arguments as UTF-8 (on Windows read from the wide command line, so that
// paths outside the ANSI code page survive).
std::vector<std::string> Utf8Arguments(int argc, char** argv);
// Paths to and from UTF-8 text.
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

// Sets up the standard streams: the console shows UTF-8 on Windows; elsewhere a write to a pipe
// whose reader has gone fails (EPIPE) instead of ending the process, so that it is reported.
void PrepareStandardStreams();

}  // namespace platform
