#include "VOKImmersiveSnapLayout.h"

#include <cmath>
#include <string>

#include "VOKImmersiveRestoreFilterFactory.h"
#include "VOKStorableText.h"
#include "settings/VOKHeadingPitchRoll.h"
#include "settings/VOKSnapEntryTable.h"
#include "settings/VOKSnapSlotBackup.h"
#include "settings/VOKSnapSlotEntries.h"
#include "snap/VOKSnapFrame.h"

namespace {
using Layout = VOKImmersiveSnapLayout;
using Repository = VOKSettingRepository;
using Factory = VOKImmersiveRestoreFilterFactory;

// The filter types the factory knows, as "0, 1 or 2" (kind "or") or as "0..2" (kind "..").
std::string FilterTypes(const char* kind) {
    const int last = Factory::TypeCount() - 1;
    if (std::string(kind) == "..") return "0.." + std::to_string(last);
    std::string text;
    for (int type = 0; type <= last; ++type)
        text += (type == 0 ? "" : type == last ? " or " : ", ") + std::to_string(type);
    return text;
}

// The table of entries, built once: the filter type's text asks the factory for the types. Every
// row is one of 1.0's (added in minor 0, required); a row added later names its minor version, and
// its cleared text is what a file written before it reads as.
const VOKSnapEntryTable::Row* Rows() {
    static const std::string filterTypeHolds =
        "the restore filter type (" + FilterTypes("or") + ")";
    static const VOKSnapEntryTable::Row rows[Layout::kEntryCount] = {
        {{"NameOfSnap", "", Layout::StringKind, "the snap's name", "\"\""}, 0},
        {{"Comment", "", Layout::StringKind, "the snap's comment", "\"\""}, 0},
        {{"UserPositionInModel", "_X", Layout::FloatKind, "x of the user position", "0.0"}, 0},
        {{"UserPositionInModel", "_Y", Layout::FloatKind, "y of the user position", "0.0"}, 0},
        {{"UserPositionInModel", "_Z", Layout::FloatKind, "z of the user position", "0.0"}, 0},
        {{"UserOrientationInModel", "_H", Layout::FloatKind, "heading of the user orientation",
          "0.0"},
         0},
        {{"UserOrientationInModel", "_P", Layout::FloatKind, "pitch of the user orientation",
          "0.0"},
         0},
        {{"UserOrientationInModel", "_R", Layout::FloatKind, "roll of the user orientation", "0.0"},
         0},
        {{"ScreenPositionInModel", "_X", Layout::FloatKind, "x of the screen position", "0.0"}, 0},
        {{"ScreenPositionInModel", "_Y", Layout::FloatKind, "y of the screen position", "0.0"}, 0},
        {{"ScreenPositionInModel", "_Z", Layout::FloatKind, "z of the screen position", "0.0"}, 0},
        {{"ScreenInModelOrientation", "_H", Layout::FloatKind, "heading of the screen orientation",
          "0.0"},
         0},
        {{"ScreenInModelOrientation", "_P", Layout::FloatKind, "pitch of the screen orientation",
          "0.0"},
         0},
        {{"ScreenInModelOrientation", "_R", Layout::FloatKind, "roll of the screen orientation",
          "0.0"},
         0},
        {{"ScaleFromVirtualToReal", "", Layout::FloatKind, "the scale from virtual to real", "1.0"},
         0},
        {{"TypeOfFilter", "", Layout::IntKind, filterTypeHolds.c_str(), "0"}, 0},
    };
    return rows;
}

// What the repository says a key holds, in the layout's kinds.
Layout::Kind KindOf(Repository::SettingKind held) {
    switch (held) {
        case Repository::StringSetting:
            return Layout::StringKind;
        case Repository::IntegerSetting:
            return Layout::IntKind;
        case Repository::FloatSetting:
            return Layout::FloatKind;
        case Repository::BooleanSetting:
            return Layout::BooleanHeld;
        case Repository::DateSetting:
        case Repository::TimeSetting:
        case Repository::DateTimeSetting:
            return Layout::DateHeld;
        case Repository::ArraySetting:
            return Layout::ArrayHeld;
        case Repository::NoSetting:
        case Repository::TableSetting:
        case Repository::SectionSetting:
            break;
    }
    return Layout::TableHeld;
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

// Reads one entry as the manager's load does; when it does not read, asks the repository what
// the key holds and names the fault. Whether anything is stored under the key.
bool InspectEntry(Repository& repository, int entry, int index, Layout::SlotReport& report) {
    if (VOKSnapSlotEntries::ReadEntry(repository, entry, index, report.values) == 1) {
        ++report.readCount;
        return true;
    }
    const VOKString key = Layout::Key(entry, index);
    const Repository::SettingKind setting = repository.GetSettingKind(key.CastToCharPtr());
    if (setting == Repository::NoSetting) {
        // A row added after 1.0 may be missing: the entry keeps its default.
        if (VOKSnapEntryTable::Current().IsRequired(entry))
            Fault(report, entry, Layout::Missing, Layout::StringKind);
        return false;
    }
    const Layout::Kind held = KindOf(setting);
    // A whole number in a float entry that no float holds is of another kind, as the repository
    // says; its own kind that does not read is beyond what the entry takes.
    const bool own = held == Layout::GetEntry(entry)->kind;
    Fault(report, entry, own ? Layout::OutOfRange : Layout::WrongKind, held);
    return true;
}

// The first of the floats of report that is not finite, as an entry; -1 when all are.
int FirstNotFinite(const Layout::SlotReport& report) {
    for (int f = 0; f < Layout::kFloatCount; ++f)
        if (!std::isfinite(report.values.floats[f])) return Layout::kFirstFloatEntry + f;
    return -1;
}

// The state of a slot some of whose entries are there, from its faults, filter type, name and
// floats.
Layout::SlotState StateOf(Layout::SlotReport& report) {
    if (!Factory::IsKnownType(report.values.filterType))
        Fault(report, Layout::kFilterTypeEntry, Layout::FilterTypeOutOfRange, Layout::IntKind);
    if (report.damagedEntry >= 0) return Layout::Damaged;
    if (report.values.name.GetLengthInChar() == 0) return Layout::Cleared;
    const int notFinite = FirstNotFinite(report);
    if (notFinite < 0) return Layout::Stored;
    Fault(report, notFinite, Layout::NotFinite, Layout::FloatKind);
    return Layout::Unrestorable;
}

// "nan", "-nan", "inf", "-inf".
std::string NotFiniteText(float value) {
    const char* sign = std::signbit(value) ? "-" : "";
    return sign + std::string(std::isnan(value) ? "nan" : "inf");
}

// Why an entry holds its own kind and still does not read.
std::string BeyondText(Layout::Kind kind) {
    switch (kind) {
        case Layout::StringKind:
            return "holds text with a zero byte";
        case Layout::IntKind:
            return "holds an integer beyond 32 bits";
        case Layout::FloatKind:
            break;
    }
    return "holds a number beyond the float range";
}

// Why an entry holds another kind than its own.
std::string WrongKindText(Layout::Kind held, Layout::Kind own) {
    if (held == Layout::TableHeld || held == Layout::ArrayHeld)
        return std::string("is ") + Layout::KindName(held);
    if (held == Layout::IntKind && own == Layout::FloatKind)
        return "holds a whole number that no float holds exactly";
    return std::string("holds ") + Layout::KindName(held) + ", not " + Layout::KindName(own);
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
constexpr VOKImmersiveSnapLayout::Kind VOKImmersiveSnapLayout::BooleanHeld;
constexpr VOKImmersiveSnapLayout::Kind VOKImmersiveSnapLayout::DateHeld;
constexpr VOKImmersiveSnapLayout::Kind VOKImmersiveSnapLayout::ArrayHeld;
constexpr VOKImmersiveSnapLayout::Kind VOKImmersiveSnapLayout::TableHeld;

const VOKSnapEntryTable& VOKSnapEntryTable::Current() {
    static const VOKSnapEntryTable table(Rows(), VOKImmersiveSnapLayout::kEntryCount);
    return table;
}

const VOKImmersiveSnapLayout::Entry* VOKImmersiveSnapLayout::GetEntry(int entry) {
    const VOKSnapEntryTable::Row* row = VOKSnapEntryTable::Current().At(entry);
    return row ? &row->entry : nullptr;
}

VOKString VOKImmersiveSnapLayout::Key(int entry, int index) {
    return VOKSnapEntryTable::Current().Key(entry, index);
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
    if (kind == BooleanHeld) return "a boolean";
    if (kind == DateHeld) return "a date or time";
    if (kind == ArrayHeld) return "an array";
    return kind == TableHeld ? "a table" : "";
}

const char* VOKImmersiveSnapLayout::ProblemName(Problem problem) {
    static const std::string unknownType = "not a known filter type (" + FilterTypes("..") + ")";
    switch (problem) {
        case NoProblem:
            return "";
        case Missing:
            return "missing";
        case WrongKind:
            return "of the wrong kind";
        case FilterTypeOutOfRange:
            return unknownType.c_str();
        case OutOfRange:
            return "beyond what its kind holds";
        case NotFinite:
            return "not finite";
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
        case Unrestorable:
            return "stored, cannot be restored";
    }
    return "";
}

VOKString VOKImmersiveSnapLayout::DescribeProblem(const SlotReport& report, int index) {
    const int entry = report.damagedEntry;
    if ((report.state != Damaged && report.state != Unrestorable) || !GetEntry(entry)) return {};
    const std::string key = Key(entry, index).CastToCharPtr();
    std::string text;
    switch (report.problem) {
        case Missing:
            text = "missing " + key;
            break;
        case WrongKind:
            text = key + " " + WrongKindText(report.heldKind, GetEntry(entry)->kind);
            break;
        case FilterTypeOutOfRange:
            text = key + " is " + std::to_string(report.values.filterType) + ", outside " +
                   FilterTypes("..");
            break;
        case OutOfRange:
            text = key + " " + BeyondText(report.heldKind);
            break;
        case NotFinite:
            text = key + " is " + NotFiniteText(report.values.floats[entry - kFirstFloatEntry]);
            break;
        case NoProblem:
            break;
    }
    return VOKString(text.c_str());
}

int VOKImmersiveSnapLayout::UnwritableEntry(const VOKSettingRepository& repository, int index) {
    if (index < 1 || index > kSlotCount) return -1;
    for (int entry = 0; entry < kEntryCount; ++entry)
        if (repository.GetSettingKind(Key(entry, index).CastToCharPtr()) ==
            VOKSettingRepository::SectionSetting)
            return entry;
    return -1;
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

void VOKImmersiveSnapLayout::OrientationToHPR(const VOKMathDirectionf orientation[3],
                                              float& heading, float& pitch, float& roll) {
    // Heading, pitch and roll turn a frame whose x, y and z axes are right, look and up.
    const VOKSnapFrame frame = VOKSnapFrame::Read(orientation);
    VOKHeadingPitchRoll::Extract(frame.right, frame.look, frame.up, heading, pitch, roll);
}

void VOKImmersiveSnapLayout::HPRToOrientation(float heading, float pitch, float roll,
                                              VOKMathDirectionf orientation[3]) {
    VOKSnapFrame frame;
    VOKHeadingPitchRoll::Fill(heading, pitch, roll, frame.right, frame.look, frame.up);
    frame.Write(orientation);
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
