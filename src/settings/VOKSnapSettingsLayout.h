#pragma once
// The persisted layout of snaps in the settings repository "ImmersiveSnap": sixteen entries per
// snap index, in the one order in which saving writes them, loading reads them and clearing
// writes them (the public table of VOKImmersiveSnapLayout), and the "LastSnapId" entry.

#include "VOKSettingRepository.h"
#include "VOKString.h"

class VOKSnapSettingsLayout {
public:
    static constexpr int kEntryCount = 16;
    static constexpr int kFloatCount = 13;
    static constexpr const char* kLastSnapIdKey = "LastSnapId";

    // The values of one index, in entry order: name and comment (the caller's strings), the
    // thirteen floats (user position x, y, z; user heading, pitch, roll; screen position x, y, z;
    // screen heading, pitch, roll; scale) and the filter type.
    struct Values {
        VOKString* name;
        VOKString* comment;
        float floats[kFloatCount];
        int filterType;
    };

    // The key of an entry for a snap index: prefix, index digits, suffix.
    static VOKString Key(int entry, int index);

    // Opens the repository as every settings operation does; null when it is unavailable.
    static VOKSettingRepository* OpenRepository();
    // Writes all sixteen entries in order, whatever each returns, and adds their results.
    static long WriteEntries(VOKSettingRepository& repository, int index, Values& values);
    // Reads all sixteen entries in order, whatever each returns, and adds their results; an
    // empty name, once read, takes 1 off the sum.
    static long ReadEntries(VOKSettingRepository& repository, int index, Values& values);
};
