#include "settings/VOKSnapSlotBackup.h"

#include <cstring>

#include "VOKImmersiveSnapLayout.h"

namespace {
using Layout = VOKSnapSettingsLayout;

// Whether the bytes are UTF-8 as RFC 3629 has it: no overlong form, surrogate or code point
// above U+10FFFF.
bool IsUtf8(const unsigned char* p, std::size_t size) {
    const unsigned char* end = p + size;
    while (p < end) {
        const unsigned char lead = *p++;
        if (lead < 0x80) continue;
        int follow = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the first continuation byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end - p < follow || *p < low || *p > high) return false;
        for (int k = 1; k < follow; ++k)
            if ((p[k] & 0xC0) != 0x80) return false;
        p += follow;
    }
    return true;
}

// What one entry of a slot held before a save or a clear, read as whatever kind it holds.
struct OldEntry {
    bool held;  // false: no read of any kind found a value
    VOKImmersiveSnapLayout::Kind kind;
    VOKString text;
    float number;
    int whole;
};
struct OldSlot {
    OldEntry entries[Layout::kEntryCount];
    bool stored;  // the slot held a snap that loads
};

// Reads every entry of the slot by the kind it holds: a string, else an integer (before a float,
// since a float read also takes a whole number), else a float.
void ReadOldSlot(VOKSettingRepository& repository, int index, OldSlot& old) {
    for (int entry = 0; entry < Layout::kEntryCount; ++entry) {
        const VOKString key = VOKImmersiveSnapLayout::Key(entry, index);
        const char* k = key.CastToCharPtr();
        OldEntry& o = old.entries[entry];
        o.held = true;
        if (repository.ReadSetting(k, &o.text) == 1)
            o.kind = VOKImmersiveSnapLayout::StringKind;
        else if (repository.ReadSetting(k, &o.whole, 1) == 1)
            o.kind = VOKImmersiveSnapLayout::IntKind;
        else if (repository.ReadSetting(k, &o.number, 1) == 1)
            o.kind = VOKImmersiveSnapLayout::FloatKind;
        else
            o.held = false;
    }
    VOKImmersiveSnapLayout::SlotReport report;
    VOKImmersiveSnapLayout::InspectSlot(repository, index, report);
    old.stored = report.state == VOKImmersiveSnapLayout::Stored;
}

// Writes one value of the given kind; true when it was stored.
bool WriteAs(VOKSettingRepository& repository, const char* key, VOKImmersiveSnapLayout::Kind kind,
             VOKString& text, float& number, int& whole) {
    switch (kind) {
        case VOKImmersiveSnapLayout::StringKind:
            return repository.WriteSetting(key, &text, 0) == 1;
        case VOKImmersiveSnapLayout::FloatKind:
            return repository.WriteSetting(key, &number, 1, 0) == 1;
        case VOKImmersiveSnapLayout::IntKind:
            return repository.WriteSetting(key, &whole, 1, 0) == 1;
    }
    return false;
}

// Puts the slot back, in the open repository, to what it held. An entry that held nothing cannot
// be removed, so it takes its cleared value; as that may complete a slot that held no snap, the
// name of such a slot is then emptied, so that it still holds none. An entry whose write fails
// here was not changed by the failed operation either.
void PutBack(VOKSettingRepository& repository, int index, OldSlot& old) {
    bool filled = false;
    for (int entry = 0; entry < Layout::kEntryCount; ++entry) {
        const VOKString key = VOKImmersiveSnapLayout::Key(entry, index);
        OldEntry& o = old.entries[entry];
        if (o.held) {
            WriteAs(repository, key.CastToCharPtr(), o.kind, o.text, o.number, o.whole);
            continue;
        }
        const VOKImmersiveSnapLayout::Kind kind = VOKImmersiveSnapLayout::GetEntry(entry)->kind;
        VOKString empty;
        const int scaleEntry =
            VOKImmersiveSnapLayout::kFirstFloatEntry + VOKImmersiveSnapLayout::Scale;
        float cleared = entry == scaleEntry ? 1.0f : 0.0f;
        int type = 0;
        filled |= WriteAs(repository, key.CastToCharPtr(), kind, empty, cleared, type);
    }
    if (filled && !old.stored) {
        VOKString empty;
        repository.WriteSetting(
            VOKImmersiveSnapLayout::Key(VOKImmersiveSnapLayout::kNameEntry, index).CastToCharPtr(),
            &empty, 0);
    }
}

// A save counts only when the repository reached storage.
bool Saved(VOKSettingRepository& repository) {
    return repository.SaveRepository(nullptr) == 1;
}
}  // namespace

bool VOKSnapSlotBackup::IsStorable(const VOKString& text) {
    const char* bytes = text.CastToCharPtr();
    const std::size_t size = static_cast<std::size_t>(text.GetLengthInByte());
    return std::strlen(bytes) == size &&
           IsUtf8(reinterpret_cast<const unsigned char*>(bytes), size);
}

bool VOKSnapSlotBackup::WriteSlotAndSave(VOKSettingRepository& repository, int index,
                                         Layout::Values& values) {
    OldSlot old;
    ReadOldSlot(repository, index, old);
    const bool written = Layout::WriteEntries(repository, index, values) == Layout::kEntryCount;
    if (!written) PutBack(repository, index, old);
    const bool saved = Saved(repository);
    if (written && !saved) PutBack(repository, index, old);
    return written && saved;
}
