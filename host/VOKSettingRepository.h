#pragma once
// A named settings repository: flat keys, each holding one string, 32-bit float or 32-bit int.
// Repositories are files in a storage directory; GetRepository gives the same object for the same
// name for the life of the process (until CloseAll), parsed once on first open. Writes change
// the open repository; SaveRepository makes them persistent, merging them into the file as it
// is on disk so that keys written by others are kept.

#include "VOKHostExport.h"
#include "VOKString.h"

class VOKISysSettingController;

class VOKHOST_EXPORT VOKSettingRepository {
public:
    enum AccessType { ReadAccess = 0, ReadWriteAccess = 1 };

    // The repository of that name, or null when it is unavailable: a name that is not 1 to 64
    // characters of A-Z a-z 0-9 _ -, a file that does not parse, or SetUnavailable. The other
    // arguments are accepted and not otherwise used.
    static VOKSettingRepository* GetRepository(const char* name, int options, AccessType access,
                                               VOKISysSettingController* controller);

    // Reads return 1 when the key holds a value of the asked kind (and, for numbers, within its
    // 32-bit range) and it was copied into the destination; otherwise 0, destination untouched.
    // Numbers are read and written one at a time: count must be 1.
    long ReadSetting(const char* key, VOKString* value);
    long ReadSetting(const char* key, float* values, long count);
    long ReadSetting(const char* key, int* values, long count);

    // Writes create or replace the entry and return 1; 0 stores nothing (a null or empty key,
    // count other than 1, text that is not valid UTF-8, or an injected fault).
    long WriteSetting(const char* key, VOKString* value, int flags);
    long WriteSetting(const char* key, float* values, long count, int flags);
    long WriteSetting(const char* key, int* values, long count, int flags);

    // Persists the writes made since the last successful save: 1 on success, 0 on failure, in
    // which case the file stays as it was and the writes stay pending for the next save.
    long SaveRepository(const char* unused);

    // Controls for tests and tools.
    // Where repositories live from now on; null goes back to the default directory.
    static void SetStorageDirectory(const char* directory);
    // Forgets every open repository (unsaved writes are dropped); the next GetRepository reads
    // storage afresh, as a new process would.
    static void CloseAll();
    // While nonzero, GetRepository answers null.
    static void SetUnavailable(int unavailable);
    // From now on, WriteSetting of exactly this key returns 0 and stores nothing.
    static void FailWritesOfKey(const char* key);
    // While nonzero, SaveRepository fails and persists nothing.
    static void FailSaves(int fail);
    // Undoes SetUnavailable, FailWritesOfKey and FailSaves.
    static void ClearInjectedFaults();
    // One line naming the last reason a repository was unavailable or a save failed; empty
    // when none.
    static const char* GetLastProblem();

    VOKSettingRepository(const VOKSettingRepository&) = delete;
    VOKSettingRepository& operator=(const VOKSettingRepository&) = delete;
    ~VOKSettingRepository();

private:
    struct State;
    explicit VOKSettingRepository(State* state);
    State* _state;
};
