#include "settings/VOKSnapSlotEntries.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
using Layout = VOKImmersiveSnapLayout;
using Table = VOKSnapEntryTable;
using Values = VOKSnapSlotEntries::Values;
using Cell = VOKSnapSlotEntries::Cell;

// Where one entry's value lives: the member its kind reads into.
struct Place {
    VOKString* text;
    float* number;
    int* whole;
};

// The place of a 1.0 entry in values.
Place PlaceOf(Values& values, int entry) {
    VOKString* text = entry == Layout::kNameEntry ? &values.name : &values.comment;
    const bool isFloat =
        entry >= Layout::kFirstFloatEntry && entry < Layout::kFirstFloatEntry + Layout::kFloatCount;
    float* number = isFloat ? &values.floats[entry - Layout::kFirstFloatEntry] : nullptr;
    return {text, number, &values.filterType};
}
Place PlaceOf(Cell& cell) {
    return {&cell.text, &cell.number, &cell.whole};
}

// The text of a cleared string, a TOML basic string ("\"\"" for the empty one), without quotes.
VOKString ClearedText(const char* cleared) {
    std::size_t size = std::strlen(cleared);
    if (size < 2 || cleared[0] != '"' || cleared[size - 1] != '"') return VOKString(cleared);
    return VOKString(std::string(cleared + 1, size - 2).c_str());
}

void ClearRow(const Table::Row& row, const Place& place) {
    const char* cleared = row.entry.cleared;
    switch (row.entry.kind) {
        case Layout::StringKind:
            *place.text = ClearedText(cleared);
            break;
        case Layout::FloatKind:
            *place.number = std::strtof(cleared, nullptr);
            break;
        case Layout::IntKind:
            *place.whole = int(std::strtol(cleared, nullptr, 10));
            break;
    }
}

long WriteRow(VOKSettingRepository& repository, const Table& table, int row, int index,
              const Place& place) {
    const VOKString key = table.Key(row, index);
    const char* text = key.CastToCharPtr();
    switch (table.At(row)->entry.kind) {
        case Layout::StringKind:
            return repository.WriteSetting(text, place.text, 0);
        case Layout::FloatKind:
            return repository.WriteSetting(text, place.number, 1, 0);
        case Layout::IntKind:
            return repository.WriteSetting(text, place.whole, 1, 0);
    }
    return 0;
}

long ReadRow(VOKSettingRepository& repository, const Table& table, int row, int index,
             const Place& place) {
    const VOKString key = table.Key(row, index);
    const char* text = key.CastToCharPtr();
    switch (table.At(row)->entry.kind) {
        case Layout::StringKind:
            return repository.ReadSetting(text, place.text);
        case Layout::FloatKind:
            return repository.ReadSetting(text, place.number, 1);
        case Layout::IntKind:
            return repository.ReadSetting(text, place.whole, 1);
    }
    return 0;
}

// Reads one row; a row that does not read is still whole when it is optional and its key holds
// nothing.
bool ReadsWhole(VOKSettingRepository& repository, const Table& table, int row, int index,
                const Place& place) {
    if (ReadRow(repository, table, row, index, place) == 1) return true;
    if (table.IsRequired(row)) return false;
    const VOKString key = table.Key(row, index);
    return repository.GetSettingKind(key.CastToCharPtr()) == VOKSettingRepository::NoSetting;
}
}  // namespace

VOKSettingRepository* VOKSnapSlotEntries::OpenRepository() {
    return VOKSettingRepository::GetRepository(
        Layout::kRepositoryName, 0, static_cast<VOKSettingRepository::AccessType>(1), nullptr);
}

void VOKSnapSlotEntries::Clear(Values& values) {
    for (int entry = 0; entry < Layout::kEntryCount; ++entry)
        ClearRow(*Table::Current().At(entry), PlaceOf(values, entry));
}

long VOKSnapSlotEntries::WriteEntries(VOKSettingRepository& repository, int index, Values& values) {
    long sum = 0;
    for (int entry = 0; entry < Layout::kEntryCount; ++entry)
        sum += WriteEntry(repository, entry, index, values);
    return sum;
}

long VOKSnapSlotEntries::WriteEntry(VOKSettingRepository& repository, int entry, int index,
                                    Values& values) {
    return WriteRow(repository, Table::Current(), entry, index, PlaceOf(values, entry));
}

long VOKSnapSlotEntries::ReadEntry(VOKSettingRepository& repository, int entry, int index,
                                   Values& values) {
    return ReadRow(repository, Table::Current(), entry, index, PlaceOf(values, entry));
}

bool VOKSnapSlotEntries::ReadSlot(VOKSettingRepository& repository, int index, Values& values) {
    Clear(values);
    bool whole = true;
    for (int entry = 0; entry < Layout::kEntryCount; ++entry)
        whole &= ReadsWhole(repository, Table::Current(), entry, index, PlaceOf(values, entry));
    return whole;
}

void VOKSnapSlotEntries::Clear(const Table& table, std::vector<Cell>& cells) {
    cells.assign(std::size_t(table.Count()), Cell());
    for (int row = 0; row < table.Count(); ++row) ClearRow(*table.At(row), PlaceOf(cells[row]));
}

long VOKSnapSlotEntries::WriteSlot(VOKSettingRepository& repository, const Table& table, int index,
                                   std::vector<Cell>& cells) {
    long sum = 0;
    for (int row = 0; row < table.Count() && row < int(cells.size()); ++row)
        sum += WriteRow(repository, table, row, index, PlaceOf(cells[row]));
    return sum;
}

bool VOKSnapSlotEntries::ReadSlot(VOKSettingRepository& repository, const Table& table, int index,
                                  std::vector<Cell>& cells) {
    Clear(table, cells);
    bool whole = true;
    for (int row = 0; row < table.Count(); ++row)
        whole &= ReadsWhole(repository, table, row, index, PlaceOf(cells[row]));
    return whole;
}
