/*
 * Spells the sixteen setting keys of a slot and reads their values from a repository. SlotEntries
 * fixes the order, and ReadStored picks entries by position, so the two must be changed together:
 * texts at 0 and 1, floats from 2 to 14, the filter type at 15.
 */
#include "SnapLayout.h"

namespace layout {

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Text:
            return "a string";
        case Kind::Float:
            return "a float";
        case Kind::Integer:
            return "an integer";
    }
    return "";
}

std::array<Entry, kEntryCount> SlotEntries(int slot) {
    const std::string n = std::to_string(slot);
    std::array<Entry, kEntryCount> entries;
    std::size_t i = 0;
    entries[i++] = {"NameOfSnap" + n, Kind::Text};
    entries[i++] = {"Comment" + n, Kind::Text};
    for (const char* group : {"UserPositionInModel", "UserOrientationInModel",
                              "ScreenPositionInModel", "ScreenInModelOrientation"}) {
        // The group's name decides its suffixes. For slot 3 the first group gives
        // UserPositionInModel3_X, _Y and _Z, the second UserOrientationInModel3_H, _P and _R.
        const bool position = std::string(group).find("Position") != std::string::npos;
        for (const char* suffix : position ? std::array<const char*, 3>{"_X", "_Y", "_Z"}
                                           : std::array<const char*, 3>{"_H", "_P", "_R"})
            entries[i++] = {group + n + suffix, Kind::Float};
    }
    entries[i++] = {"ScaleFromVirtualToReal" + n, Kind::Float};
    entries[i++] = {"TypeOfFilter" + n, Kind::Integer};
    return entries;
}

// Returns how many entries were read, 16 for a complete slot. A lower count does not tell which
// ones failed.
int ReadStored(VOKSettingRepository& repository, int slot, StoredSnap& stored) {
    const auto entries = SlotEntries(slot);
    int read = 0;
    VOKString name, comment;
    read += repository.ReadSetting(entries[0].key.c_str(), &name) == 1;
    read += repository.ReadSetting(entries[1].key.c_str(), &comment) == 1;
    stored.name = name.CastToCharPtr();
    stored.comment = comment.CastToCharPtr();
    for (int f = 0; f < kFloatCount; ++f)
        read += repository.ReadSetting(entries[2 + f].key.c_str(), &stored.values[f], 1) == 1;
    read += repository.ReadSetting(entries[15].key.c_str(), &stored.filterType, 1) == 1;
    return read;
}

}  // namespace layout
