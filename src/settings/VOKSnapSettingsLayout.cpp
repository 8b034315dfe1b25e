#include "settings/VOKSnapSettingsLayout.h"

namespace {
using Layout = VOKSnapSettingsLayout;
const Layout::Entry kEntries[Layout::kEntryCount] = {
    {"NameOfSnap", "", Layout::String},
    {"Comment", "", Layout::String},
    {"UserPositionInModel", "_X", Layout::Float},
    {"UserPositionInModel", "_Y", Layout::Float},
    {"UserPositionInModel", "_Z", Layout::Float},
    {"UserOrientationInModel", "_H", Layout::Float},
    {"UserOrientationInModel", "_P", Layout::Float},
    {"UserOrientationInModel", "_R", Layout::Float},
    {"ScreenPositionInModel", "_X", Layout::Float},
    {"ScreenPositionInModel", "_Y", Layout::Float},
    {"ScreenPositionInModel", "_Z", Layout::Float},
    {"ScreenInModelOrientation", "_H", Layout::Float},
    {"ScreenInModelOrientation", "_P", Layout::Float},
    {"ScreenInModelOrientation", "_R", Layout::Float},
    {"ScaleFromVirtualToReal", "", Layout::Float},
    {"TypeOfFilter", "", Layout::Int},
};

// The string an entry holds: the name for the first entry, the comment for the second.
VOKString* StringOf(Layout::Values& values, int entry) {
    return entry == 0 ? values.name : values.comment;
}
// The float entries follow the two strings.
float* FloatOf(Layout::Values& values, int entry) {
    return &values.floats[entry - 2];
}
}  // namespace

const Layout::Entry& VOKSnapSettingsLayout::GetEntry(int entry) {
    return kEntries[entry];
}

VOKString VOKSnapSettingsLayout::Key(int entry, int index) {
    VOKString base(kEntries[entry].prefix);
    base += index;
    return base + kEntries[entry].suffix;
}

VOKSettingRepository* VOKSnapSettingsLayout::OpenRepository() {
    return VOKSettingRepository::GetRepository(
        kRepositoryName, 0, static_cast<VOKSettingRepository::AccessType>(1), nullptr);
}

long VOKSnapSettingsLayout::WriteEntries(VOKSettingRepository& repository, int index,
                                         Values& values) {
    long sum = 0;
    for (int entry = 0; entry < kEntryCount; ++entry) {
        const VOKString key = Key(entry, index);
        switch (kEntries[entry].kind) {
            case String:
                sum += repository.WriteSetting(key.CastToCharPtr(), StringOf(values, entry), 0);
                break;
            case Float:
                sum += repository.WriteSetting(key.CastToCharPtr(), FloatOf(values, entry), 1, 0);
                break;
            case Int:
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
        switch (kEntries[entry].kind) {
            case String:
                sum += repository.ReadSetting(key.CastToCharPtr(), StringOf(values, entry));
                if (entry == 0 && values.name->GetLengthInChar() == 0) sum -= 1;
                break;
            case Float:
                sum += repository.ReadSetting(key.CastToCharPtr(), FloatOf(values, entry), 1);
                break;
            case Int:
                sum += repository.ReadSetting(key.CastToCharPtr(), &values.filterType, 1);
                break;
        }
    }
    return sum;
}
