#include "FileAccess.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "Platform.h"
#include "TextFormat.h"
#include "ToolError.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {
namespace {
std::string TooLarge(std::uintmax_t limit) {
    return "is larger than " + std::to_string(limit) + " bytes";
}

#if defined(_WIN32)
std::string ErrorText(DWORD code) {
    return "Windows error " + std::to_string(code);
}

// The handle's file is a regular file; why filled otherwise.
bool IsRegular(HANDLE handle, std::uintmax_t limit, std::string& why) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        why = "is a device or pipe, not a regular file";
    } else if (!GetFileInformationByHandle(handle, &information)) {
        why = ErrorText(GetLastError());
    } else if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        why = "is a directory";
    } else if ((std::uint64_t(information.nFileSizeHigh) << 32 | information.nFileSizeLow) >
               limit) {
        why = TooLarge(limit);
    } else {
        return true;
    }
    return false;
}

// Up to limit + 1 bytes from handle; nothing (why) when reading fails.
std::optional<std::string> ReadAll(HANDLE handle, std::uintmax_t limit, std::string& why) {
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (bytes.size() <= limit) {
        if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
            if (GetLastError() == ERROR_BROKEN_PIPE) break;  // the writer has closed its end
            why = ErrorText(GetLastError());
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(buffer, got);
    }
    if (bytes.size() > limit) {
        why = TooLarge(limit);
        return std::nullopt;
    }
    return bytes;
}
#else
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is a device, not a regular file";
}

// Why file could not be opened, as words: a link that leads nowhere is named as one.
std::string OpenProblem(const std::filesystem::path& file, int error) {
    struct stat status {};
    const bool link = lstat(file.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
    if (error == ELOOP) return "is a symbolic link in a loop of links";
    if (error == ENOENT)
        return link ? "is a symbolic link to a file that does not exist" : "no such file";
    return std::strerror(error);
}

// Up to limit + 1 bytes from fd; nothing (why) when reading fails.
std::optional<std::string> ReadAll(int fd, std::uintmax_t limit, std::string& why) {
    std::string bytes;
    char buffer[65536];
    while (bytes.size() <= limit) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(buffer, std::size_t(got));
    }
    if (bytes.size() > limit) {
        why = TooLarge(limit);
        return std::nullopt;
    }
    return bytes;
}

bool WriteAll(int fd, const std::string& bytes, std::string& why) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            why = std::strerror(errno);
            return false;
        }
        done += std::size_t(put);
    }
    return true;
}
#endif
}  // namespace

#if defined(_WIN32)
std::optional<std::string> ReadRegular(const std::filesystem::path& file, std::uintmax_t limit,
                                       std::string& why) {
    // Backup semantics open a directory too, so that it is named as one.
    HANDLE handle = CreateFileW(file.wstring().c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        why = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? "no such file"
                                                                           : ErrorText(code);
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    if (IsRegular(handle, limit, why)) bytes = ReadAll(handle, limit, why);
    CloseHandle(handle);
    return bytes;
}

std::optional<std::string> ReadStandardInput(std::uintmax_t limit, std::string& why) {
    return ReadAll(GetStdHandle(STD_INPUT_HANDLE), limit, why);
}

Written Write(const std::filesystem::path& file, const std::string& bytes, std::string& why) {
    HANDLE handle = CreateFileW(file.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        why = ErrorText(GetLastError());
        return Written::CannotOpen;
    }
    DWORD put = 0;
    const bool wrote =
        bytes.empty() || (WriteFile(handle, bytes.data(), DWORD(bytes.size()), &put, nullptr) &&
                          put == bytes.size());
    if (!wrote) why = ErrorText(GetLastError());
    const bool closed = CloseHandle(handle);
    if (wrote && !closed) why = ErrorText(GetLastError());
    return wrote && closed ? Written::Yes : Written::Failed;
}
#else
std::optional<std::string> ReadRegular(const std::filesystem::path& file, std::uintmax_t limit,
                                       std::string& why) {
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = OpenProblem(file, errno);
        return std::nullopt;
    }
    struct stat status {};
    std::optional<std::string> bytes;
    if (fstat(fd, &status) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        why = KindOf(status.st_mode);
    else if (std::uintmax_t(status.st_size) > limit)
        why = TooLarge(limit);
    else
        bytes = ReadAll(fd, limit, why);
    close(fd);
    return bytes;
}

std::optional<std::string> ReadStandardInput(std::uintmax_t limit, std::string& why) {
    return ReadAll(0, limit, why);
}

Written Write(const std::filesystem::path& file, const std::string& bytes, std::string& why) {
    // Without blocking, so that a FIFO nobody reads is refused (ENXIO) rather than waited for;
    // then blocking again for the writes.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = errno == ENXIO ? "is a FIFO that nobody reads" : std::strerror(errno);
        return Written::CannotOpen;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const bool wrote = WriteAll(fd, bytes, why);
    const bool closed = close(fd) == 0;
    if (wrote && !closed) why = std::strerror(errno);
    return wrote && closed ? Written::Yes : Written::Failed;
}
#endif

std::string ReadInput(const std::string& file, bool dashIsStandardInput) {
    const bool standard = dashIsStandardInput && file == "-";
    std::string why;
    const std::optional<std::string> bytes =
        standard ? ReadStandardInput(kMaxFileBytes, why)
                 : ReadRegular(platform::PathFromUtf8(file), kMaxFileBytes, why);
    if (bytes) return *bytes;
    const std::string name = standard ? "standard input" : text::Path(file);
    throw BadInput(why.rfind("is ", 0) == 0 ? name + " " + why
                                            : "cannot read " + name + ": " + why);
}

void WriteOutput(const std::string& file, const std::string& bytes, bool dashIsStandardOutput) {
    if (dashIsStandardOutput && file == "-") {
        std::cout << bytes;
        if (!platform::StandardOutputWritten())
            throw ToolError(kExitFailure, platform::StandardOutputProblem());
        return;
    }
    std::string why;
    switch (Write(platform::PathFromUtf8(file), bytes, why)) {
        case Written::Yes:
            return;
        case Written::CannotOpen:
            throw BadInput("cannot write " + text::Path(file) + ": " + why);
        case Written::Failed:
            throw ToolError(kExitFailure, "writing " + text::Path(file) + " failed: " + why);
    }
}

}  // namespace files
