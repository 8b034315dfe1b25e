#pragma once
// The files the tool reads and writes itself (the settings file for check, an import file, the
// tour's report, pictures, an export file), and its standard streams.
//
// A file read must be a regular file of at most a given size: a FIFO, directory, device or
// socket, or a link to one, is refused at once without blocking (it is opened with O_NONBLOCK
// and judged by fstat on the handle; on Windows by the handle's type and attributes), and no more
// than the limit is ever read. A file written is created or emptied and every write is checked;
// a FIFO with no reader is refused rather than waited for.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "VOKSettingRepository.h"

namespace files {

// The files the tool reads itself are held to the settings repository's own limit.
constexpr std::uintmax_t kMaxFileBytes =
    static_cast<std::uintmax_t>(VOKSettingRepository::kMaxFileBytes);

// The whole of file ("-": standard input, where dashIsStandardInput), which must be a regular
// file of at most kMaxFileBytes; throws a bad-input ToolError naming the file and why otherwise.
std::string ReadInput(const std::string& file, bool dashIsStandardInput);
// Writes bytes to file ("-": standard output, where dashIsStandardOutput). A file that cannot be
// opened is bad input; a write that fails after that is a failure (exit 1).
void WriteOutput(const std::string& file, const std::string& bytes, bool dashIsStandardOutput);

// The whole file; nothing, with why filled ("is a directory", "is a FIFO, not a regular file",
// "is larger than 4194304 bytes", the system's reason), when it is not a regular file of at most
// limit bytes or cannot be read.
std::optional<std::string> ReadRegular(const std::filesystem::path& file, std::uintmax_t limit,
                                       std::string& why);
// All of standard input, when it holds at most limit bytes; nothing (why) otherwise.
std::optional<std::string> ReadStandardInput(std::uintmax_t limit, std::string& why);

enum class Written { Yes, CannotOpen, Failed };
// Replaces the file's content with bytes. CannotOpen (why) when it cannot be created or
// opened, Failed (why) when a write or the close fails after that.
Written Write(const std::filesystem::path& file, const std::string& bytes, std::string& why);

}  // namespace files
