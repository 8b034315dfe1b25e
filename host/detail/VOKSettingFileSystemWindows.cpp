// The file-system layer on Windows: the wide-character API, paths turned from UTF-8 into UTF-16.
#include "detail/VOKSettingFileSystem.h"

#include "VOKWideText.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Written as a backslash only, yet the functions below that take a path apart accept '/' as well.
const char VOKSettingFileSystem::kSeparator = '\\';
const bool VOKSettingFileSystem::kNamesIgnoreCase = true;

namespace {
// Paths cross into the wide API and back through the one conversion; text it refuses (not
// UTF-8, an unpaired surrogate) comes out empty, which names no file.
std::wstring Wide(const std::string& text) {
    std::wstring wide;
    VOKWideText::FromUtf8(text, wide);
    return wide;
}

std::string Narrow(const wchar_t* text) {
    std::string narrow;
    VOKWideText::ToUtf8(text, narrow);
    return narrow;
}

// The conditions a save meets most, in words of our own, so that the problem reads the same
// whatever language or version of the system (or Wine) runs it.
const char* Words(DWORD error) {
    // Null means that there are no words for the error here; Reason then asks the system for its
    // text. The number is added by Reason, not here.
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return "the file does not exist";
        case ERROR_PATH_NOT_FOUND:
            return "a folder on the way to it does not exist";
        case ERROR_ACCESS_DENIED:
            return "access is denied (it is read-only, in use, a folder, or not ours to change)";
        case ERROR_SHARING_VIOLATION:
            return "another program has it open and does not let it be changed";
        case ERROR_LOCK_VIOLATION:
            return "another program has locked part of it";
        case ERROR_INVALID_NAME:
            return "the name is not a valid file name (a reserved device name such as CON, NUL, "
                   "COM1 or AUX, or a character Windows does not allow)";
        case ERROR_DIRECTORY:
            return "the folder name is not valid";
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return "something of that name is there already";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "the disk is full";
        case ERROR_WRITE_PROTECT:
            return "the disk is write-protected";
        case ERROR_NOT_READY:
            return "the drive is not ready";
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return "the network path cannot be found";
        case ERROR_FILENAME_EXCED_RANGE:
            return "the path is too long";
        case ERROR_CANT_RESOLVE_FILENAME:
            return "it is a symbolic link in a loop of links";
        case ERROR_NOT_SAME_DEVICE:
            return "the files are on different drives";
        case ERROR_INVALID_PARAMETER:
            return "the system refused the request as not valid";
        default:
            return nullptr;
    }
}

// Gives text that ends with the number in either case, such as "the disk is full (Windows error
// 112)" for ERROR_DISK_FULL.
std::string Reason(DWORD error) {
    if (const char* words = Words(error))
        return std::string(words) + " (Windows error " + std::to_string(error) + ")";
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and writes its address through the buffer
    // argument, hence the cast of &text; LocalFree below releases it. IGNORE_INSERTS is needed
    // because no arguments are passed for placeholders such as %1 in a message.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = length && text ? Narrow(text) : std::string();
    if (text) LocalFree(text);
    // System messages tend to end in a full stop and a line break, which would split the problem
    // before the number is added.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    if (reason.empty()) reason = "error";
    return reason + " (Windows error " + std::to_string(error) + ")";
}

// Returns false in every case, so that a caller can end with "return Fail(...)". The default
// argument is evaluated at the call, before any string is built here. A caller that makes another
// system call between the failure and this one must save the error first and pass it.
bool Fail(const char* what, const std::string& path, std::string& problem,
          DWORD error = GetLastError()) {
    problem = std::string("cannot ") + what + " " + path + ": " + Reason(error);
    return false;
}

// H and Id convert between the system's handle and the integer a File keeps. INVALID_HANDLE_VALUE
// converts to -1, the value that Unlock and Close put back.
HANDLE H(const VOKSettingFileSystem::File& file) {
    return reinterpret_cast<HANDLE>(file.handle);
}
std::intptr_t Id(HANDLE handle) {
    return reinterpret_cast<std::intptr_t>(handle);
}

// False for a missing path as well as for a file. The query can change the thread's last error, so
// callers read GetLastError before they ask.
bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates `path` and its missing parents, but none of `floor` length or shorter (those must be
// there already).
bool MakeDirectories(const std::wstring& path, std::size_t floor, DWORD& error) {
    // Tries the deepest folder first and climbs only when a parent is missing. With C:\a\b\c and a
    // floor of 4 (the length of C:\a), the cut at 6 leads to C:\a\b; if that fails the same way,
    // the cut at 4 is not above the floor and the climb ends.
    if (CreateDirectoryW(path.c_str(), nullptr)) return true;
    error = GetLastError();
    // A file of that name gives the same error as a folder, so only the attributes tell whether
    // the path can be used.
    if (error == ERROR_ALREADY_EXISTS) return IsDirectory(path);
    // Creating a folder that exists can also fail in other ways, such as access denied for a
    // drive's root; a folder that is there still counts as success.
    if (error != ERROR_PATH_NOT_FOUND) return IsDirectory(path);
    const std::size_t cut = path.find_last_of(L"\\/");
    // `cut` is also the parent's length, so it compares directly with `floor`. `error` stays
    // ERROR_PATH_NOT_FOUND here, which MakeDirectory looks for.
    if (cut == std::wstring::npos || cut == 0 || cut <= floor) return false;
    if (!MakeDirectories(path.substr(0, cut), floor, error)) return false;
    if (CreateDirectoryW(path.c_str(), nullptr)) return true;
    error = GetLastError();
    // Another process may have created the folder since the first attempt, which is as good as
    // having created it here.
    return error == ERROR_ALREADY_EXISTS && IsDirectory(path);
}
}  // namespace

bool VOKSettingFileSystem::MakeDirectory(const std::string& directory, const std::string& existing,
                                         std::string& problem) {
    if (Refused(Call::MakeDirectory, directory, problem)) return false;
    // Separators at the end are dropped, because the last cut of "C:\a\b\" would give "C:\a\b"
    // again instead of its parent.
    std::wstring wide = Wide(directory);
    while (wide.size() > 1 && (wide.back() == L'\\' || wide.back() == L'/')) wide.pop_back();
    // This start value is what gets reported when the path converts to nothing, as MakeDirectories
    // is not called then.
    DWORD error = ERROR_INVALID_NAME;
    // The floor is measured on the converted text, since the UTF-8 length of a name with non-ASCII
    // letters differs from its UTF-16 length. An empty `existing` gives a floor of 0, so that
    // missing parents may be created too.
    if (wide.empty() || !MakeDirectories(wide, Wide(existing).size(), error)) {
        // With a floor given, this error is what remains when the climb stops at `existing`
        // because that folder is itself missing.
        if (error == ERROR_PATH_NOT_FOUND && !existing.empty())
            return MissingParent(directory, existing, problem);
        return Fail("create directory", directory, problem, error);
    }
    return true;
}

namespace {
// How long a save waits for another process's lock before it gives up.
constexpr DWORD kLockWaitMs = 5000;
// The wait counts only these sleeps: 5000 / 20 makes 250 of them, with 251 attempts, so the real
// time can be somewhat longer.
constexpr DWORD kLockPollMs = 20;

// What stands at the lock file's place when it is not a regular file, or null.
const char* NotALockFile(HANDLE handle) {
    const DWORD type = GetFileType(handle);
    if (type == FILE_TYPE_CHAR) return "a device";
    if (type == FILE_TYPE_PIPE) return "a pipe";
    BY_HANDLE_FILE_INFORMATION info = {};
    // The information is asked for only when the handle is a disk file, as the || stops at the
    // first true part.
    if (type != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info))
        return "not a regular file";
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return "a directory";
    // Seen only because Lock opens the link itself; a handle that had followed the link would show
    // the attributes of its target. A link to a folder has been named a directory by the test
    // above.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return "a symbolic link or another reparse point";
    return nullptr;
}
}  // namespace

bool VOKSettingFileSystem::Lock(const std::string& path, File& lock, std::string& problem) {
    if (Refused(Call::Lock, path, problem)) return false;
    // The link itself is opened, not what it names, so that it is seen and refused; backup
    // semantics let a directory open, so that it is named as what it is.
    const std::wstring wide = Wide(path);
    // OPEN_ALWAYS creates the lock file when it is missing, and Unlock leaves it in place.
    // Everything is shared so that several processes can open the file at once and compete at
    // LockFileEx, where waiting is possible, rather than fail here.
    const HANDLE handle = CreateFileW(
        wide.c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Saved before IsDirectory, whose own system call could replace it.
        const DWORD error = GetLastError();
        if (IsDirectory(wide)) {
            problem = "cannot lock " + path +
                      ": a directory stands where the lock file should be, not a regular file";
            return false;
        }
        return Fail("open lock file", path, problem, error);
    }
    if (const char* kind = NotALockFile(handle)) {
        CloseHandle(handle);
        problem = "cannot lock " + path + ": it is " + kind + ", not a regular file: left as it is";
        return false;
    }
    // Polled rather than waited for, so that a lock another process keeps does not hold the
    // save up for good.
    for (DWORD waited = 0;; waited += kLockPollMs) {
        // A zeroed OVERLAPPED starts the range at byte 0, and the two MAXDWORD halves stretch it
        // over the largest length. A range may reach past the end of a file, so an empty lock file
        // can be locked too.
        OVERLAPPED where = {};
        if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                       MAXDWORD, &where))
            break;
        const DWORD error = GetLastError();
        // These two codes mean that the lock is held elsewhere and are worth another attempt;
        // anything else would fail again and ends the wait at once.
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
            CloseHandle(handle);
            return Fail("lock", path, problem, error);
        }
        if (waited >= kLockWaitMs) {
            CloseHandle(handle);
            problem = "cannot lock " + path + ": another process holds the lock (another save " +
                      "of these settings, or a program stopped in the middle of one); gave up " +
                      "after " + std::to_string(kLockWaitMs / 1000) + " seconds";
            return false;
        }
        Sleep(kLockPollMs);
    }
    // From here the handle belongs to `lock`, and the lock lasts until Unlock closes it. On every
    // failure above the handle is already closed and `lock` is as it was.
    lock.handle = Id(handle);
    return true;
}

void VOKSettingFileSystem::Unlock(File& lock, const std::string& path) {
    if (!lock.IsOpen()) return;
    std::string ignored;
    // A refusal skips only the explicit unlock, and its text is dropped as there is no one to give
    // it to. The range has to be the same as the one Lock took, or the system does not find the
    // lock.
    if (!Refused(Call::Unlock, path, ignored)) {
        OVERLAPPED where = {};
        UnlockFileEx(H(lock), 0, MAXDWORD, MAXDWORD, &where);
    }
    // Closing the handle releases the lock in any case.
    CloseHandle(H(lock));
    lock.handle = -1;
}

bool VOKSettingFileSystem::List(const std::string& directory, const std::string& prefix,
                                std::vector<std::string>& names, std::string& problem) {
    // Cleared before anything can fail, so that names from an earlier call are not taken for a
    // result.
    names.clear();
    if (Refused(Call::List, directory, problem)) return false;
    std::wstring pattern = Wide(directory);
    // Folder C:\s and prefix vok give the pattern C:\s\vok*. An empty folder gets no separator, so
    // the search runs in the current directory and not in the root.
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += Wide(prefix) + L"*";
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // No match and no such folder both count as success with an empty list.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
        return Fail("list directory", directory, problem, error);
    }
    do {
        // The comparison is exact on bytes while the system's match ignores case: with the prefix
        // "vok", a file "VOK.tmp" is found but not listed. Folders are not filtered out, and an
        // empty prefix lets "." and ".." through.
        const std::string name = Narrow(found.cFileName);
        // The pattern also matches short 8.3 names; keep only real prefixes.
        if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

bool VOKSettingFileSystem::Remove(const std::string& path, std::string& problem) {
    if (Refused(Call::Remove, path, problem)) return false;
    if (DeleteFileW(Wide(path).c_str())) return true;
    const DWORD error = GetLastError();
    // What counts is that the file is gone afterwards, so removing one that is not there succeeds.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
    return Fail("remove", path, problem, error);
}

namespace {
using ReadResult = VOKSettingFileSystem::ReadResult;

bool IsLink(const std::wstring& path) {
    // Reads the attributes of the path itself and does not follow a link, so a link whose target
    // is gone is still recognised. Any reparse point counts, not just symbolic links.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Why the file could not be opened: missing, or a failure with its reason.
ReadResult OpenFailure(const std::string& path, const std::wstring& wide, std::string& problem) {
    // Has to come first, and the function has to be called straight after the failed open, because
    // IsLink makes a system call of its own.
    const DWORD error = GetLastError();
    // A link to a file that is gone fails with the same codes as a file that is not there. Without
    // the IsLink test, a broken link would pass for settings that were never saved.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        return IsLink(wide) ? VOKSettingFileSystem::BrokenLink(path, false, problem)
                            : ReadResult::Missing;
    }
    if (error == ERROR_CANT_RESOLVE_FILENAME)
        return VOKSettingFileSystem::BrokenLink(path, true, problem);
    Fail("read", path, problem, error);
    return ReadResult::Failed;
}

// At most limit + 1 bytes, whatever the file holds.
ReadResult ReadAll(HANDLE handle, const std::string& path, std::size_t limit, std::string& content,
                   std::string& problem) {
    // The callback answers with the bytes it got, 0 at the end of the file, or -1 once it has set
    // `problem`.
    return VOKSettingFileSystem::ReadUpTo(limit, content, [&](char* buffer, std::size_t size) {
        DWORD got = 0;
        if (ReadFile(handle, buffer, static_cast<DWORD>(size), &got, nullptr))
            return static_cast<long long>(got);
        Fail("read", path, problem);
        return -1LL;
    });
}

// Only a file on a disk: not a directory, a device (CON, NUL) or a pipe.
const char* NotADiskFile(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& info) {
    // The type is tested before the attributes, since `info` is still all zeros for anything but a
    // disk file.
    const DWORD type = GetFileType(handle);
    if (type == FILE_TYPE_CHAR) return "a device";
    if (type == FILE_TYPE_PIPE) return "a pipe";
    if (type != FILE_TYPE_DISK) return "not a disk file";
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return "a directory";
    return nullptr;
}

ReadResult ReadOpen(HANDLE handle, const std::string& path, std::size_t limit, std::string& content,
                    unsigned& mode, std::string& problem) {
    BY_HANDLE_FILE_INFORMATION info = {};
    // Asked only of disk files: a device or pipe would fail here, and the message would not name
    // it as what it is.
    if (GetFileType(handle) == FILE_TYPE_DISK && !GetFileInformationByHandle(handle, &info)) {
        Fail("read", path, problem);
        return ReadResult::Failed;
    }
    if (const char* kind = NotADiskFile(handle, info)) {
        problem = std::string("cannot read ") + path + ": it is " + kind + ", not a regular file";
        return ReadResult::Failed;
    }
    // The system gives the size in two 32-bit halves; a high part of 1 and a low part of 0 make
    // 4294967296 bytes.
    const unsigned long long size =
        (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Refused before a byte is read, with `mode` and `content` untouched. The limit is passed on
    // to ReadAll all the same, because the file may grow after its size was taken.
    if (size > limit) return ReadResult::TooLarge;
    // Windows has just the read-only attribute to go by, so the mode is one of two: read for all,
    // or read and write for all.
    mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    // The size is at most `limit` here, so the cast loses nothing.
    content.reserve(static_cast<std::size_t>(size));
    return ReadAll(handle, path, limit, content, problem);
}
}  // namespace

VOKSettingFileSystem::ReadResult VOKSettingFileSystem::ReadFromStorage(const std::string& path,
                                                                       std::size_t limit,
                                                                       std::string& content,
                                                                       unsigned& mode,
                                                                       std::string& problem) {
    // Shares everything, so that a writer renaming over the file is never held up by a reader.
    // Backup semantics let a directory open too, so that it is named as what it is.
    const std::wstring wide = Wide(path);
    // Unlike in Lock, links are followed, so the content and mode are those of the file a link
    // names.
    const HANDLE handle = CreateFileW(
        wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return OpenFailure(path, wide, problem);
    // ReadOpen leaves the handle open on each of its ways out, so this function closes it,
    // whatever the result.
    const ReadResult result = ReadOpen(handle, path, limit, content, mode, problem);
    CloseHandle(handle);
    return result;
}

// The mode is not used on Windows; the file gets normal attributes. The handle shares nothing, so
// the file has to be closed before Rename can move it.
bool VOKSettingFileSystem::Create(const std::string& path, unsigned, File& file,
                                  std::string& problem) {
    if (Refused(Call::Create, path, problem)) return false;
    // CREATE_NEW fails when the name is taken, so a file that is already there is not overwritten.
    const HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Fail("create", path, problem);
    file.handle = Id(handle);
    return true;
}

bool VOKSettingFileSystem::Write(File& file, const std::string& path, const char* data,
                                 std::size_t size, std::string& problem) {
    if (Refused(Call::Write, path, problem)) return false;
    while (size > 0) {
        // WriteFile counts in 32 bits, so at most 1 GiB goes at a time: 2.5 GiB are written as 1,
        // 1 and 0.5. A size of 0 writes nothing and succeeds.
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(H(file), data, chunk, &written, nullptr))
            return Fail("write", path, problem);
        // A write that succeeds without taking a byte would keep the loop running for good. The
        // error is given by hand, as the system sets none for a success.
        if (written == 0) return Fail("write", path, problem, ERROR_WRITE_FAULT);
        data += written;
        size -= written;
    }
    return true;
}

bool VOKSettingFileSystem::Sync(File& file, const std::string& path, std::string& problem) {
    if (Refused(Call::Sync, path, problem)) return false;
    // Returns once the system has written its buffers for this file to the disk; it needs a handle
    // with write access, which Create gives.
    if (!FlushFileBuffers(H(file))) return Fail("flush", path, problem);
    return true;
}

bool VOKSettingFileSystem::Close(File& file, const std::string& path, std::string& problem) {
    if (!file.IsOpen()) return true;
    // A refused close still releases the handle, as otherwise the file would stay open and shared
    // with no one.
    if (Refused(Call::Close, path, problem)) {
        CloseHandle(H(file));
        file.handle = -1;
        return false;
    }
    const BOOL closed = CloseHandle(H(file));
    // Reset whether or not the close worked, so that the same handle is not closed twice.
    file.handle = -1;
    if (!closed) return Fail("close", path, problem);
    return true;
}

bool VOKSettingFileSystem::Rename(const std::string& from, const std::string& to,
                                  std::string& problem) {
    if (Refused(Call::Rename, to, problem)) return false;
    const std::wstring source = Wide(from);
    const std::wstring target = Wide(to);
    // A reader, an indexer or a virus scanner may hold the old file for a moment.
    for (int attempt = 0;; ++attempt) {
        // Replaces the target in one call, and WRITE_THROUGH makes it return only when the move is
        // on the disk. Copying is not allowed here, so two different drives give
        // ERROR_NOT_SAME_DEVICE.
        if (MoveFileExW(source.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        // Attempts 0 to 40 make 41 tries with 40 pauses of 50 ms, about 2 seconds. A lasting
        // denial, such as a read-only target, is therefore reported only after that time.
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || attempt >= 40)
            return Fail("rename over", to, problem, error);
        Sleep(50);
    }
}

// Reports success without touching the folder; Rename already asks for the move to be written
// through.
bool VOKSettingFileSystem::SyncDirectory(const std::string&, std::string&) {
    return true;
}

namespace {
// The path of an open file, without the \\?\ prefix where a drive or share name follows.
std::wstring FinalPath(HANDLE handle) {
    const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    // The first call gives the size with the terminating zero, the second the length without it:
    // \\?\C:\a.toml needs 14 and returns 13. A length that is not below the size means that the
    // path grew in between.
    const DWORD size = GetFinalPathNameByHandleW(handle, nullptr, 0, flags);
    if (size == 0) return std::wstring();
    std::wstring path(size, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(handle, &path[0], size, flags);
    if (length == 0 || length >= size) return std::wstring();
    path.resize(length);
    // Tested before the shorter prefix, which it also starts with: \\?\UNC\srv\share\f becomes
    // \\srv\share\f.
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\\\" + path.substr(8);
    if (path.compare(0, 4, L"\\\\?\\") == 0) return path.substr(4);
    return path;
}
}  // namespace

bool VOKSettingFileSystem::Resolve(const std::string& path, std::string& target,
                                   std::string& problem) {
    const std::wstring wide = Wide(path);
    // Only the last part of the path is looked at. A plain file, a missing one, or a file inside a
    // linked folder keeps its path unchanged.
    if (!IsLink(wide)) {
        target = path;
        return true;
    }
    // An access of 0 is enough to ask for the file's name and needs no right to read it. The open
    // follows a chain of links to its end.
    const HANDLE handle =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        problem = "cannot follow the symbolic link " + path + ": " +
                  (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                       ? std::string("the file it names does not exist")
                   : error == ERROR_CANT_RESOLVE_FILENAME ? std::string("it is in a loop of links")
                                                          : Reason(error));
        return false;
    }
    const std::wstring final = FinalPath(handle);
    // Taken before CloseHandle, which could replace it.
    const DWORD error = GetLastError();
    CloseHandle(handle);
    if (final.empty()) return Fail("follow the symbolic link", path, problem, error);
    target = Narrow(final.c_str());
    return true;
}

bool VOKSettingFileSystem::GetEnvironment(const char* name, std::string& value) {
    const std::wstring wide = Wide(name);
    const DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    // The size counts the terminating zero, so 0 is a variable that is not set and 1 an empty one;
    // both are treated as not set.
    if (size <= 1) return false;
    std::wstring text(size, L'\0');
    const DWORD got = GetEnvironmentVariableW(wide.c_str(), &text[0], size);
    // On success the count leaves out the zero and is below `size`; otherwise the variable was
    // removed, emptied or grew between the two calls.
    if (got == 0 || got >= size) return false;
    text.resize(got);
    value = Narrow(text.c_str());
    return !value.empty();
}

unsigned long VOKSettingFileSystem::ProcessId() {
    return GetCurrentProcessId();
}

bool VOKSettingFileSystem::IsAbsolute(const std::string& path) {
    // C:\ or C:/, or \\server\share and \\?\ forms; not C:folder, \folder or folder.
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    // The length is tested first, which keeps the three indices within the text.
    const bool drive = path.size() >= 3 &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && separator(path[2]);
    return drive || (path.size() >= 2 && separator(path[0]) && separator(path[1]));
}

std::string VOKSettingFileSystem::Parent(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.pop_back();
    const std::size_t cut = trimmed.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : trimmed.substr(0, cut == 0 ? 1 : cut);
}

bool VOKSettingFileSystem::DefaultDirectory(std::string& directory, std::string& existing,
                                            std::string& problem) {
    std::string base;
    if (!FolderFromEnvironment("APPDATA", base, problem)) {
        // A reason that FolderFromEnvironment gave is kept; only without one is the general text
        // used.
        if (problem.empty())
            problem = "no settings directory: neither VOK_SETTINGS_DIR nor APPDATA is set";
        return false;
    }
    directory = Join(base, "VOK");
    // Given to MakeDirectory as `existing`, this lets the VOK folder be created but not the folder
    // above it.
    existing = base;
    return true;
}

// Windows drops a space or a dot at the end of a folder's name, so that such a folder would be
// another one than the one named.
bool VOKSettingFileSystem::KeepsFolderNames(const std::string& directory, std::string& problem) {
    std::size_t start = 0;
    // Goes through the parts between separators: C:\a.\b gives "C:", "a." and "b", and the second
    // is refused. When no separator is left, `end` becomes the size, so `start` passes it and the
    // loop ends.
    while (start <= directory.size()) {
        std::size_t end = directory.find_first_of("\\/", start);
        if (end == std::string::npos) end = directory.size();
        const std::string part = directory.substr(start, end - start);
        // Doubled or trailing separators give empty parts, which have no last character to look
        // at. The parts "." and ".." end in a dot but are steps in a path, not names.
        if (!part.empty() && part != "." && part != ".." && part != "?" &&
            (part.back() == ' ' || part.back() == '.')) {
            problem = "the settings folder " + directory + " has a folder name ending in " +
                      (part.back() == ' ' ? "a space" : "a dot") + " (\"" + part +
                      "\"), which Windows does not keep: no settings directory";
            return false;
        }
        start = end + 1;
    }
    return true;
}
