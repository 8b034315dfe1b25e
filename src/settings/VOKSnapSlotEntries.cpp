/*
 * Connects the rows of the layout's entry table to the members of a snap's stored values. An entry
 * number is at once the table's row and, through PlaceOf, the choice of the member, so the two
 * orders must agree. Reads, writes and clearing go through the table, while DropWrites goes to the
 * repository by key.
 */
#include "settings/VOKSnapSlotEntries.h"

#include "settings/VOKSnapEntryTable.h"

namespace {
using Layout = VOKImmersiveSnapLayout;
using Table = VOKSnapEntryTable;
using Values = VOKSnapSlotEntries::Values;

// The place of an entry of the layout's table in values.
Table::Place PlaceOf(Values& values, int entry) {
    // An entry that is not the name gets the comment's address, and filterType is given for each
    // entry; this works because the table follows just the pointer of the row's kind.
    VOKString* text = entry == Layout::kNameEntry ? &values.name : &values.comment;
    const int f = entry - Layout::kFirstFloatEntry;
    // The first float entry gives f = 0 and so floats[0]; entries outside the float range get
    // null.
    float* number = f >= 0 && f < Layout::kFloatCount ? &values.floats[f] : nullptr;
    return {text, number, &values.filterType};
}
}  // namespace

VOKSettingRepository* VOKSnapSlotEntries::OpenRepository() {
    return VOKSettingRepository::GetRepository(
        Layout::kRepositoryName, 0, static_cast<VOKSettingRepository::AccessType>(1), nullptr);
}

void VOKSnapSlotEntries::Clear(Values& values) {
    for (int entry = 0; entry < Layout::kEntryCount; ++entry)
        Table::Current().ClearRow(entry, PlaceOf(values, entry));
}

long VOKSnapSlotEntries::WriteEntries(VOKSettingRepository& repository, int index, Values& values) {
    long sum = 0;
    for (int entry = 0; entry < Layout::kEntryCount; ++entry)
        sum += WriteEntry(repository, entry, index, values);
    return sum;
}

long VOKSnapSlotEntries::WriteEntry(VOKSettingRepository& repository, int entry, int index,
                                    Values& values) {
    return Table::Current().WriteRow(repository, entry, index, PlaceOf(values, entry));
}

void VOKSnapSlotEntries::DropWrites(VOKSettingRepository& repository, int index) {
    for (int entry = 0; entry < Layout::kEntryCount; ++entry)
        repository.DropPendingWrite(Layout::Key(entry, index).CastToCharPtr());
}

long VOKSnapSlotEntries::ReadEntry(VOKSettingRepository& repository, int entry, int index,
                                   Values& values) {
    return Table::Current().ReadRow(repository, entry, index, PlaceOf(values, entry));
}

bool VOKSnapSlotEntries::ReadSlot(VOKSettingRepository& repository, int index, Values& values) {
    // ReadsWhole leaves the place of an absent optional entry untouched, so without this it would
    // keep a value from an earlier read.
    Clear(values);
    bool whole = true;
    for (int entry = 0; entry < Layout::kEntryCount; ++entry)
        whole &= Table::Current().ReadsWhole(repository, entry, index, PlaceOf(values, entry));
    return whole;
}
