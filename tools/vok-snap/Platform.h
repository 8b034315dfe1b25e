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

// The file's bytes; nullopt (why filled) when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string& why);
// Replaces the file's content with bytes; false (why filled) when that fails.
bool WriteFile(const std::filesystem::path& file, const std::string& bytes, std::string& why);

long ProcessId();

// Makes the console show UTF-8 output on Windows; nothing elsewhere.
void UseUtf8Console();

}  // namespace platform
