// The file-system layer on Linux and other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "detail/VOKSettingFileSystem.h"

// Carries out the file operations with POSIX calls, turning a failed call into false or a
// ReadResult and a one-line problem built from errno. The operations that have a Call ask the hook
// through Refused before touching the file system, while the path and environment helpers do not.
// A File holds a descriptor from Create until Close, or from Lock until Unlock, and -1 otherwise.
// Replacing a file runs Create, Write, Sync, Close, Rename and then SyncDirectory, so that the
// content reaches the device before the new name does. Reading goes from ReadFromStorage through
// ReadOpen to ReadAll, or to OpenFailure when the open fails.
const char VOKSettingFileSystem::kSeparator = '/';
const bool VOKSettingFileSystem::kNamesIgnoreCase = false;

namespace {
// The default argument reads errno at the point of the call, before the strings built in the body
// can change it. A caller that makes another system call first, such as close, must save errno and
// pass it as `error`.
bool Fail(const char* what, const std::string& path, std::string& problem, int error = errno) {
    problem = std::string("cannot ") + what + " " + path + ": " + std::strerror(error);
    return false;
}

int Fd(const VOKSettingFileSystem::File& file) {
    return static_cast<int>(file.handle);
}

bool IsDirectory(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Has no case for a symbolic link: fstat and stat describe what a link leads to, and Lock, which
// uses lstat, names a link itself before coming here.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Creates `path` and its missing parents, but none of `floor` length or shorter (those must be
// there already).
bool MakeDirectories(const std::string& path, std::size_t floor, int& error) {
    // Tries the full path first and climbs to the parent only on ENOENT, so an existing folder
    // costs one mkdir and one stat.
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    error = errno;
    // EEXIST is also the answer when a file has the name; ENOTDIR then replaces it so that the
    // message gives the real obstacle.
    if (error == EEXIST) {
        if (IsDirectory(path)) return true;
        error = ENOTDIR;
        return false;
    }
    if (error != ENOENT) return false;
    const std::size_t cut = path.find_last_of('/');
    // With floor 7 for /home/u, a missing /home/u/.config/vok is cut at 15, so .config may be
    // created. From /home/u/.config the cut is 7, which is not above the floor, so /home/u itself
    // is not created and `error` stays ENOENT.
    if (cut == std::string::npos || cut == 0 || cut <= floor) return false;
    if (!MakeDirectories(path.substr(0, cut), floor, error)) return false;
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    error = errno;
    // Another process may have created the folder since the first attempt; that counts as success,
    // provided it is a directory.
    return error == EEXIST && IsDirectory(path);
}
}  // namespace

bool VOKSettingFileSystem::MakeDirectory(const std::string& directory, const std::string& existing,
                                         std::string& problem) {
    if (Refused(Call::MakeDirectory, directory, problem)) return false;
    std::string path = directory;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Reported for an empty path, for which MakeDirectories is not called and so sets no error.
    int error = EINVAL;
    if (path.empty() || !MakeDirectories(path, existing.size(), error)) {
        // ENOENT is what MakeDirectories leaves when it stops at the floor, so here it means that
        // `existing` is missing.
        if (error == ENOENT && !existing.empty())
            return MissingParent(directory, existing, problem);
        return Fail("create directory", directory, problem, error);
    }
    return true;
}

bool VOKSettingFileSystem::Lock(const std::string& path, File& lock, std::string& problem) {
    if (Refused(Call::Lock, path, problem)) return false;
    // A link in the lock's place is refused rather than followed (it would make the save create
    // or lock a file elsewhere); without blocking, so that a FIFO there is found, not waited on.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Saved before lstat, which can overwrite errno. The lstat serves only to explain the
        // failure: O_NOFOLLOW reports a link as ELOOP and a directory opened for writing gives
        // EISDIR, and both are better named by kind.
        const int error = errno;
        struct stat status;
        if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
            problem = "cannot lock " + path + ": it is " +
                      (S_ISLNK(status.st_mode) ? "a symbolic link" : KindOf(status.st_mode)) +
                      ", not a regular file: left as it is";
            return false;
        }
        return Fail("open lock file", path, problem, error);
    }
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return Fail("lock", path, problem, error);
    }
    // A successful open does not prove a regular file, since a FIFO or a device can open too. The
    // check is on the descriptor, so it concerns the very file that would be locked.
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        problem = std::string("cannot lock ") + path + ": it is " + KindOf(status.st_mode) +
                  ", not a regular file: left as it is";
        return false;
    }
    int result;
    // A signal can interrupt the wait for another holder; flock is then called again rather than
    // failing the save.
    do {
        result = ::flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        return Fail("lock", path, problem, error);
    }
    // Set only once the lock is held, so a failed Lock leaves `lock` as it was and no descriptor
    // open.
    lock.handle = fd;
    return true;
}

void VOKSettingFileSystem::Unlock(File& lock, const std::string& path) {
    if (!lock.IsOpen()) return;
    std::string ignored;
    // A refusal by the hook skips only the explicit release. Unlock has no result to report it
    // with, so the text is dropped.
    if (!Refused(Call::Unlock, path, ignored)) ::flock(Fd(lock), LOCK_UN);
    // Closing the descriptor releases the lock in any case.
    ::close(Fd(lock));
    lock.handle = -1;
}

bool VOKSettingFileSystem::List(const std::string& directory, const std::string& prefix,
                                std::vector<std::string>& names, std::string& problem) {
    names.clear();
    if (Refused(Call::List, directory, problem)) return false;
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) {
        // A missing folder is success with `names` empty, as cleared above.
        if (errno == ENOENT) return true;
        return Fail("list directory", directory, problem);
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        // Compares only the first prefix.size() characters; a name shorter than the prefix does
        // not match.
        if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    }
    ::closedir(listing);
    return true;
}

bool VOKSettingFileSystem::Remove(const std::string& path, std::string& problem) {
    if (Refused(Call::Remove, path, problem)) return false;
    // A file already gone is the state asked for, so ENOENT counts as success.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    return Fail("remove", path, problem);
}

namespace {
using ReadResult = VOKSettingFileSystem::ReadResult;

std::string NotRegular(const std::string& path, mode_t mode) {
    return std::string("cannot read ") + path + ": it is " + KindOf(mode) + ", not a regular file";
}

// Why the file could not be opened: missing, or a failure with its reason.
ReadResult OpenFailure(const std::string& path, std::string& problem) {
    // Must be read first, as the lstat and stat calls below can change errno. The caller must
    // likewise make no call between the failed open and this one.
    const int error = errno;
    // ENOENT is given both for a name that is not there and for a link whose target is not; lstat
    // looks at the name itself and tells them apart. ENOTDIR means that a part of the path before
    // the last is not a folder, so the file cannot exist either.
    if (error == ENOENT || error == ENOTDIR) {
        struct stat link;
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return ReadResult::Missing;
        return VOKSettingFileSystem::BrokenLink(path, false, problem);
    }
    if (error == ELOOP) return VOKSettingFileSystem::BrokenLink(path, true, problem);
    if (struct stat status; ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        // A socket cannot be opened at all (ENXIO); it is named as what it is all the same.
        problem = NotRegular(path, status.st_mode);
    } else {
        Fail("read", path, problem, error);
    }
    return ReadResult::Failed;
}

// At most limit + 1 bytes, whatever the file holds.
ReadResult ReadAll(int fd, const std::string& path, std::size_t limit, std::string& content,
                   std::string& problem) {
    // The lambda keeps to ReadUpTo's contract: an interrupted read is repeated, and -1 is returned
    // only after `problem` is set, because ReadUpTo itself reports no reason.
    return VOKSettingFileSystem::ReadUpTo(limit, content, [&](char* buffer, std::size_t size) {
        for (;;) {
            const ssize_t got = ::read(fd, buffer, size);
            if (got >= 0) return static_cast<long long>(got);
            if (errno == EINTR) continue;
            Fail("read", path, problem);
            return -1LL;
        }
    });
}

ReadResult ReadOpen(int fd, const std::string& path, std::size_t limit, std::string& content,
                    unsigned& mode, std::string& problem) {
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        Fail("read", path, problem);
        return ReadResult::Failed;
    }
    // Checked before the size, which says nothing useful for a FIFO or a device, and before any
    // read, which could wait on one.
    if (!S_ISREG(status.st_mode)) {
        problem = NotRegular(path, status.st_mode);
        return ReadResult::Failed;
    }
    // Turns a large file away without reading it: with limit 100, a size of 101 stops here and 100
    // goes on. A file that grows after this check is still caught by ReadUpTo.
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > limit)
        return ReadResult::TooLarge;
    mode = static_cast<unsigned>(status.st_mode & 07777);
    content.reserve(static_cast<std::size_t>(status.st_size));
    return ReadAll(fd, path, limit, content, problem);
}
}  // namespace

VOKSettingFileSystem::ReadResult VOKSettingFileSystem::ReadFromStorage(const std::string& path,
                                                                       std::size_t limit,
                                                                       std::string& content,
                                                                       unsigned& mode,
                                                                       std::string& problem) {
    // Without blocking: a FIFO with no writer would otherwise hold the open up for good.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return OpenFailure(path, problem);
    const ReadResult result = ReadOpen(fd, path, limit, content, mode, problem);
    ::close(fd);
    return result;
}

bool VOKSettingFileSystem::Create(const std::string& path, unsigned mode, File& file,
                                  std::string& problem) {
    if (Refused(Call::Create, path, problem)) return false;
    // O_EXCL makes the open fail if anything has the name, even a symbolic link, so an existing
    // file is never truncated or written through. With `mode` 0 the permissions are 0666 less the
    // process's umask; fchmod below is not subject to the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return Fail("create", path, problem);
    // The new file keeps the permissions of the one it replaces.
    if (mode != 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        // Saved because close and unlink can change errno. Deleting the file is right here because
        // O_EXCL guarantees that this call created it.
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return Fail("set permissions of", path, problem, error);
    }
    file.handle = fd;
    return true;
}

bool VOKSettingFileSystem::Write(File& file, const std::string& path, const char* data,
                                 std::size_t size, std::string& problem) {
    if (Refused(Call::Write, path, problem)) return false;
    // A write may take fewer bytes than asked: if 4 of 10 are written, `data` moves on by 4 and 6
    // remain. The hook is asked once for the whole, not once per piece.
    while (size > 0) {
        const ssize_t written = ::write(Fd(file), data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return Fail("write", path, problem);
        }
        // A write of 0 bytes sets no errno and makes no progress, so it is reported as EIO instead
        // of looping for ever.
        if (written == 0) return Fail("write", path, problem, EIO);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool VOKSettingFileSystem::Sync(File& file, const std::string& path, std::string& problem) {
    if (Refused(Call::Sync, path, problem)) return false;
    if (::fsync(Fd(file)) != 0) return Fail("flush", path, problem);
    return true;
}

bool VOKSettingFileSystem::Close(File& file, const std::string& path, std::string& problem) {
    if (!file.IsOpen()) return true;
    const int fd = Fd(file);
    // Cleared before the hook and the close, so the File counts as closed on both failure paths
    // and a second Close does nothing. The descriptor lives on in `fd` for the actual close.
    file.handle = -1;
    if (Refused(Call::Close, path, problem)) {
        ::close(fd);
        return false;
    }
    // A failed close is not retried: on Linux the descriptor is gone whatever close answers.
    if (::close(fd) != 0) return Fail("close", path, problem);
    return true;
}

bool VOKSettingFileSystem::Rename(const std::string& from, const std::string& to,
                                  std::string& problem) {
    // The hook and the message get the destination, not the temporary name. Both paths must be on
    // one file system, or rename fails with EXDEV.
    if (Refused(Call::Rename, to, problem)) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) return Fail("rename over", to, problem);
    return true;
}

bool VOKSettingFileSystem::SyncDirectory(const std::string& directory, std::string& problem) {
    if (Refused(Call::SyncDirectory, directory, problem)) return false;
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail("open directory", directory, problem);
    const int result = ::fsync(fd);
    // Kept before close can overwrite it; it means something only when `result` is not 0.
    const int error = errno;
    ::close(fd);
    // Some file systems cannot flush a directory; the rename is then as durable as they allow.
    if (result != 0 && error != EINVAL && error != ENOTSUP)
        return Fail("flush directory", directory, problem, error);
    return true;
}

bool VOKSettingFileSystem::Resolve(const std::string& path, std::string& target,
                                   std::string& problem) {
    struct stat status;
    // Anything but a link is its own target, including a path that lstat cannot find, so a first
    // save can create it.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        target = path;
        return true;
    }
    // With a null buffer realpath allocates the result, which is freed below once copied. It
    // follows the whole chain and fails if the final file is missing.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        const int error = errno;
        problem = "cannot follow the symbolic link " + path + ": " +
                  (error == ENOENT  ? std::string("the file it names does not exist")
                   : error == ELOOP ? std::string("it is in a loop of links")
                                    : std::string(std::strerror(error)));
        return false;
    }
    target = resolved;
    std::free(resolved);
    return true;
}

bool VOKSettingFileSystem::GetEnvironment(const char* name, std::string& value) {
    const char* text = std::getenv(name);
    // A variable set to nothing counts as unset, and `value` is then left unchanged.
    if (!text || !*text) return false;
    value = text;
    return true;
}

unsigned long VOKSettingFileSystem::ProcessId() {
    return static_cast<unsigned long>(::getpid());
}

bool VOKSettingFileSystem::IsAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

std::string VOKSettingFileSystem::Parent(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const std::size_t cut = trimmed.find_last_of('/');
    // A cut at 0 keeps the slash, so the parent of /a is / and not the empty string. /a/b/ loses
    // its last slash first and gives /a; a bare name gives "".
    return cut == std::string::npos ? std::string() : trimmed.substr(0, cut == 0 ? 1 : cut);
}

bool VOKSettingFileSystem::DefaultDirectory(std::string& directory, std::string& existing,
                                            std::string& problem) {
    std::string base;
    if (GetEnvironment("XDG_CONFIG_HOME", base) && IsAbsolute(base)) {
        // A relative value is ignored, as the base directory rules ask.
        directory = Join(base, "vok");
    } else if (FolderFromEnvironment("HOME", base, problem)) {
        directory = Join(Join(base, ".config"), "vok");
    } else {
        // FolderFromEnvironment fills `problem` for a relative HOME but leaves it alone for an
        // unset one. This test relies on the caller passing it in empty.
        if (problem.empty())
            problem = "no settings directory: neither VOK_SETTINGS_DIR nor HOME is set";
        return false;
    }
    // The variable's own folder must exist already. With HOME as the base, .config below it may
    // still be created; with XDG_CONFIG_HOME only vok may.
    existing = base;
    return true;
}

// POSIX stores a name ending in a space or a dot as given, so there is nothing to refuse.
bool VOKSettingFileSystem::KeepsFolderNames(const std::string&, std::string&) {
    return true;
}
