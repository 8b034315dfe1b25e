/*
 * Writes a slot and saves the repository, dropping the slot's pending writes as soon as either
 * step fails.
 */
#include "settings/VOKSnapSlotBackup.h"

bool VOKSnapSlotBackup::WriteSlotAndSave(VOKSettingRepository& repository, int index,
                                         VOKSnapSlotEntries::Values& values) {
    const bool written = VOKSnapSlotEntries::WriteEntries(repository, index, values) ==
                         VOKImmersiveSnapLayout::kEntryCount;
    if (!written) VOKSnapSlotEntries::DropWrites(repository, index);
    const bool saved = repository.SaveRepository(nullptr) == 1;
    // After a failed write they are already dropped, before the save.
    if (written && !saved) VOKSnapSlotEntries::DropWrites(repository, index);
    return written && saved;
}
