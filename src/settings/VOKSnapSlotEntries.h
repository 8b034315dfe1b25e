#pragma once
// The reads and writes of a slot's entries, in the order and with the keys and kinds of a table
// of rows (VOKImmersiveSnapLayout's sixteen unless another table is given), the cleared values
// that table gives, and the one way every settings operation opens the repository.

#include <vector>

#include "VOKImmersiveSnapLayout.h"
#include "VOKSettingRepository.h"
#include "settings/VOKSnapEntryTable.h"

class VOKSnapSlotEntries {
public:
    using Values = VOKImmersiveSnapLayout::Values;
    // One entry's value as a row of any table holds it: the member its row's kind reads.
    struct Cell {
        VOKString text;
        float number = 0.0f;
        int whole = 0;
    };

    // Opens the repository as every settings operation does; null when it is unavailable.
    static VOKSettingRepository* OpenRepository();
    // Values to the cleared values of the layout's table (the text of each entry's `cleared`).
    static void Clear(Values& values);
    // Writes all sixteen entries in order, whatever each returns, and adds their results.
    static long WriteEntries(VOKSettingRepository& repository, int index, Values& values);
    // One write of one entry from its place in values; the repository's result.
    static long WriteEntry(VOKSettingRepository& repository, int entry, int index, Values& values);
    // One read of one entry as the kind the table gives it, into its place in values; the
    // repository's result (1 when it read). An entry that does not read leaves values as it was.
    static long ReadEntry(VOKSettingRepository& repository, int entry, int index, Values& values);
    // Reads all sixteen entries in order into values (cleared first), as ReadSlot over the
    // layout's table does, and says as it does whether the slot is whole.
    static bool ReadSlot(VOKSettingRepository& repository, int index, Values& values);

    // The same over the rows of table, one cell a row.
    // Cells to the cleared values of the rows, as many as there are rows.
    static void Clear(const VOKSnapEntryTable& table, std::vector<Cell>& cells);
    // Writes every row in order, whatever each returns, and adds their results.
    static long WriteSlot(VOKSettingRepository& repository, const VOKSnapEntryTable& table,
                          int index, std::vector<Cell>& cells);
    // Reads every row in order into cells (cleared first):
    // - true: each row read, or is optional with nothing stored under its key (its default stays)
    // - false: a row required and missing, or holding what its kind does not read
    static bool ReadSlot(VOKSettingRepository& repository, const VOKSnapEntryTable& table,
                         int index, std::vector<Cell>& cells);
};
