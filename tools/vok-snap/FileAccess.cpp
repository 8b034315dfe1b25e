#include "FileAccess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "Platform.h"
#include "TextFormat.h"
#include "ToolError.h"

#include "SystemApi.h"
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace files {
namespace {
// How a write reaches a file: a new file renamed over it (target: the file, or where its link
// leads), straight into it (a FIFO or device on Linux), or not at all (why).
enum class Way { Replace, InPlace, Refused };

// A new file beside target, written before it is renamed over target: its name with a short
// suffix, .vok-<process>-<n> in base 36, the name cut (whole characters) where the two would pass
// the 255 units a file name may hold (bytes on Linux, UTF-16 units on Windows).
std::filesystem::path TemporaryName(const std::filesystem::path& target) {
    static int counter = 0;
    auto base36 = [](unsigned long value) {
        std::string digits;
        do digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36]);
        while (value /= 36);
        return digits;
    };
    const std::string suffix = ".vok-" + base36(static_cast<unsigned long>(platform::ProcessId())) +
                               "-" + base36(++counter);
    constexpr std::size_t kNameLimit = 255;
    auto name = target.filename().native();
    const std::size_t room = kNameLimit - suffix.size();
    if (name.size() > room) {
        std::size_t cut = room;
#if defined(_WIN32)
        if (name[cut] >= 0xDC00 && name[cut] <= 0xDFFF) --cut;  // not between a surrogate pair
#else
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
#endif
        name.resize(cut);
    }
    return target.parent_path() / (std::filesystem::path(name) += suffix);
}

std::string TooLarge(std::uintmax_t limit) {
    return "is larger than " + std::to_string(limit) + " bytes";
}

#if defined(_WIN32)
std::string ErrorText(DWORD code) {
    return platform::WindowsProblem(code);
}

// Another program holds file open without sharing its deletion: Windows then refuses a rename
// over it as "access is denied", the same words as for a file we may not write.
bool HeldOpenElsewhere(const std::filesystem::path& file) {
    const HANDLE handle = CreateFileW(file.wstring().c_str(), DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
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
std::optional<std::string> DeviceName(const std::filesystem::path& file) {
    std::wstring name = file.filename().wstring();
    // Windows reads the name up to its first dot or colon, trailing spaces dropped.
    name = name.substr(0, name.find_first_of(L".:"));
    while (!name.empty() && name.back() == L' ') name.pop_back();
    std::wstring upper;
    for (const wchar_t c : name) upper += (c >= L'a' && c <= L'z') ? wchar_t(c - L'a' + L'A') : c;
    static const wchar_t* const kNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kNames)
        if (upper == device) return platform::PathToUtf8(upper);
    const bool numbered = upper.size() == 4 &&
                          (upper.compare(0, 3, L"COM") == 0 || upper.compare(0, 3, L"LPT") == 0) &&
                          ((upper[3] >= L'0' && upper[3] <= L'9') || upper[3] == 0xB9 ||
                           upper[3] == 0xB2 || upper[3] == 0xB3);
    if (numbered) return platform::PathToUtf8(upper);
    return std::nullopt;
}

std::optional<std::string> ReadRegular(const std::filesystem::path& file, std::uintmax_t limit,
                                       std::string& why) {
    // A device's reserved name is refused by the name, as for a write, before anything is opened:
    // what opening one gives is the system's to choose (a console to wait on, an invalid handle
    // where there is no console, a handle that says "disk").
    if (const std::optional<std::string> device = DeviceName(file)) {
        why = "is the Windows device " + *device + ", not a regular file";
        return std::nullopt;
    }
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

namespace {
Way WayToWrite(const std::filesystem::path& file, std::filesystem::path& target, std::string& why) {
    if (const std::optional<std::string> device = DeviceName(file)) {
        why = "is the Windows device " + *device + ", not a file";
        return Way::Refused;
    }
    // An existing file is replaced where it truly is (through a link, a short name, another
    // drive letter); it must be a file on a disk.
    target = file;
    const DWORD attributes = GetFileAttributesW(file.wstring().c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A new file, in a folder that is there; not a name the system refuses, a missing drive
        // or folder, which would be found only once the work is done.
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return Way::Replace;
        why = ErrorText(code);
        return Way::Refused;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        why = "is a folder";
        return Way::Refused;
    }
    // A rename could replace it, but its owner has said it is not to be written.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        why = "is read-only (its read-only attribute is set)";
        return Way::Refused;
    }
    const HANDLE handle = CreateFileW(file.wstring().c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
        CloseHandle(handle);
        if (!disk) {
            why = "is a device, not a file";
            return Way::Refused;
        }
    }
    if (const std::optional<std::filesystem::path> final = platform::FinalPath(file))
        target = *final;
    return Way::Replace;
}
}  // namespace

Written Write(const std::filesystem::path& file, const std::string& bytes, std::string& why) {
    std::filesystem::path target;
    if (WayToWrite(file, target, why) == Way::Refused) return Written::CannotOpen;
    const std::wstring temporary = TemporaryName(target).wstring();
    HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        why = ErrorText(GetLastError());
        return Written::CannotOpen;
    }
    DWORD put = 0;
    bool done =
        bytes.empty() || (WriteFile(handle, bytes.data(), DWORD(bytes.size()), &put, nullptr) &&
                          put == bytes.size());
    done = done && FlushFileBuffers(handle);
    if (!done) why = ErrorText(GetLastError());
    const bool closed = CloseHandle(handle);
    if (done && !closed) why = ErrorText(GetLastError());
    done = done && closed;
    // Another program may have the old file open for a moment (a viewer, a virus scanner).
    for (int attempt = 0; done; ++attempt) {
        if (MoveFileExW(temporary.c_str(), target.wstring().c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            break;
        const DWORD code = GetLastError();
        if (attempt >= 20 || (code != ERROR_SHARING_VIOLATION && code != ERROR_ACCESS_DENIED &&
                              code != ERROR_LOCK_VIOLATION)) {
            why = ErrorText(code == ERROR_ACCESS_DENIED && HeldOpenElsewhere(target)
                                ? DWORD(ERROR_SHARING_VIOLATION)
                                : code);
            done = false;
            break;
        }
        Sleep(100);
    }
    if (!done) DeleteFileW(temporary.c_str());
    return done ? Written::Yes : Written::Failed;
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

namespace {
// Writes straight into what is there: a FIFO or a device, which has no content to lose.
// Without blocking, so that a FIFO nobody reads is refused (ENXIO) rather than waited for; then
// blocking again for the writes.
Written WriteInPlace(const std::filesystem::path& file, const std::string& bytes,
                     std::string& why) {
    const int fd = open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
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

Way WayToWrite(const std::filesystem::path& file, std::filesystem::path& target, std::string& why) {
    target = file;
    struct stat status {};
    if (stat(file.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            why = "is a directory";
            return Way::Refused;
        }
        if (!S_ISREG(status.st_mode)) return Way::InPlace;
        // A rename could replace it, but its permissions say it is not to be written.
        if (access(file.c_str(), W_OK) != 0) {
            why = errno == EACCES || errno == EROFS
                      ? "is read-only: " + std::string(std::strerror(errno))
                      : std::strerror(errno);
            return Way::Refused;
        }
        // A link stays a link: its target is replaced.
        if (const std::optional<std::filesystem::path> final = platform::FinalPath(file))
            target = *final;
        return Way::Replace;
    }
    if (errno != ENOENT) {
        why = OpenProblem(file, errno);
        return Way::Refused;
    }
    struct stat link {};
    if (lstat(file.c_str(), &link) == 0) {
        why = OpenProblem(file, ENOENT);  // a link to nothing
        return Way::Refused;
    }
    // A new file: its folder must be there, found before the work rather than after it.
    struct stat folder {};
    const std::filesystem::path parent = file.parent_path().empty() ? "." : file.parent_path();
    if (stat(parent.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        why = "its folder does not exist";
        return Way::Refused;
    }
    return Way::Replace;
}
}  // namespace

Written Write(const std::filesystem::path& file, const std::string& bytes, std::string& why) {
    std::filesystem::path target;
    switch (WayToWrite(file, target, why)) {
        case Way::Refused:
            return Written::CannotOpen;
        case Way::InPlace:
            return WriteInPlace(file, bytes, why);
        case Way::Replace:
            break;
    }
    struct stat status {};
    const bool exists = stat(target.c_str(), &status) == 0;
    const std::filesystem::path temporary = TemporaryName(target);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = std::strerror(errno);
        return Written::CannotOpen;
    }
    // The file keeps its permissions.
    bool done = !exists || fchmod(fd, status.st_mode & 07777) == 0;
    done = done && WriteAll(fd, bytes, why) && (fsync(fd) == 0 || errno == EINVAL);
    if (!done && why.empty()) why = std::strerror(errno);
    const bool closed = close(fd) == 0;
    if (done && !closed) why = std::strerror(errno);
    done = done && closed;
    if (done && rename(temporary.c_str(), target.c_str()) != 0) {
        why = std::strerror(errno);
        done = false;
    }
    if (!done) {
        unlink(temporary.c_str());
        return Written::Failed;
    }
    // The rename itself reaches the disk with the directory; a failure here loses nothing.
    const int directory = open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    return Written::Yes;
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

void RefuseAsOutput(const std::string& file) {
    std::filesystem::path target;
    std::string why;
    if (WayToWrite(platform::PathFromUtf8(file), target, why) == Way::Refused)
        throw BadInput("cannot write " + text::Path(file) + ": " + why);
}

void WriteOutput(const std::string& file, const std::string& bytes, bool dashIsStandardOutput) {
    if (dashIsStandardOutput && file == "-") {
#if defined(_WIN32)
        // The same bytes as a file gets: no LF to CR LF on the way.
        std::cout.flush();
        std::fflush(stdout);
        _setmode(_fileno(stdout), _O_BINARY);
#endif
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
