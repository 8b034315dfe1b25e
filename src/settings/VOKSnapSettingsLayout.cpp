#include "settings/VOKSnapSettingsLayout.h"

#include "VOKImmersiveSnapLayout.h"

namespace {
using Layout = VOKSnapSettingsLayout;

// The string an entry holds: the name for the first entry, the comment for the second.
VOKString* StringOf(Layout::Values& values, int entry) {
    return entry == 0 ? values.name : values.comment;
}
// The float entries follow the two strings.
float* FloatOf(Layout::Values& values, int entry) {
    return &values.floats[entry - 2];
}
}  // namespace

VOKString VOKSnapSettingsLayout::Key(int entry, int index) {
    return VOKImmersiveSnapLayout::Key(entry, index);
}

VOKSettingRepository* VOKSnapSettingsLayout::OpenRepository() {
    return VOKSettingRepository::GetRepository(VOKImmersiveSnapLayout::kRepositoryName, 0,
                                               static_cast<VOKSettingRepository::AccessType>(1),
                                               nullptr);
}

long VOKSnapSettingsLayout::WriteEntries(VOKSettingRepository& repository, int index,
                                         Values& values) {
    long sum = 0;
    for (int entry = 0; entry < kEntryCount; ++entry) {
        const VOKString key = Key(entry, index);
        switch (VOKImmersiveSnapLayout::GetEntry(entry)->kind) {
            case VOKImmersiveSnapLayout::StringKind:
                sum += repository.WriteSetting(key.CastToCharPtr(), StringOf(values, entry), 0);
                break;
            case VOKImmersiveSnapLayout::FloatKind:
                sum += repository.WriteSetting(key.CastToCharPtr(), FloatOf(values, entry), 1, 0);
                break;
            case VOKImmersiveSnapLayout::IntKind:
                sum += repository.WriteSetting(key.CastToCharPtr(), &values.filterType, 1, 0);
                break;
        }
    }
    return sum;
}

long VOKSnapSettingsLayout::ReadEntries(VOKSettingRepository& repository, int index,
                                        Values& values) {
    long sum = 0;
    for (int entry = 0; entry < kEntryCount; ++entry) {
        const VOKString key = Key(entry, index);
        switch (VOKImmersiveSnapLayout::GetEntry(entry)->kind) {
            case VOKImmersiveSnapLayout::StringKind:
                sum += repository.ReadSetting(key.CastToCharPtr(), StringOf(values, entry));
                if (entry == 0 && values.name->GetLengthInChar() == 0) sum -= 1;
                break;
            case VOKImmersiveSnapLayout::FloatKind:
                sum += repository.ReadSetting(key.CastToCharPtr(), FloatOf(values, entry), 1);
                break;
            case VOKImmersiveSnapLayout::IntKind:
                sum += repository.ReadSetting(key.CastToCharPtr(), &values.filterType, 1);
                break;
        }
    }
    return sum;
}
