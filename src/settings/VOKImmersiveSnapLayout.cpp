#include "VOKImmersiveSnapLayout.h"

#include "VOKImmersiveSnapManager.h"

namespace {
using Layout = VOKImmersiveSnapLayout;
const Layout::Entry kEntries[Layout::kEntryCount] = {
    {"NameOfSnap", "", Layout::StringKind, "the snap's name", "\"\""},
    {"Comment", "", Layout::StringKind, "the snap's comment", "\"\""},
    {"UserPositionInModel", "_X", Layout::FloatKind, "x of the user position", "0.0"},
    {"UserPositionInModel", "_Y", Layout::FloatKind, "y of the user position", "0.0"},
    {"UserPositionInModel", "_Z", Layout::FloatKind, "z of the user position", "0.0"},
    {"UserOrientationInModel", "_H", Layout::FloatKind, "heading of the user orientation", "0.0"},
    {"UserOrientationInModel", "_P", Layout::FloatKind, "pitch of the user orientation", "0.0"},
    {"UserOrientationInModel", "_R", Layout::FloatKind, "roll of the user orientation", "0.0"},
    {"ScreenPositionInModel", "_X", Layout::FloatKind, "x of the screen position", "0.0"},
    {"ScreenPositionInModel", "_Y", Layout::FloatKind, "y of the screen position", "0.0"},
    {"ScreenPositionInModel", "_Z", Layout::FloatKind, "z of the screen position", "0.0"},
    {"ScreenInModelOrientation", "_H", Layout::FloatKind, "heading of the screen orientation",
     "0.0"},
    {"ScreenInModelOrientation", "_P", Layout::FloatKind, "pitch of the screen orientation", "0.0"},
    {"ScreenInModelOrientation", "_R", Layout::FloatKind, "roll of the screen orientation", "0.0"},
    {"ScaleFromVirtualToReal", "", Layout::FloatKind, "the scale from virtual to real", "1.0"},
    {"TypeOfFilter", "", Layout::IntKind, "the restore filter type (0, 1 or 2)", "0"},
};

// One read of key as kind, into scratch destinations or into the report's values.
bool ReadAs(VOKSettingRepository& repository, const char* key, Layout::Kind kind, VOKString* text,
            float* number, int* whole) {
    switch (kind) {
        case Layout::StringKind:
            return repository.ReadSetting(key, text) == 1;
        case Layout::FloatKind:
            return repository.ReadSetting(key, number, 1) == 1;
        case Layout::IntKind:
            return repository.ReadSetting(key, whole, 1) == 1;
    }
    return false;
}

// The kind other than own that the entry reads as, tried string, integer, float; false when none.
bool OtherKind(VOKSettingRepository& repository, const char* key, Layout::Kind own,
               Layout::Kind& held) {
    VOKString text;
    float number = 0.0f;
    int whole = 0;
    for (Layout::Kind kind : {Layout::StringKind, Layout::IntKind, Layout::FloatKind}) {
        if (kind != own && ReadAs(repository, key, kind, &text, &number, &whole)) {
            held = kind;
            return true;
        }
    }
    return false;
}

void Fault(Layout::SlotReport& report, int entry, Layout::Problem problem, Layout::Kind held) {
    if (report.damagedEntry >= 0) return;  // the first fault is the one named
    report.damagedEntry = entry;
    report.problem = problem;
    report.heldKind = held;
}
}  // namespace

const VOKImmersiveSnapLayout::Entry* VOKImmersiveSnapLayout::GetEntry(int entry) {
    return entry >= 0 && entry < kEntryCount ? &kEntries[entry] : nullptr;
}

VOKString VOKImmersiveSnapLayout::Key(int entry, int index) {
    if (!GetEntry(entry) || index < 1 || index > kSlotCount) return VOKString();
    VOKString base(kEntries[entry].prefix);
    base += index;
    return base + kEntries[entry].suffix;
}

const char* VOKImmersiveSnapLayout::KindName(Kind kind) {
    switch (kind) {
        case StringKind:
            return "a string";
        case FloatKind:
            return "a float";
        case IntKind:
            return "an integer";
    }
    return "";
}

const char* VOKImmersiveSnapLayout::ProblemName(Problem problem) {
    switch (problem) {
        case NoProblem:
            return "";
        case Missing:
            return "missing";
        case WrongKind:
            return "of the wrong kind";
        case FilterTypeOutOfRange:
            return "outside 0 to 2";
    }
    return "";
}

const char* VOKImmersiveSnapLayout::StateName(SlotState state) {
    switch (state) {
        case NeverWritten:
            return "never written";
        case Stored:
            return "stored";
        case Cleared:
            return "cleared";
        case Damaged:
            return "damaged";
    }
    return "";
}

HRESULT VOKImmersiveSnapLayout::InspectSlot(VOKSettingRepository& repository, int index,
                                            SlotReport& report) {
    if (index < 1 || index > kSlotCount) return E_INVALIDARG;
    report.state = NeverWritten;
    report.damagedEntry = -1;
    report.problem = NoProblem;
    report.heldKind = StringKind;
    report.readCount = 0;
    report.values.name = "";
    report.values.comment = "";
    for (float& f : report.values.floats) f = 0.0f;
    report.values.floats[Scale] = 1.0f;
    report.values.filterType = 0;

    int present = 0;
    for (int entry = 0; entry < kEntryCount; ++entry) {
        const VOKString key = Key(entry, index);
        const Kind kind = kEntries[entry].kind;
        VOKString* text = entry == kNameEntry ? &report.values.name : &report.values.comment;
        float* number = entry >= kFirstFloatEntry && entry < kFilterTypeEntry
                            ? &report.values.floats[entry - kFirstFloatEntry]
                            : nullptr;
        if (ReadAs(repository, key.CastToCharPtr(), kind, text, number,
                   &report.values.filterType)) {
            ++report.readCount;
            ++present;
            continue;
        }
        Kind held = StringKind;
        if (OtherKind(repository, key.CastToCharPtr(), kind, held)) {
            ++present;
            Fault(report, entry, WrongKind, held);
        } else {
            Fault(report, entry, Missing, StringKind);
        }
    }
    if (present == 0) {
        report.damagedEntry = -1;
        report.problem = NoProblem;
        return S_OK;
    }
    const int type = report.values.filterType;
    if (report.damagedEntry < 0 && (type < 0 || type > 2))
        Fault(report, kFilterTypeEntry, FilterTypeOutOfRange, IntKind);
    if (report.damagedEntry >= 0)
        report.state = Damaged;
    else
        report.state = report.values.name.GetLengthInChar() == 0 ? Cleared : Stored;
    return S_OK;
}

void VOKImmersiveSnapLayout::OrientationToHPR(VOKImmersiveSnapManager& manager,
                                              const VOKMathDirectionf orientation[3],
                                              float& heading, float& pitch, float& roll) {
    manager.ExtractHPR(orientation[0], orientation[2], orientation[1], heading, pitch, roll);
}

void VOKImmersiveSnapLayout::HPRToOrientation(VOKImmersiveSnapManager& manager, float heading,
                                              float pitch, float roll,
                                              VOKMathDirectionf orientation[3]) {
    manager.FillHPR(heading, pitch, roll, orientation[0], orientation[2], orientation[1]);
}
