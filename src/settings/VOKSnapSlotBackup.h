#pragma once
// Saving and clearing a slot without ever leaving a mixture of two snaps in it: what the slot
// held before is read first, and put back, in the open repository, when a write or the save
// fails.

#include "VOKSettingRepository.h"
#include "settings/VOKSnapSlotEntries.h"

class VOKSnapSlotBackup {
public:
    // Writes the slot's sixteen entries in the table's order and saves the repository, whatever
    // the writes gave; true when every write and the save succeeded. The slot is read once,
    // before the writes. When a write fails the slot is put back before the save, when the save
    // fails after it: neither the file nor the open repository, whose pending writes a later save
    // makes persistent, then holds a mixture. The slot holds again what it held, or, where an
    // entry held nothing and cannot be removed, its cleared value with an empty name, so that a
    // slot that held no snap still holds none. A put-back write is checked: where one fails and the
    // entry no longer reads as before, the name is emptied (no snap rather than a mixture), and
    // when even that fails nothing is saved.
    static bool WriteSlotAndSave(VOKSettingRepository& repository, int index,
                                 VOKSnapSlotEntries::Values& values);
};
