/*
 * Lays one snap out as a set of repository settings and checks what a slot holds. A table gives
 * the entries their key parts, kind and wording, and the key building and the inspection work from
 * it. A snap goes out through ToStored, which turns each orientation into three angles, and its
 * values are written by WriteSlot through the slot backup; ToSnap rebuilds the snap from the
 * floats. InspectSlot reads a slot entry by entry into a report, which keeps the first fault and
 * ends with the slot's state. Nothing is remembered between calls, and the caller passes the
 * repository in.
 */
#include "VOKImmersiveSnapLayout.h"

#include "VOKImmersiveRestoreFilterFactory.h"
#include "VOKStorableText.h"
#include "settings/VOKHeadingPitchRoll.h"
#include "settings/VOKSnapSlotBackup.h"
#include "settings/VOKSnapSlotEntries.h"

namespace {
using Layout = VOKImmersiveSnapLayout;
// The row number is the entry number, so the order matters. A float's place in the float array is
// its row less the first float row, which means the float rows must run in the order of the
// indices ToStored and ToSnap use: row 8, x of the screen position, is float 6. A changed prefix
// or suffix changes the key, and values stored under the old key are then no longer found.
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

// One read of key as kind into scratch destinations: whether it read.
bool ReadsAs(VOKSettingRepository& repository, const char* key, Layout::Kind kind) {
    // Scratch variables keep a probe of the wrong kind from overwriting the values already
    // gathered in the report.
    VOKString text;
    float number = 0.0f;
    int whole = 0;
    switch (kind) {
        case Layout::StringKind:
            return repository.ReadSetting(key, &text) == 1;
        case Layout::FloatKind:
            return repository.ReadSetting(key, &number, 1) == 1;
        case Layout::IntKind:
            return repository.ReadSetting(key, &whole, 1) == 1;
    }
    return false;
}

// The kind other than own that the entry reads as, tried string, integer, float; false when none.
bool OtherKind(VOKSettingRepository& repository, const char* key, Layout::Kind own,
               Layout::Kind& held) {
    // The entry's own kind is skipped because InspectEntry has just failed to read it. The first
    // kind that reads wins, so the order decides when a value reads as more than one. For a string
    // entry holding an integer, the integer is tried first and held becomes IntKind. When nothing
    // reads, held keeps the caller's value.
    for (Layout::Kind kind : {Layout::StringKind, Layout::IntKind, Layout::FloatKind}) {
        if (kind != own && ReadsAs(repository, key, kind)) {
            held = kind;
            return true;
        }
    }
    return false;
}

// Names a fault of an entry; the first fault of a slot is the one the report keeps.
void Fault(Layout::SlotReport& report, int entry, Layout::Problem problem, Layout::Kind held) {
    // A damagedEntry of -1 means no fault so far. Entries are inspected in ascending order, so
    // with 4 and 9 both missing the report names 4.
    if (report.damagedEntry >= 0) return;
    report.damagedEntry = entry;
    report.problem = problem;
    report.heldKind = held;
}

// A report of a slot not yet read: no fault, the cleared values.
void Reset(Layout::SlotReport& report) {
    report.state = Layout::NeverWritten;
    report.damagedEntry = -1;
    report.problem = Layout::NoProblem;
    report.heldKind = Layout::StringKind;
    report.readCount = 0;
    VOKSnapSlotEntries::Clear(report.values);
}

// Reads one entry as the manager's load does; when it does not read, tells whether it holds
// another kind or nothing and names the fault. Whether the entry is there at all.
bool InspectEntry(VOKSettingRepository& repository, int entry, int index,
                  Layout::SlotReport& report) {
    // readCount goes up only for a read of the right kind, while the return value also counts an
    // entry of the wrong kind as present. The entry must be a valid row, because the result of
    // GetEntry is dereferenced below without a test.
    if (VOKSnapSlotEntries::ReadEntry(repository, entry, index, report.values) == 1) {
        ++report.readCount;
        return true;
    }
    const VOKString key = Layout::Key(entry, index);
    Layout::Kind held = Layout::StringKind;
    if (OtherKind(repository, key.CastToCharPtr(), Layout::GetEntry(entry)->kind, held)) {
        Fault(report, entry, Layout::WrongKind, held);
        return true;
    }
    Fault(report, entry, Layout::Missing, Layout::StringKind);
    return false;
}

// The state of a slot some of whose entries are there, from its faults, filter type and name.
Layout::SlotState StateOf(Layout::SlotReport& report) {
    // The type is checked after all the reads, so this fault is recorded only when no entry was
    // missing or of the wrong kind.
    if (!VOKImmersiveRestoreFilterFactory::IsKnownType(report.values.filterType))
        Fault(report, Layout::kFilterTypeEntry, Layout::FilterTypeOutOfRange, Layout::IntKind);
    // Damage is tested before the name: an empty name means a cleared slot only when every entry
    // read and the filter type is known.
    if (report.damagedEntry >= 0) return Layout::Damaged;
    return report.values.name.GetLengthInChar() == 0 ? Layout::Cleared : Layout::Stored;
}
}  // namespace

// The constants are defined here as well, so that the Windows DLL exports them with the class: a
// caller that binds one to a reference (a test's EXPECT_EQ, std::min) then finds it to import.
constexpr const char* VOKImmersiveSnapLayout::kRepositoryName;
constexpr const char* VOKImmersiveSnapLayout::kLastSnapIdKey;
constexpr int VOKImmersiveSnapLayout::kSlotCount;
constexpr int VOKImmersiveSnapLayout::kEntryCount;
constexpr int VOKImmersiveSnapLayout::kFloatCount;
constexpr int VOKImmersiveSnapLayout::kNameEntry;
constexpr int VOKImmersiveSnapLayout::kCommentEntry;
constexpr int VOKImmersiveSnapLayout::kFirstFloatEntry;
constexpr int VOKImmersiveSnapLayout::kFilterTypeEntry;

// The pointer refers to the static table, so the caller must not delete it. Any number outside the
// table gives null, which Key uses as its range check.
const VOKImmersiveSnapLayout::Entry* VOKImmersiveSnapLayout::GetEntry(int entry) {
    return entry >= 0 && entry < kEntryCount ? &kEntries[entry] : nullptr;
}

VOKString VOKImmersiveSnapLayout::Key(int entry, int index) {
    // Entries count from 0 but slots count from 1. An invalid pair gives a default string instead
    // of a key.
    if (!GetEntry(entry) || index < 1 || index > kSlotCount) return VOKString();
    VOKString base(kEntries[entry].prefix);
    // The index goes between prefix and suffix: entry 2 of slot 3 is UserPositionInModel, then 3,
    // then _X.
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
    // Reached only by a value outside the enumeration; the other two name functions end the same
    // way.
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
        // The range is spelled out here and again in the table's wording, while IsKnownType makes
        // the decision. A new filter type means changing all three together.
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
    // A bad index leaves the report untouched. Otherwise the result is S_OK even for a damaged
    // slot, so callers must look at the report's state to learn how the slot stands.
    if (index < 1 || index > kSlotCount) return E_INVALIDARG;
    Reset(report);
    int present = 0;
    for (int entry = 0; entry < kEntryCount; ++entry)
        present += InspectEntry(repository, entry, index, report) ? 1 : 0;
    // With nothing there, each entry has been taken as missing and the report names the first one.
    // The second Reset wipes that fault, so an unused slot comes out as NeverWritten. A single
    // entry present, even of the wrong kind, is enough to make the slot damaged.
    if (present == 0) {
        Reset(report);
        return S_OK;
    }
    report.state = StateOf(report);
    return S_OK;
}

// A snap's orientation is ordered right, up, view, while the angles take y as forward and z as up.
// Elements 2 and 1 are therefore swapped on the way in. Right (1, 0, 0), up (0, 0, 1) and view (0,
// 1, 0) give three zero angles; turning the view to (1, 0, 0) with the same up gives a heading of
// -pi/2.
void VOKImmersiveSnapLayout::OrientationToHPR(const VOKMathDirectionf orientation[3],
                                              float& heading, float& pitch, float& roll) {
    VOKHeadingPitchRoll::Extract(orientation[0], orientation[2], orientation[1], heading, pitch,
                                 roll);
}

// The same swap in the other direction. It must stay matched with OrientationToHPR, or a reloaded
// snap would have its up and view axes exchanged.
void VOKImmersiveSnapLayout::HPRToOrientation(float heading, float pitch, float roll,
                                              VOKMathDirectionf orientation[3]) {
    VOKHeadingPitchRoll::Fill(heading, pitch, roll, orientation[0], orientation[2], orientation[1]);
}

void VOKImmersiveSnapLayout::ToStored(const VOKImmersiveSnap& snap, float (&f)[kFloatCount]) {
    f[UserX] = snap._userPositionInModel.x;
    f[UserY] = snap._userPositionInModel.y;
    f[UserZ] = snap._userPositionInModel.z;
    f[UserHeading] = f[UserPitch] = f[UserRoll] = 0.0f;
    // Only the angles are kept, and the right axis takes no part in them. Axes that are not unit
    // length and perpendicular do not come back as they were: ToSnap rebuilds them from the
    // rotation.
    OrientationToHPR(snap._userOrientationInModel, f[UserHeading], f[UserPitch], f[UserRoll]);
    f[ScreenX] = snap._screenPositionInModel.x;
    f[ScreenY] = snap._screenPositionInModel.y;
    f[ScreenZ] = snap._screenPositionInModel.z;
    f[ScreenHeading] = f[ScreenPitch] = f[ScreenRoll] = 0.0f;
    OrientationToHPR(snap._screenInModelOrientation, f[ScreenHeading], f[ScreenPitch],
                     f[ScreenRoll]);
    f[Scale] = snap._scaleFromVirtualToReal;
}

// Expects every float to be filled in, since nothing is checked here. Angles outside the wrapped
// range still work because Fill takes them as they come.
void VOKImmersiveSnapLayout::ToSnap(const float (&f)[kFloatCount], VOKImmersiveSnap& snap) {
    HPRToOrientation(f[UserHeading], f[UserPitch], f[UserRoll], snap._userOrientationInModel);
    snap._userPositionInModel = VOKMathVectorf(f[UserX], f[UserY], f[UserZ]);
    HPRToOrientation(f[ScreenHeading], f[ScreenPitch], f[ScreenRoll],
                     snap._screenInModelOrientation);
    snap._screenPositionInModel = VOKMathVectorf(f[ScreenX], f[ScreenY], f[ScreenZ]);
    snap._scaleFromVirtualToReal = f[Scale];
}

HRESULT VOKImmersiveSnapLayout::WriteSlot(VOKSettingRepository& repository, int index,
                                          const Values& values) {
    if (index < 1 || index > kSlotCount) return E_INVALIDARG;
    // Text is checked before the backup is called, so a refused name or comment leaves the slot as
    // it was. An empty name is not refused here, unlike in the manager's SetSettingsImmersiveSnap,
    // and no manager's occupancy table is updated.
    if (!VOKStorableText::IsStorable(values.name) || !VOKStorableText::IsStorable(values.comment))
        return E_FAIL;
    // The parameter is const, so the backup is given a local copy to work on.
    Values written = values;
    return VOKSnapSlotBackup::WriteSlotAndSave(repository, index, written) ? S_OK : E_FAIL;
}

// Gives the same result as the overload without a manager; the manager argument is ignored, so no
// instance state affects the angles.
void VOKImmersiveSnapLayout::OrientationToHPR(VOKImmersiveSnapManager&,
                                              const VOKMathDirectionf orientation[3],
                                              float& heading, float& pitch, float& roll) {
    OrientationToHPR(orientation, heading, pitch, roll);
}

// The manager argument is ignored here too.
void VOKImmersiveSnapLayout::HPRToOrientation(VOKImmersiveSnapManager&, float heading, float pitch,
                                              float roll, VOKMathDirectionf orientation[3]) {
    HPRToOrientation(heading, pitch, roll, orientation);
}
