#pragma once
// The file-system calls of the settings repository, gathered in one thin layer so that a test
// can make any of them fail, or stop the process at a chosen call, through one hook.
//
// Paths are UTF-8 text; on Windows they are turned into UTF-16 for the wide-character API.
// Every operation returns true on success; on failure it returns false and sets `problem` to
// one line naming the operation, the path and the system's reason.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "VOKHostExport.h"

class VOKSettingFileSystem {
public:
    // The operations, in the order a save makes them.
    enum class Call {
        MakeDirectory,  // create a directory and its missing parents
        Lock,           // open (creating) a lock file and wait for its exclusive lock
        Unlock,         // release the lock and close the lock file
        List,           // list the names in a directory that begin with a prefix
        Remove,         // delete a file
        Read,           // read a whole file through a handle closed at once
        Create,         // create a new file that must not exist yet
        Write,          // write bytes to a created file
        Sync,           // flush a created file to the device
        Close,          // close a created file
        Rename,         // move a file over another, replacing it atomically
        SyncDirectory,  // flush a directory's entries to the device (not made on Windows)
    };

    // Called before every operation with its call and path. A nonzero answer makes the
    // operation fail without doing anything, as if the system had refused it; a harness may
    // also stop the process there. Null, the default, means no hook. Exported only from builds
    // with tests or fuzz targets; a shipped build keeps it inside the library.
    using Hook = int (*)(Call call, const char* path);
    VOKHOST_EXPORT static void SetHook(Hook hook);

    // An open file: a descriptor, or a HANDLE on Windows; -1 when none.
    struct File {
        std::intptr_t handle = -1;
        bool IsOpen() const { return handle != -1; }
    };

    enum class ReadResult { Read, Missing, TooLarge, Failed };

    // Creates `directory` and any missing parent below `existing` (mode 0700 on Linux): when
    // `existing` is not empty, it and the folders above it must be there already, and their
    // absence is a failure that says so. An existing directory is success; an existing file of
    // that name is a failure.
    static bool MakeDirectory(const std::string& directory, const std::string& existing,
                              std::string& problem);

    // Opens or creates the lock file and waits until this process holds its exclusive lock: on
    // Linux for as long as it takes, on Windows for at most five seconds, then fails saying that
    // another process holds it. Anything but a regular file in the lock file's place (a symbolic
    // link, which is never followed, a directory, a FIFO, a device) fails, named.
    static bool Lock(const std::string& path, File& lock, std::string& problem);
    // Releases the lock and closes the file; a closed `lock` is left alone.
    static void Unlock(File& lock, const std::string& path);

    // The names (not paths) of the entries of `directory` that begin with `prefix`. A missing
    // directory lists nothing.
    static bool List(const std::string& directory, const std::string& prefix,
                     std::vector<std::string>& names, std::string& problem);

    // Deletes a file; a missing file is success.
    static bool Remove(const std::string& path, std::string& problem);

    // The whole content of a regular file of at most `limit` bytes, and its permission bits
    // (on Windows 0444 for a read-only file, else 0666). A file that does not exist, or whose
    // directory does not, gives Missing; a file larger than `limit` gives TooLarge, read no
    // further than one byte past it. Anything else that is not a regular file (a directory, a
    // FIFO, a device, a socket), a symbolic link to nothing or a loop of them fails at once:
    // the file is opened without blocking and its type checked on the open handle.
    static ReadResult Read(const std::string& path, std::size_t limit, std::string& content,
                           unsigned& mode, std::string& problem);
    // Failed, with `problem` naming path as a symbolic link to a file that does not exist or,
    // when `loop`, as a link in a loop of links.
    static ReadResult BrokenLink(const std::string& path, bool loop, std::string& problem);
    // Appends what `readSome` reads to content until the end, or until it holds one byte more
    // than `limit` (TooLarge). `readSome(buffer, size)` reads at most size bytes into buffer and
    // gives how many (0 at the end), or a negative number when the read failed (Failed).
    static ReadResult ReadUpTo(std::size_t limit, std::string& content,
                               const std::function<long long(char*, std::size_t)>& readSome);

    // Creates a new file for writing; fails when one of that name exists. `mode`, when nonzero,
    // gives its permission bits on Linux.
    static bool Create(const std::string& path, unsigned mode, File& file, std::string& problem);
    // Writes all of `size` bytes, retrying short writes.
    static bool Write(File& file, const std::string& path, const char* data, std::size_t size,
                      std::string& problem);
    static bool Sync(File& file, const std::string& path, std::string& problem);
    // Closes the file; it is closed afterwards even when the result is a failure.
    static bool Close(File& file, const std::string& path, std::string& problem);

    // Moves `from` over `to` in one step. On Windows, with write-through, retried for about two
    // seconds while another process holds `to` open in a way that prevents it.
    static bool Rename(const std::string& from, const std::string& to, std::string& problem);

    // Makes a rename in `directory` durable (Linux); does nothing on Windows.
    static bool SyncDirectory(const std::string& directory, std::string& problem);

    // Not routed through the hook.
    // The file that replacing `path` must replace: `path` itself, or the file a symbolic link
    // there finally names, the chain followed to its end (as a full path). A path that does not
    // exist is itself. Fails for a link to nothing and for a loop of links.
    static bool Resolve(const std::string& path, std::string& target, std::string& problem);
    // The value of an environment variable as UTF-8; false when unset or empty.
    static bool GetEnvironment(const char* name, std::string& value);
    // This process's identifier.
    static unsigned long ProcessId();
    // The separator between a directory and a name.
    static const char kSeparator;
    // Whether file names compare without regard to ASCII case (Windows).
    static const bool kNamesIgnoreCase;

    // Paths and the settings folder, by this platform's rules (not routed through the hook).
    // `name` in `directory`, with one separator between them.
    static std::string Join(const std::string& directory, const std::string& name);
    // True for an absolute path: /... on POSIX; C:\ or C:/ and \\server forms on Windows.
    static bool IsAbsolute(const std::string& path);
    // The folder that holds `path`: "" for a path without one.
    static std::string Parent(const std::string& path);
    // A value of the environment that names a folder: true only for an absolute one; a relative
    // one is false with `problem` naming it, an unset one false with `problem` left as it was.
    static bool FolderFromEnvironment(const char* name, std::string& value, std::string& problem);
    // The default settings folder from the environment (XDG_CONFIG_HOME or HOME on POSIX, APPDATA
    // on Windows), and `existing`, the folder above it that must exist; false with `problem`.
    static bool DefaultDirectory(std::string& directory, std::string& existing,
                                 std::string& problem);
    // False, with `problem` saying why, for a folder this platform would not keep as named (on
    // Windows a folder name ending in a space or a dot).
    static bool KeepsFolderNames(const std::string& directory, std::string& problem);

private:
    // This platform's part of Read, after the hook: opens the file without blocking, checks the
    // open handle's type and size, and reads it.
    static ReadResult ReadFromStorage(const std::string& path, std::size_t limit,
                                      std::string& content, unsigned& mode, std::string& problem);
    // True when the hook refuses the call; `problem` then says so.
    static bool Refused(Call call, const std::string& path, std::string& problem);
    // False, with `problem` saying that `existing`, the folder `directory` goes in, is missing.
    static bool MissingParent(const std::string& directory, const std::string& existing,
                              std::string& problem);
};
