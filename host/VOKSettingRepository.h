#pragma once
/// \class VOKSettingRepository
/// A named settings repository: flat keys, each holding one string, 32-bit float or 32-bit int.
/// Used from one thread.
/// - The file: each repository is the TOML file `<directory>/<name>.toml`, one top-level key per
///   entry, its TOML type giving the kind; a person may read and edit it.
/// - The directory: the one given to SetStorageDirectory, else VOK_SETTINGS_DIR, else
///   $XDG_CONFIG_HOME/vok or $HOME/.config/vok (Linux) or `%APPDATA%\VOK` (Windows); it is looked
///   up when a repository is opened and created on the first save. A folder from the environment
///   must be an absolute path (a relative XDG_CONFIG_HOME is ignored, as the base directory rules
///   ask; any other relative one leaves no storage directory), and a save creates only the
///   settings folder below it (and, under HOME, .config), never a missing chain above it. On
///   Windows a folder name ending in a space or a dot, which Windows would not keep, leaves no
///   storage directory.
/// - Opening: GetRepository gives the same object for the same name for the life of the process
///   (until CloseAll); the file is parsed once, on that first open.
/// - A settings file: only a regular file of at most kMaxFileBytes is one. A symbolic link there
///   stays a link: it is followed to the file it finally names, afresh at each save, and that file
///   is the one replaced.
/// - A read-only file: one whose owner has no write permission (on Windows: marked read-only); it
///   is read, never saved.
/// - Writes change the open repository; SaveRepository makes them persistent.
/// - A save locks the lock file beside the file (`<file>.lock`, which must be a regular file,
///   never a link; on Windows it waits at most about five seconds for another process's lock),
///   reads the file as it is now, applies the keys this process changed since its last successful
///   save, and renames a flushed temporary file over the old one: keys written by other processes
///   are kept, and a failure leaves the old file whole.
/// - A person's edits survive: a save changes the file's text only where it must; comments, blank
///   lines, the order of entries and the text of every entry it did not change stay byte for
///   byte; a changed value's text is replaced in its place, and new entries follow the last
///   top-level value (in a file with none, they go before its earliest table header), in the order
///   they were first written.
/// - The check: before the new text is put in place it is parsed and checked: every entry written
///   reads back at the top level as the value and kind written, every other entry as it was.
///   Where the file is this process's own last text and every value written replaces, on its own
///   line, a top-level value of the same kind, only each replaced line is parsed, in its place:
///   the rest of the text is the one that parsed before. A text that fails the check is never put
///   in place: the whole file is then written afresh
///   (without comments, keeping the byte-order mark and the line ends) if that passes the check,
///   else the save fails.
/// - A key written that names a table of the file (a [header], [[array of tables]] or dotted key)
///   makes the save fail, naming it, rather than lose what the table holds.
/// - After a save, reads give what a new process reads from the saved file.
/// - Values come back as written: floats bit for bit (a NaN as a NaN), strings byte for byte.

#include "VOKHostExport.h"
#include "VOKString.h"

class VOKISysSettingController;

class VOKHOST_EXPORT VOKSettingRepository {
public:
    /// The access asked of GetRepository (accepted, not otherwise used).
    enum AccessType { ReadAccess = 0, ReadWriteAccess = 1 };

    /// The largest settings file, in bytes (4 MiB; ten full snap slots take about 6 KB). A larger
    /// file is never read past this size, nor replaced; a save that would make one fails.
    static constexpr long long kMaxFileBytes = 4 * 1024 * 1024;

    /// The repository of that name, or null when it is unavailable: a name that is not 1 to 64
    /// characters of A-Z a-z 0-9 _ - (checked before any file is touched); a file that cannot be
    /// read, does not parse, is larger than kMaxFileBytes or is not a regular file (a directory,
    /// FIFO, device or socket, found at once, without blocking), a symbolic link to nothing or a
    /// loop of links (each left as it is, and tried again at the next call); no storage
    /// directory; or a fault that a test injected. GetLastProblem then says why. A missing file is
    /// an empty repository. The other arguments are accepted and not otherwise used.
    static VOKSettingRepository* GetRepository(const char* name, int options, AccessType access,
                                               VOKISysSettingController* controller);

    /// Reads return 1 when the key holds a value of the asked kind and it was copied into the
    /// destination; a float read also takes a whole number that a float holds exactly (a person's
    /// "= 2"). Otherwise 0 and the destination is untouched: a null or empty key or destination,
    /// a missing key, another kind (a float for an integer read, a whole number such as 16777217
    /// that no float holds), an integer outside 32 bits, a float whose value rounds beyond the
    /// largest float, a string holding a zero byte.
    /// Numbers are read and written one at a time: count must be 1.
    ///@{
    long ReadSetting(const char* key, VOKString* value);
    long ReadSetting(const char* key, float* values, long count);
    long ReadSetting(const char* key, int* values, long count);
    ///@}

    /// Writes create or replace the entry and return 1; 0 stores nothing (a null or empty key,
    /// a null source, count other than 1, a key or text that is not valid UTF-8, or a key whose
    /// writes a test made fail). Any key text is allowed; the file quotes it as needed.
    ///@{
    long WriteSetting(const char* key, VOKString* value, int flags);
    long WriteSetting(const char* key, float* values, long count, int flags);
    long WriteSetting(const char* key, int* values, long count, int flags);
    ///@}

    /// Persists the writes made since the last successful save: 1 on success, 0 on failure, in
    /// which case the file stays as it was, the writes stay pending for the next save and
    /// GetLastProblem says why. Once the new file is renamed into place the save has happened:
    /// a directory flush that fails after it is noted in GetLastProblem, and the result is 1. It
    /// fails, among other reasons, when the file no longer parses or is no longer a regular file of
    /// at most kMaxFileBytes, when it would grow beyond that, when its owner has no write
    /// permission (even for root, who could write it), and when a symbolic link there leads nowhere
    /// or loops. With nothing to persist, the file is not touched. Temporary files a killed saver
    /// left beside the file are removed.
    long SaveRepository(const char* unused);

    /// A stand-in operation beyond the host's own: drops this process's write of the key that no
    /// save has made persistent yet, so that the key reads again as this process last read or
    /// saved it and no later save changes it. For a caller whose operation failed, so that nothing
    /// of it lands with a later save over what another process stored meanwhile. 1 when a pending
    /// write was dropped; 0 when none was pending (a null key included): nothing changes.
    long DropPendingWrite(const char* key);

    // Controls for tests and tools.
    /// Where repositories opened from now on live (UTF-8); null or empty goes back to the
    /// default directory. Repositories already open keep their file.
    static void SetStorageDirectory(const char* directory);
    /// Forgets every open repository (unsaved writes are dropped; pointers given out before are
    /// no longer valid) and the last problem; the next GetRepository reads storage afresh, as a
    /// new process would.
    static void CloseAll();
#ifdef VOKHOST_TEST_SUPPORT
    // Fault switches for tests, declared for the targets of this source tree only (VOKHost's
    // build interface defines VOKHOST_TEST_SUPPORT). Deprecated as API: exported until 2.0 for
    // the ABI of 1.0 alone.
    // While nonzero, GetRepository answers null.
    static void SetUnavailable(int unavailable);
    // From now on, WriteSetting of exactly this key returns 0 and stores nothing.
    static void FailWritesOfKey(const char* key);
    // While nonzero, SaveRepository fails and persists nothing.
    static void FailSaves(int fail);
    // Undoes SetUnavailable, FailWritesOfKey and FailSaves (not SetStorageDirectory).
    static void ClearInjectedFaults();
#endif
    /// One line naming the last reason a repository was unavailable or a save failed (for a
    /// file that does not parse: its path, line and column); empty when none since CloseAll.
    /// Valid until the next call of this class.
    static const char* GetLastProblem();
    /// Empties GetLastProblem, so that what it says next comes from calls made after this one.
    static void ClearLastProblem();
    /// The directory (UTF-8) that repositories opened from now on live in: the one set with
    /// SetStorageDirectory, else the default; empty when no default can be found. Valid until the
    /// next call of this class.
    static const char* GetStorageDirectory();

    /// Whether `name` (a file name without its folder, UTF-8) is one of the files a save keeps
    /// beside the settings file named `settingsName`: the file itself, its lock (`<file>.lock`) or
    /// one of its temporary files (`<file>.tmp-<process>-<number>`).
    /// - On Windows ASCII letters compare without regard to case, as the file system compares.
    /// - False when either is null or empty.
    static bool IsRepositoryFileName(const char* name, const char* settingsName);
    /// What the lock's name adds to the settings file's name (".lock").
    static const char* LockSuffix();

    /// What a key holds, whatever a read of it would give.
    enum SettingKind {
        NoSetting = 0,        ///< nothing: a missing key, or a null or empty one
        StringSetting = 1,    ///< text
        IntegerSetting = 2,   ///< a whole number (within 32 bits or not)
        FloatSetting = 3,     ///< a number with a fraction or exponent, inf or nan
        BooleanSetting = 4,   ///< true or false
        DateSetting = 5,      ///< a date
        TimeSetting = 6,      ///< a time of day
        DateTimeSetting = 7,  ///< a date with a time
        ArraySetting = 8,     ///< an array written as a value, [ ... ]
        TableSetting = 9,     ///< a table written as a value, { ... }
        SectionSetting = 10   ///< a table or array of tables written as [header], [[header]] or
                              ///< dotted keys: a save that writes this key fails (SaveRepository)
    };
    /// The kind of value key holds in this open repository, as a read would find it (an unsaved
    /// write included). Reads nothing from storage and changes nothing.
    SettingKind GetSettingKind(const char* key) const;

    VOKSettingRepository(const VOKSettingRepository&) = delete;
    VOKSettingRepository& operator=(const VOKSettingRepository&) = delete;
    ~VOKSettingRepository();

private:
    struct State;
    explicit VOKSettingRepository(State* state);
    State* _state;
};
