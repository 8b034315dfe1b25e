#pragma once
// The stored entries of a slot as one version knows them: rows of the layout's kind, each with the
// minor version that added it. A row of 1.0 is required: a slot without it is damaged. A row added
// later is optional: a file written before it loads, the row reading as its cleared value, its
// default. Entries of a slot that a table does not hold are never read, written or removed through
// it, so a file written by a later version keeps them through an earlier one's saves.

#include "VOKImmersiveSnapLayout.h"
#include "VOKString.h"

class VOKSnapEntryTable {
public:
    struct Row {
        VOKImmersiveSnapLayout::Entry entry;  // key, kind, words; its cleared text is the default
        int addedInMinor;                     // the minor version that added it; 0 for 1.0's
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

private:
    const Row* _rows;
    int _count;
};
