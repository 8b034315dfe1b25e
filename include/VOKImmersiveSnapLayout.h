#pragma once
/// \class VOKImmersiveSnapLayout
/// How immersive snaps are stored in the settings repository, and the one way between a snap and
/// its stored values, both directions: the manager saves, loads and clears through this table and
/// these conversions, and the tools show, check, export and import through them.
///
/// Every entry lies in the repository kRepositoryName. A snap index i from 1 to kSlotCount owns
/// kEntryCount entries, keyed by a prefix, the decimal digits of i and, for the positions and
/// angles, a suffix ("UserPositionInModel" "3" "_X"); they are written, read and cleared in the
/// order of GetEntry. One entry without an index, kLastSnapIdKey, holds the last snap identifier.

#include "VOKImmersiveCameraBaseExport.h"
#include "VOKImmersiveSnap.h"
#include "VOKMathDirectionf.h"
#include "VOKSettingRepository.h"
#include "VOKStatus.h"
#include "VOKString.h"

// Only named by the first release's conversions, kept for callers built against it.
class VOKImmersiveSnapManager;

class VOKIMMERSIVECAMERABASE_EXPORT VOKImmersiveSnapLayout {
public:
    static constexpr const char* kRepositoryName = "ImmersiveSnap";  ///< The repository's name.
    static constexpr const char* kLastSnapIdKey = "LastSnapId";      ///< The last snap identifier.
    static constexpr int kSlotCount = 10;   ///< Snap indices run from 1 to this.
    static constexpr int kEntryCount = 16;  ///< Entries per snap index.
    static constexpr int kFloatCount = 13;  ///< Float entries per snap index.

    /// The kind of value an entry holds, each read and written one at a time.
    enum Kind : int { StringKind = 0, FloatKind = 1, IntKind = 2 };
    /// What else a person may have written under an entry's key, as SlotReport::heldKind names
    /// it; no entry is of these kinds.
    ///@{
    static constexpr Kind BooleanHeld = Kind(3);  ///< true or false
    static constexpr Kind DateHeld = Kind(4);     ///< a date, a time of day, or both
    static constexpr Kind ArrayHeld = Kind(5);    ///< an array
    static constexpr Kind TableHeld = Kind(6);    ///< a table, inline or as [header]
    ///@}

    /// The thirteen float entries of a slot, in stored order; entry e of GetEntry holds float
    /// e - kFirstFloatEntry. Angles are radians, positions model coordinates.
    enum Float : int {
        UserX,
        UserY,
        UserZ,
        UserHeading,
        UserPitch,
        UserRoll,
        ScreenX,
        ScreenY,
        ScreenZ,
        ScreenHeading,
        ScreenPitch,
        ScreenRoll,
        Scale
    };
    static constexpr int kNameEntry = 0;         ///< The snap's name, a string.
    static constexpr int kCommentEntry = 1;      ///< The snap's comment, a string.
    static constexpr int kFirstFloatEntry = 2;   ///< The first of the kFloatCount floats.
    static constexpr int kFilterTypeEntry = 15;  ///< The restore filter's type, an integer.

    /// One entry of a slot: how its key is made, what it holds, its value once cleared.
    struct Entry {
        const char* prefix;   ///< followed by the index's decimal digits
        const char* suffix;   ///< then this ("_X"), or nothing ("")
        Kind kind;            ///< what the entry holds
        const char* holds;    ///< what it holds, in words ("x of the user position")
        const char* cleared;  ///< the value a removed snap leaves in it, as text ("0.0")
    };

    /// Entry 0 to kEntryCount - 1 of every slot, in stored order; null outside that range.
    static const Entry* GetEntry(int entry);
    /// The key of an entry for a snap index (prefix, index digits, suffix); empty for an entry or
    /// index outside its range.
    static VOKString Key(int entry, int index);
    /// "a string", "a float", "an integer", "a boolean", "a date or time", "an array", "a table".
    static const char* KindName(Kind kind);

    /// A slot's sixteen values as stored (angles as heading, pitch, roll in radians).
    struct Values {
        VOKString name;             ///< Entry kNameEntry.
        VOKString comment;          ///< Entry kCommentEntry.
        float floats[kFloatCount];  ///< The float entries, indexed by Float.
        int filterType;             ///< Entry kFilterTypeEntry.
    };

    /// What a slot holds, as InspectSlot finds it.
    enum SlotState : int {
        NeverWritten = 0,  ///< none of its keys holds anything
        Stored = 1,   ///< all sixteen read, name not empty, a known filter type, every float finite
        Cleared = 2,  ///< all sixteen read, a known filter type, name empty: a removed snap
        Damaged = 3,  ///< an entry missing or holding what its kind is not, or an unknown filter
                      ///< type: loading fails; damagedEntry and problem say why
        Unrestorable = 4  ///< as Stored, but a float is not finite (NaN, infinity): loading gives
                          ///< the snap as stored, restoring refuses it; damagedEntry names it
    };
    /// Why an entry of a damaged or unrestorable slot is at fault.
    enum Problem : int {
        NoProblem = 0,  ///< the entry is not at fault
        Missing = 1,    ///< nothing is stored under its key
        WrongKind = 2,  ///< the entry holds heldKind, not its own kind (for a float entry: an
                        ///< integer is taken only when a float holds it exactly)
        FilterTypeOutOfRange = 3,  ///< the filter type reads, but the factory knows no such type
        OutOfRange = 4,  ///< its own kind (heldKind), but beyond what the entry takes: an integer
                         ///< beyond 32 bits, a float beyond the float range, text with a zero byte
        NotFinite = 5    ///< a float that is NaN or infinite: the snap cannot be restored
    };
    /// What InspectSlot says of one slot.
    struct SlotReport {
        SlotState state;   ///< what the slot holds
        int damagedEntry;  ///< the entry at fault: the first one of a damaged slot, the first
                           ///< float that is not finite of an unrestorable one; else -1
        Problem problem;   ///< why that entry is at fault
        Kind heldKind;     ///< for WrongKind and OutOfRange: what the entry holds
        int readCount;     ///< how many of the sixteen read as their own kind
        Values values;     ///< what could be read; unread entries keep the cleared values
    };
    /// "", "missing", "of the wrong kind", "not a known filter type (0 to 2)", "beyond what its
    /// kind holds", "not finite" (the types from the filter factory).
    static const char* ProblemName(Problem problem);
    /// "never written", "stored", "cleared", "damaged", "stored, cannot be restored".
    static const char* StateName(SlotState state);
    /// The one reason a slot of report at index is damaged or cannot be restored, naming the entry
    /// and what it holds; every tool that reports a slot gives this text.
    /// - Missing: "missing Comment3"
    /// - WrongKind: "UserPositionInModel1_X holds a boolean, not a float", "NameOfSnap2 is a table"
    /// - FilterTypeOutOfRange: "TypeOfFilter3 is 7, outside 0..2"
    /// - OutOfRange: "TypeOfFilter3 holds an integer beyond 32 bits"
    /// - NotFinite: "ScaleFromVirtualToReal4 is nan", "UserPositionInModel1_X is -inf"
    /// - any other state: empty
    static VOKString DescribeProblem(const SlotReport& report, int index);
    /// The first entry of the slot at index that a save cannot replace with a value (a table or an
    /// array of tables written as [header] or dotted keys: SaveRepository refuses to lose it), so
    /// that a writer can refuse before it writes anything.
    /// - -1: there is none, or the index is outside 1 to kSlotCount
    static int UnwritableEntry(const VOKSettingRepository& repository, int index);

    /// Reads the slot at index in repository with the repository's own read rules (the reads the
    /// manager's load makes, then, for an entry that does not read, the repository's word on what
    /// its key holds) and says what it holds.
    /// - E_INVALIDARG: an index outside 1 to kSlotCount; report untouched
    /// - S_OK: report filled
    static HRESULT InspectSlot(VOKSettingRepository& repository, int index, SlotReport& report);

    /// Where a snap's orientation (three directions) meets heading, pitch and roll (radians), as
    /// the manager's ExtractHPR and FillHPR convert, handed entries 0, 2 and 1 of the orientation,
    /// in that order, as their first, second and third directions. Saving, loading, importing and
    /// simulated viewers go through these two, so that order is written once.
    ///@{
    static void OrientationToHPR(const VOKMathDirectionf orientation[3], float& heading,
                                 float& pitch, float& roll);
    static void HPRToOrientation(float heading, float pitch, float roll,
                                 VOKMathDirectionf orientation[3]);
    ///@}

    /// A snap to its thirteen stored floats, in the order saving gathers them: the user position,
    /// the user orientation as heading, pitch and roll, the screen position, the screen
    /// orientation likewise, the scale. Nothing is rounded or clamped.
    static void ToStored(const VOKImmersiveSnap& snap, float (&floats)[kFloatCount]);
    /// The thirteen stored floats to a snap, in the order loading sets it: the user orientation
    /// from its angles, the user position, the screen orientation, the screen position, the
    /// scale. Positions and scale come back exactly, orientations as HPRToOrientation builds them.
    static void ToSnap(const float (&floats)[kFloatCount], VOKImmersiveSnap& snap);

    /// Writes values into the slot at index as they are (no snap in between: a stored angle comes
    /// back bit for bit) and saves the repository, through the same put-back as the manager's
    /// save. Changes no manager's occupancy table: a manager built later finds the slot.
    /// - E_INVALIDARG: an index outside 1 to kSlotCount
    /// - E_FAIL, nothing written: the name or the comment is not storable text (VOKStorableText)
    /// - E_FAIL: a write or the save failed; the slot holds again what it held
    /// - S_OK: otherwise
    static HRESULT WriteSlot(VOKSettingRepository& repository, int index, const Values& values);

    /// The conversions above as the first release declared them; the manager is not used.
    ///@{
    [[deprecated("the conversion needs no manager: leave out the first argument")]] static void
    OrientationToHPR(VOKImmersiveSnapManager& manager, const VOKMathDirectionf orientation[3],
                     float& heading, float& pitch, float& roll);
    [[deprecated("the conversion needs no manager: leave out the first argument")]] static void
    HPRToOrientation(VOKImmersiveSnapManager& manager, float heading, float pitch, float roll,
                     VOKMathDirectionf orientation[3]);
    ///@}
};
