#include "settings/VOKSnapEntryTable.h"

VOKSnapEntryTable::VOKSnapEntryTable(const Row* rows, int count) : _rows(rows), _count(count) {}

int VOKSnapEntryTable::Count() const {
    return _count;
}

const VOKSnapEntryTable::Row* VOKSnapEntryTable::At(int row) const {
    return row >= 0 && row < _count ? &_rows[row] : nullptr;
}

bool VOKSnapEntryTable::IsRequired(int row) const {
    return At(row) && At(row)->addedInMinor == 0;
}

VOKString VOKSnapEntryTable::Key(int row, int index) const {
    if (!At(row) || index < 1 || index > VOKImmersiveSnapLayout::kSlotCount) return VOKString();
    VOKString base(At(row)->entry.prefix);
    base += index;
    return base + At(row)->entry.suffix;
}
