/*
 * Moves the entries of one stored slot between a repository and places the caller owns, driven by
 * a table of rows. A row's kind picks which pointer of a Place is followed, and its prefix and
 * suffix around the slot index make the key. The slot methods loop over the row methods in table
 * order, with one cell a row. ClearRow, WriteRow and ReadRow use At(row) without a test, so their
 * row must lie in the table, while At, IsRequired and Key take any number.
 */
#include "settings/VOKSnapEntryTable.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
using Layout = VOKImmersiveSnapLayout;

// The text of a cleared string, a TOML basic string ("\"\"" for the empty one), without quotes.
VOKString ClearedText(const char* cleared) {
    std::size_t size = std::strlen(cleared);
    // A lone quote is first and last character at once; the size test keeps size - 2 from wrapping
    // round. Text without both quotes is taken as it stands, and "ab" in quotes, size 4, gives the
    // 2 characters after the first.
    if (size < 2 || cleared[0] != '"' || cleared[size - 1] != '"') return VOKString(cleared);
    return VOKString(std::string(cleared + 1, size - 2).c_str());
}
}  // namespace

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
    // Slot indexes start at 1, so 0 gives an empty key and kSlotCount is the last that gives a
    // full one.
    if (!At(row) || index < 1 || index > VOKImmersiveSnapLayout::kSlotCount) return VOKString();
    VOKString base(At(row)->entry.prefix);
    base += index;
    return base + At(row)->entry.suffix;
}

void VOKSnapEntryTable::ClearRow(int row, const Place& place) const {
    const char* cleared = At(row)->entry.cleared;
    switch (At(row)->entry.kind) {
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

long VOKSnapEntryTable::WriteRow(VOKSettingRepository& repository, int row, int index,
                                 const Place& place) const {
    // The pointer comes from key, so key is a named local that lives until the repository call has
    // returned.
    const VOKString key = Key(row, index);
    const char* text = key.CastToCharPtr();
    switch (At(row)->entry.kind) {
        case Layout::StringKind:
            return repository.WriteSetting(text, place.text, 0);
        case Layout::FloatKind:
            return repository.WriteSetting(text, place.number, 1, 0);
        case Layout::IntKind:
            return repository.WriteSetting(text, place.whole, 1, 0);
    }
    return 0;
}

long VOKSnapEntryTable::ReadRow(VOKSettingRepository& repository, int row, int index,
                                const Place& place) const {
    const VOKString key = Key(row, index);
    const char* text = key.CastToCharPtr();
    switch (At(row)->entry.kind) {
        case Layout::StringKind:
            return repository.ReadSetting(text, place.text);
        case Layout::FloatKind:
            return repository.ReadSetting(text, place.number, 1);
        case Layout::IntKind:
            return repository.ReadSetting(text, place.whole, 1);
    }
    // A kind outside the three reads nothing; 0 makes ReadsWhole treat the row as unread.
    return 0;
}

bool VOKSnapEntryTable::ReadsWhole(VOKSettingRepository& repository, int row, int index,
                                   const Place& place) const {
    if (ReadRow(repository, row, index, place) == 1) return true;
    if (IsRequired(row)) return false;
    const VOKString key = Key(row, index);
    // An optional row that did not read is accepted just when its key is absent. A value of
    // another kind under that key is damage, even for a row added later.
    return repository.GetSettingKind(key.CastToCharPtr()) == VOKSettingRepository::NoSetting;
}

void VOKSnapEntryTable::Clear(std::vector<Cell>& cells) const {
    // Replaces whatever cells held, so their old size and content do not matter; ClearRow then
    // sets the one member its row's kind uses.
    cells.assign(std::size_t(_count), Cell());
    for (int row = 0; row < _count; ++row) ClearRow(row, cells[std::size_t(row)].At());
}

long VOKSnapEntryTable::WriteSlot(VOKSettingRepository& repository, int index,
                                  std::vector<Cell>& cells) const {
    long sum = 0;
    // Stops at the shorter of table and cells: 5 rows with 3 cells make 3 writes.
    for (int row = 0; row < _count && row < int(cells.size()); ++row)
        sum += WriteRow(repository, row, index, cells[std::size_t(row)].At());
    return sum;
}

bool VOKSnapEntryTable::ReadSlot(VOKSettingRepository& repository, int index,
                                 std::vector<Cell>& cells) const {
    // Must come first: it sizes cells for the indexing below and puts in the defaults that absent
    // optional rows keep.
    Clear(cells);
    // Combined with &= and not &&, so a damaged row does not stop the reading of those after it.
    bool whole = true;
    for (int row = 0; row < _count; ++row)
        whole &= ReadsWhole(repository, row, index, cells[std::size_t(row)].At());
    return whole;
}
