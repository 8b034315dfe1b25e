/*
 * Moves one slot's values between a Values structure and the repository, walking the layout's
 * table and choosing the read or write call by each entry's kind. The name and comment are reached
 * through pointers to strings held elsewhere, so both must be set before a call. Results are
 * summed, so callers can compare the total with the entry count.
 */
#include "settings/VOKSnapSettingsLayout.h"

namespace {
using Layout = VOKImmersiveSnapLayout;
using Values = VOKSnapSettingsLayout::Values;

// Every entry but the name yields the comment, so this is meant for string entries only.
VOKString* StringOf(Values& values, int entry) {
    return entry == Layout::kNameEntry ? values.name : values.comment;
}
float* FloatOf(Values& values, int entry) {
    // Valid for float entries only, with no range check: row 8 gives floats[6].
    return &values.floats[entry - Layout::kFirstFloatEntry];
}
}  // namespace

VOKSettingRepository* VOKSnapSettingsLayout::OpenRepository() {
    return VOKSettingRepository::GetRepository(
        Layout::kRepositoryName, 0, static_cast<VOKSettingRepository::AccessType>(1), nullptr);
}

long VOKSnapSettingsLayout::WriteEntries(VOKSettingRepository& repository, int index,
                                         Values& values) {
    // Writing goes on after a failed entry, so a low sum can mean a partly written slot. Nothing
    // here saves the repository.
    long sum = 0;
    for (int entry = 0; entry < kEntryCount; ++entry) {
        const VOKString key = Layout::Key(entry, index);
        const char* text = key.CastToCharPtr();
        switch (Layout::GetEntry(entry)->kind) {
            case Layout::StringKind:
                sum += repository.WriteSetting(text, StringOf(values, entry), 0);
                break;
            case Layout::FloatKind:
                sum += repository.WriteSetting(text, FloatOf(values, entry), 1, 0);
                break;
            case Layout::IntKind:
                sum += repository.WriteSetting(text, &values.filterType, 1, 0);
                break;
        }
    }
    return sum;
}

long VOKSnapSettingsLayout::ReadEntries(VOKSettingRepository& repository, int index,
                                        Values& values) {
    long sum = 0;
    for (int entry = 0; entry < kEntryCount; ++entry) {
        sum += ReadEntry(repository, entry, index, values);
        // An empty name costs one point, so a cleared slot cannot reach the full count: if every
        // read gives 1, the sum ends at kEntryCount - 1.
        if (entry == Layout::kNameEntry && values.name->GetLengthInChar() == 0) sum -= 1;
    }
    return sum;
}

long VOKSnapSettingsLayout::ReadEntry(VOKSettingRepository& repository, int entry, int index,
                                      Values& values) {
    // The key is a named local because text points into it and is used by the calls below.
    const VOKString key = Layout::Key(entry, index);
    const char* text = key.CastToCharPtr();
    switch (Layout::GetEntry(entry)->kind) {
        case Layout::StringKind:
            return repository.ReadSetting(text, StringOf(values, entry));
        case Layout::FloatKind:
            return repository.ReadSetting(text, FloatOf(values, entry), 1);
        case Layout::IntKind:
            return repository.ReadSetting(text, &values.filterType, 1);
    }
    return 0;
}
