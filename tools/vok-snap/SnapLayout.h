#pragma once
// The stored layout of a snap in the settings repository "ImmersiveSnap": sixteen entries per
// slot, keyed by a prefix, the slot number and for the positions and angles a suffix, plus the
// one "LastSnapId" entry. The tool reads them itself for export, show and check.

#include <array>
#include <string>

#include "VOKSettingRepository.h"

namespace layout {

constexpr const char* kRepositoryName = "ImmersiveSnap";
constexpr const char* kLastSnapIdKey = "LastSnapId";
constexpr int kSlotCount = 10;
constexpr int kEntryCount = 16;

enum class Kind { Text, Float, Integer };
// "a string", "a float", "an integer".
const char* KindName(Kind kind);

struct Entry {
    std::string key;
    Kind kind;
};
// The sixteen entries of slot, in stored order: name, comment, user position x y z, user
// heading pitch roll, screen position x y z, screen heading pitch roll, scale, filter type.
std::array<Entry, kEntryCount> SlotEntries(int slot);

// The thirteen float entries, in stored order.
enum FloatEntry {
    UserX,
    UserY,
    UserZ,
    UserHeading,
    UserPitch,
    UserRoll,
    ScreenX,
    ScreenY,
    ScreenZ,
    ScreenHeading,
    ScreenPitch,
    ScreenRoll,
    Scale,
    kFloatCount
};

// A slot's entries as the repository holds them (angles in radians).
struct StoredSnap {
    std::string name;
    std::string comment;
    std::array<float, kFloatCount> values{};
    int filterType = 0;
};
// Reads the slot's sixteen entries; returns how many could be read (16 when all are there).
int ReadStored(VOKSettingRepository& repository, int slot, StoredSnap& stored);

}  // namespace layout
