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
    /// "a string", "a float", "an integer".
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
        NeverWritten = 0,  ///< none of its entries exists
        Stored = 1,   ///< all sixteen read, name not empty, filter type 0 to 2: loading succeeds
        Cleared = 2,  ///< all sixteen read, filter type 0 to 2, name empty: a removed snap
        Damaged = 3   ///< an entry missing or of the wrong kind, or a filter type outside 0
                      ///< to 2: loading fails; damagedEntry and problem say why
    };
    /// Why an entry of a damaged slot is at fault.
    enum Problem : int {
        NoProblem = 0,  ///< the entry is not at fault
        Missing = 1,    ///< no read of any kind finds a value there (absent, or out of range)
        WrongKind = 2,  ///< the entry reads as heldKind, not as its own kind
        FilterTypeOutOfRange = 3  ///< the filter type reads, but is not 0, 1 or 2
    };
    /// What InspectSlot says of one slot.
    struct SlotReport {
        SlotState state;   ///< what the slot holds
        int damagedEntry;  ///< the first entry at fault, -1 when the slot is not damaged
        Problem problem;   ///< why that entry is at fault
        Kind heldKind;     ///< for WrongKind: the kind the entry does read as
        int readCount;     ///< how many of the sixteen read as their own kind
        Values values;     ///< what could be read; unread entries keep the cleared values
    };
    /// "", "missing", "of the wrong kind", "outside 0 to 2".
    static const char* ProblemName(Problem problem);
    /// "never written", "stored", "cleared", "damaged".
    static const char* StateName(SlotState state);

    /// Reads the slot at index in repository with the repository's own read rules (the reads the
    /// manager's load makes, then, for an entry that does not read, a read of each other kind)
    /// and says what it holds. E_INVALIDARG for an index outside 1 to kSlotCount, else S_OK.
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
    /// save: when a write or the save fails, the slot holds again what it held. E_INVALIDARG for
    /// an index outside 1 to kSlotCount; E_FAIL, with nothing written, when the name or the
    /// comment is not storable text (VOKStorableText); E_FAIL when a write or the save fails;
    /// else S_OK. Changes no manager's occupancy table: a manager built later finds the slot.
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
