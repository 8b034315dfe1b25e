#include "settings/VOKSnapSlotBackup.h"

#include <cstring>

#include "VOKImmersiveSnapLayout.h"

namespace {
using Layout = VOKImmersiveSnapLayout;
using Entries = VOKSnapSlotEntries;

// What one entry of a slot held before a save or a clear, read as whatever kind it holds.
struct OldEntry {
    bool held;  // false: no read of any kind found a value
    Layout::Kind kind;
    VOKString text;
    float number;
    int whole;
};
struct OldSlot {
    OldEntry entries[Layout::kEntryCount];
};

// Reads every entry of the slot by the kind it holds: a string, else an integer (before a float,
// since a float read also takes a whole number), else a float.
void ReadOldSlot(VOKSettingRepository& repository, int index, OldSlot& old) {
    for (int entry = 0; entry < Layout::kEntryCount; ++entry) {
        const VOKString key = Layout::Key(entry, index);
        const char* k = key.CastToCharPtr();
        OldEntry& o = old.entries[entry];
        o.held = true;
        if (repository.ReadSetting(k, &o.text) == 1)
            o.kind = Layout::StringKind;
        else if (repository.ReadSetting(k, &o.whole, 1) == 1)
            o.kind = Layout::IntKind;
        else if (repository.ReadSetting(k, &o.number, 1) == 1)
            o.kind = Layout::FloatKind;
        else
            o.held = false;
    }
}

// Writes one value of the given kind; true when it was stored.
bool WriteAs(VOKSettingRepository& repository, const char* key, Layout::Kind kind, VOKString& text,
             float& number, int& whole) {
    switch (kind) {
        case Layout::StringKind:
            return repository.WriteSetting(key, &text, 0) == 1;
        case Layout::FloatKind:
            return repository.WriteSetting(key, &number, 1, 0) == 1;
        case Layout::IntKind:
            return repository.WriteSetting(key, &whole, 1, 0) == 1;
    }
    return false;
}

// Whether the entry reads back as what it held before.
bool HoldsAgain(VOKSettingRepository& repository, const char* key, const OldEntry& o) {
    VOKString text;
    float number = 0.0f;
    int whole = 0;
    switch (o.kind) {
        case Layout::StringKind:
            return repository.ReadSetting(key, &text) == 1 && text == o.text;
        case Layout::FloatKind:
            return repository.ReadSetting(key, &number, 1) == 1 &&
                   std::memcmp(&number, &o.number, sizeof number) == 0;
        case Layout::IntKind:
            return repository.ReadSetting(key, &whole, 1) == 1 && whole == o.whole;
    }
    return false;
}

// Puts the slot back, in the open repository, to what it held. An entry that held nothing cannot
// be removed, so it takes its cleared value; as that may complete a slot that held no snap (a slot
// with an entry that held nothing never held one), its name is then emptied, so that it still
// holds none. A put-back write that fails is harmless when the entry still holds what it held
// (the failed operation did not change it either); otherwise the slot may hold part of the other
// snap, so its name is emptied too: it then holds no snap rather than a mixture. False when even
// that could not be written.
bool PutBack(VOKSettingRepository& repository, int index, OldSlot& old) {
    bool filled = false;
    bool mixed = false;
    Entries::Values cleared;
    Entries::Clear(cleared);
    for (int entry = 0; entry < Layout::kEntryCount; ++entry) {
        const VOKString key = Layout::Key(entry, index);
        const char* k = key.CastToCharPtr();
        OldEntry& o = old.entries[entry];
        if (o.held) {
            if (!WriteAs(repository, k, o.kind, o.text, o.number, o.whole) &&
                !HoldsAgain(repository, k, o))
                mixed = true;
            continue;
        }
        filled |= Entries::WriteEntry(repository, entry, index, cleared) == 1;
    }
    if (!filled && !mixed) return true;
    Entries::Clear(cleared);  // an empty name: the slot holds no snap
    return Entries::WriteEntry(repository, Layout::kNameEntry, index, cleared) == 1;
}

// A save counts only when the repository reached storage.
bool Saved(VOKSettingRepository& repository) {
    return repository.SaveRepository(nullptr) == 1;
}
}  // namespace

bool VOKSnapSlotBackup::WriteSlotAndSave(VOKSettingRepository& repository, int index,
                                         Entries::Values& values) {
    OldSlot old;
    ReadOldSlot(repository, index, old);
    const bool written = Entries::WriteEntries(repository, index, values) == Layout::kEntryCount;
    // A slot that could not be put back is not saved: the file keeps what it held.
    if (!written && !PutBack(repository, index, old)) return false;
    const bool saved = Saved(repository);
    if (written && !saved) PutBack(repository, index, old);
    return written && saved;
}
