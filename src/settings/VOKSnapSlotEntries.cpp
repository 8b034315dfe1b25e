#include "settings/VOKSnapSlotEntries.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
using Layout = VOKImmersiveSnapLayout;
using Values = VOKSnapSlotEntries::Values;

VOKString* StringOf(Values& values, int entry) {
    return entry == Layout::kNameEntry ? &values.name : &values.comment;
}
float* FloatOf(Values& values, int entry) {
    return &values.floats[entry - Layout::kFirstFloatEntry];
}

// The text of a cleared string, a TOML basic string ("\"\"" for the empty one), without quotes.
VOKString ClearedText(const char* cleared) {
    std::size_t size = std::strlen(cleared);
    if (size < 2 || cleared[0] != '"' || cleared[size - 1] != '"') return VOKString(cleared);
    return VOKString(std::string(cleared + 1, size - 2).c_str());
}
}  // namespace

VOKSettingRepository* VOKSnapSlotEntries::OpenRepository() {
    return VOKSettingRepository::GetRepository(
        Layout::kRepositoryName, 0, static_cast<VOKSettingRepository::AccessType>(1), nullptr);
}

void VOKSnapSlotEntries::Clear(Values& values) {
    for (int entry = 0; entry < Layout::kEntryCount; ++entry) {
        const char* cleared = Layout::GetEntry(entry)->cleared;
        switch (Layout::GetEntry(entry)->kind) {
            case Layout::StringKind:
                *StringOf(values, entry) = ClearedText(cleared);
                break;
            case Layout::FloatKind:
                *FloatOf(values, entry) = std::strtof(cleared, nullptr);
                break;
            case Layout::IntKind:
                values.filterType = int(std::strtol(cleared, nullptr, 10));
                break;
        }
    }
}

long VOKSnapSlotEntries::WriteEntries(VOKSettingRepository& repository, int index, Values& values) {
    long sum = 0;
    for (int entry = 0; entry < Layout::kEntryCount; ++entry)
        sum += WriteEntry(repository, entry, index, values);
    return sum;
}

long VOKSnapSlotEntries::WriteEntry(VOKSettingRepository& repository, int entry, int index,
                                    Values& values) {
    const VOKString key = Layout::Key(entry, index);
    const char* text = key.CastToCharPtr();
    switch (Layout::GetEntry(entry)->kind) {
        case Layout::StringKind:
            return repository.WriteSetting(text, StringOf(values, entry), 0);
        case Layout::FloatKind:
            return repository.WriteSetting(text, FloatOf(values, entry), 1, 0);
        case Layout::IntKind:
            return repository.WriteSetting(text, &values.filterType, 1, 0);
    }
    return 0;
}

void VOKSnapSlotEntries::DropWrites(VOKSettingRepository& repository, int index) {
    for (int entry = 0; entry < Layout::kEntryCount; ++entry)
        repository.DropPendingWrite(Layout::Key(entry, index).CastToCharPtr());
}

long VOKSnapSlotEntries::ReadEntries(VOKSettingRepository& repository, int index, Values& values) {
    long sum = 0;
    for (int entry = 0; entry < Layout::kEntryCount; ++entry) {
        sum += ReadEntry(repository, entry, index, values);
        if (entry == Layout::kNameEntry && values.name.GetLengthInChar() == 0) sum -= 1;
    }
    return sum;
}

long VOKSnapSlotEntries::ReadEntry(VOKSettingRepository& repository, int entry, int index,
                                   Values& values) {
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
