#pragma once
// The manager's reads and writes of a slot's sixteen entries, in the order and with the keys and
// kinds of VOKImmersiveSnapLayout's table, and the one way every settings operation opens the
// repository.

#include "VOKImmersiveSnapLayout.h"
#include "VOKSettingRepository.h"
#include "VOKString.h"

class VOKSnapSettingsLayout {
public:
    static constexpr int kEntryCount = VOKImmersiveSnapLayout::kEntryCount;
    static constexpr int kFloatCount = VOKImmersiveSnapLayout::kFloatCount;
    static constexpr const char* kLastSnapIdKey = VOKImmersiveSnapLayout::kLastSnapIdKey;

    // The values of one index, in entry order: name and comment (the caller's strings), the
    // thirteen floats in the order of VOKImmersiveSnapLayout::Float, and the filter type.
    struct Values {
        VOKString* name;
        VOKString* comment;
        float floats[kFloatCount];
        int filterType;
    };

    // Opens the repository as every settings operation does; null when it is unavailable.
    static VOKSettingRepository* OpenRepository();
    // Writes all sixteen entries in order, whatever each returns, and adds their results.
    static long WriteEntries(VOKSettingRepository& repository, int index, Values& values);
    // Reads all sixteen entries in order, whatever each returns, and adds their results; an
    // empty name, once read, takes 1 off the sum.
    static long ReadEntries(VOKSettingRepository& repository, int index, Values& values);
    // One read of one entry as the kind the table gives it, into its place in values; the
    // repository's result (1 when it read). An entry that does not read leaves values as it was.
    static long ReadEntry(VOKSettingRepository& repository, int entry, int index, Values& values);
};
