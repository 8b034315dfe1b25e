#pragma once
// Saving and clearing a slot so that nothing of a failed one is ever stored, then or later:
// storage itself is the slot's backup. When a write or the save fails, this process's writes of
// the slot are dropped from the open repository, which then reads the slot as storage last gave
// it, and no later save carries any of them.

#include "VOKSettingRepository.h"
#include "settings/VOKSnapSlotEntries.h"

class VOKSnapSlotBackup {
public:
    // Writes the slot's sixteen entries in the table's order and saves the repository, whatever
    // the writes gave; true when every write and the save succeeded.
    // - a write fails: the slot's writes are dropped before the save, which then stores none of
    //   them; false.
    // - the save fails: the slot's writes are dropped after it; false.
    // Either way the file holds the slot as before and this process keeps no pending change of
    // it, so that a later good save, of any slot, writes only what it was asked to write.
    static bool WriteSlotAndSave(VOKSettingRepository& repository, int index,
                                 VOKSnapSlotEntries::Values& values);
};
