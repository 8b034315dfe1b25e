#pragma once
// The reads and writes of a slot's sixteen entries into a snap's stored values, through the rows
// of VOKImmersiveSnapLayout's table (VOKSnapEntryTable::Current), the cleared values that table
// gives, and the one way every settings operation opens the repository.

#include "VOKImmersiveSnapLayout.h"
#include "VOKSettingRepository.h"

class VOKSnapSlotEntries {
public:
    using Values = VOKImmersiveSnapLayout::Values;

    // Opens the repository as every settings operation does; null when it is unavailable.
    static VOKSettingRepository* OpenRepository();
    // Values to the cleared values of the layout's table (the text of each entry's `cleared`).
    static void Clear(Values& values);
    // Writes all sixteen entries in order, whatever each returns, and adds their results.
    static long WriteEntries(VOKSettingRepository& repository, int index, Values& values);
    // One write of one entry from its place in values; the repository's result.
    static long WriteEntry(VOKSettingRepository& repository, int entry, int index, Values& values);
    // Drops this process's pending writes of the slot's sixteen entries: they read again as
    // storage last gave them, and no later save writes them.
    static void DropWrites(VOKSettingRepository& repository, int index);
    // One read of one entry as the kind the table gives it, into its place in values; the
    // repository's result (1 when it read). An entry that does not read leaves values as it was.
    static long ReadEntry(VOKSettingRepository& repository, int entry, int index, Values& values);
    // Reads all sixteen entries in order into values, cleared first:
    // - true: every entry of 1.0 read, and every later one read or holds nothing (its default)
    // - false: an entry missing that 1.0 has, or one holding what its kind does not read
    static bool ReadSlot(VOKSettingRepository& repository, int index, Values& values);
};
