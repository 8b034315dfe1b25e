#pragma once
// The stored entries of a slot as one version knows them, and their reads and writes: rows of the
// layout's kind, each with the minor version that added it. A row of 1.0 is required: a slot
// without it is damaged. A row added later is optional: a file written before it loads, the row
// reading as its cleared value, its default. Entries of a slot that a table does not hold are never
// read, written or removed through it, so a file written by a later version keeps them through an
// earlier one's saves.

#include <vector>

#include "VOKImmersiveSnapLayout.h"
#include "VOKSettingRepository.h"
#include "VOKString.h"

class VOKSnapEntryTable {
public:
    struct Row {
        VOKImmersiveSnapLayout::Entry entry;  // key, kind, words; its cleared text is the default
        int addedInMinor;                     // the minor version that added it; 0 for 1.0's
    };
    // Where one row's value lives: the member its kind reads into (the others may be null).
    struct Place {
        VOKString* text;
        float* number;
        int* whole;
    };
    // One row's value held on its own, for a table whose rows have no place in a snap's Values.
    struct Cell {
        VOKString text;
        float number = 0.0f;
        int whole = 0;
        Place At() { return {&text, &number, &whole}; }
    };

    // A table over count rows in stored order; rows outlives it.
    VOKSnapEntryTable(const Row* rows, int count);
    // The library's own table: the rows VOKImmersiveSnapLayout::GetEntry gives, in its order.
    static const VOKSnapEntryTable& Current();

    int Count() const;
    // Row 0 to Count() - 1; null outside that range.
    const Row* At(int row) const;
    // Whether a slot without the row is damaged: true for the rows of 1.0.
    bool IsRequired(int row) const;
    // The key of a row for a snap index (prefix, index digits, suffix); empty for a row or index
    // outside its range.
    VOKString Key(int row, int index) const;

    // The row's cleared value into place.
    void ClearRow(int row, const Place& place) const;
    // One write of the row from place; the repository's result.
    long WriteRow(VOKSettingRepository& repository, int row, int index, const Place& place) const;
    // One read of the row as its kind into place; the repository's result (1 when it read). A row
    // that does not read leaves place as it was.
    long ReadRow(VOKSettingRepository& repository, int row, int index, const Place& place) const;
    // Reads the row into place:
    // - true: it read, or it is optional and its key holds nothing (place keeps what it held)
    // - false: it is required and missing, or it holds what its kind does not read
    bool ReadsWhole(VOKSettingRepository& repository, int row, int index, const Place& place) const;

    // The same over a whole slot, one cell a row.
    // Cells to the rows' cleared values, as many as there are rows.
    void Clear(std::vector<Cell>& cells) const;
    // Writes every row in order, whatever each returns, and adds their results.
    long WriteSlot(VOKSettingRepository& repository, int index, std::vector<Cell>& cells) const;
    // Reads every row in order into cells, cleared first; true when every row ReadsWhole.
    bool ReadSlot(VOKSettingRepository& repository, int index, std::vector<Cell>& cells) const;

private:
    const Row* _rows;
    int _count;
};
