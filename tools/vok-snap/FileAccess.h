#pragma once
// The files the tool reads and writes itself (the settings file for check, an import file, the
// tour's report, pictures, an export file), and its standard streams.
//
// A file read must be a regular file of at most a given size: a FIFO, directory, device or
// socket, or a link to one, is refused at once without blocking (it is opened with O_NONBLOCK
// and judged by fstat on the handle; on Windows by a device's reserved name, as below, then by the
// handle's type and attributes), and no more than the limit is ever read.
//
// A file written is replaced whole or not at all: the bytes go to a new temporary file beside it
// (<file>.vok-<process>-<n>, the name cut to fit; beside the target of a link, which stays a link),
// every write checked, flushed and closed, then renamed over it (MoveFileExW with write-through on
// Windows, retried for about two seconds while another program has the file open). On any failure
// the old file is left as it was and the temporary file removed. An existing file keeps its
// permission bits; one that we may not write (its permissions, the read-only attribute) is refused,
// as is a directory. On Linux a FIFO or device is written in place (it has no content to lose), and
// a FIFO with no reader is refused rather than waited for; on Windows a device is refused, by its
// reserved name (CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$, CONOUT$, with or without an extension)
// or by its handle. "-" for standard output writes the bytes unchanged (binary mode on Windows: no
// CR LF).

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

#if defined(_WIN32)
// The name Windows keeps for a device that file's name is, in any folder and with any extension:
// CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9 (also with a superscript digit), CONIN$ and
// CONOUT$, in capitals. Nothing when it is none of them.
std::optional<std::string> DeviceName(const std::filesystem::path& file);
#endif

// Throws the bad-input ToolError that WriteOutput would for a file that is no place to write
// (a directory, a read-only file, a Windows device, a link to nothing, a new file in a folder
// that does not exist, a name or drive the system refuses), before any work is done.
void RefuseAsOutput(const std::string& file);

// The whole file; nothing, with why filled ("is a directory", "is a FIFO, not a regular file",
// "is larger than 4194304 bytes", the system's reason), when it is not a regular file of at most
// limit bytes or cannot be read.
std::optional<std::string> ReadRegular(const std::filesystem::path& file, std::uintmax_t limit,
                                       std::string& why);
// All of standard input, when it holds at most limit bytes; nothing (why) otherwise.
std::optional<std::string> ReadStandardInput(std::uintmax_t limit, std::string& why);

enum class Written { Yes, CannotOpen, Failed };
// Replaces the file with one that holds bytes, as above. CannotOpen (why) when it is not a file
// that can be written or no temporary file can be made beside it, Failed (why) when a write, the
// flush, the close or the rename fails after that; the old file is then as it was.
Written Write(const std::filesystem::path& file, const std::string& bytes, std::string& why);

}  // namespace files
