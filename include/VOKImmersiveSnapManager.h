#pragma once
/// The one object through which callers capture, restore, store, load and remove immersive
/// snaps. Created on first GetInstance, which scans the settings repository "ImmersiveSnap" for
/// stored snaps at indices 1 to 10; lives until the process ends unless a caller deletes it. Used
/// from one thread. Statuses: S_OK, E_FAIL, E_INVALIDARG; an index outside 1..10 is E_INVALIDARG.

#include "VOK3DViewer.h"
#include "VOKBaseUnknown.h"
#include "VOKImmersiveCameraBaseExport.h"
#include "VOKImmersiveRestoreFilter.h"
#include "VOKImmersiveSnap.h"
#include "VOKMathDirectionf.h"
#include "VOKStatus.h"
#include "VOKString.h"
#include "VOKTrackingServices.h"

class VOKIMMERSIVECAMERABASE_EXPORT VOKImmersiveSnapManager : public VOKBaseUnknown {
public:
    /// The singleton, built and scanned on first use; null when no memory could be had (a later
    /// call tries again). Adds no reference.
    static VOKImmersiveSnapManager* GetInstance();
    /// 10: snaps are stored at indices 1 to 10.
    static int GetMaxSnapInSettings();

    VOKImmersiveSnapManager(const VOKImmersiveSnapManager&) = delete;
    VOKImmersiveSnapManager& operator=(const VOKImmersiveSnapManager&) = delete;
    /// Frees the occupancy table; the next GetInstance builds and scans a new manager.
    ~VOKImmersiveSnapManager() override;

    /// The manager's own tracking state, consulted by every capture and restore.
    VOKTrackingServices& GetTrackingServices();
    /// S_OK when a snap is stored at index, E_FAIL when none is; reads only the occupancy table.
    HRESULT IsSnapAtIndex(int index);
    /// Diagnostic: E_INVALIDARG for a null viewer, else S_OK; changes nothing.
    static HRESULT DumpViewPoint(VOK3DViewer* viewer);

    /// Reads the viewer's present immersive state into snap. E_FAIL when the projection
    /// direction lies (nearly) in the screen plane: the user part and scale are written, the
    /// screen part is kept.
    HRESULT CaptureImmersiveSnap(VOKImmersiveSnap& snap, VOK3DViewer* viewer);
    /// Moves the viewer's main viewpoint back to snap in the way the filter's type names.
    /// - E_INVALIDARG, before any call on the viewer, its viewpoint or the filter: a null snap,
    ///   filter or viewer, or a snap holding a value that is not finite (a scale of 0 is restored).
    /// - E_FAIL, with the viewpoint untouched: the head matrix cannot be had, the type is unknown,
    ///   or the screen-in-model projection lies in the snap's screen plane.
    HRESULT RestoreImmersiveSnap(VOKImmersiveSnap* snap, VOKImmersiveRestoreFilter* filter,
                                 VOK3DViewer* viewer);

    /// Heading, pitch, roll (radians) to the images d1, d2, d3 of the x, y, z axes under the
    /// rotation Rz(heading) * Rx(pitch) * Ry(roll), applied right to left. Angles are used as
    /// they come.
    void FillHPR(float heading, float pitch, float roll, VOKMathDirectionf& d1,
                 VOKMathDirectionf& d2, VOKMathDirectionf& d3);
    /// The inverse: heading and roll in (-pi, pi], pitch in [-pi/2, pi/2]; d1 is not used.
    void ExtractHPR(VOKMathDirectionf d1, VOKMathDirectionf d2, VOKMathDirectionf d3,
                    float& heading, float& pitch, float& roll);

    /// Stores snap, the filter's type (any int GetType returns), name (not empty) and comment at
    /// index, saves the repository and marks the index occupied. E_FAIL, before GetType is called
    /// or anything is written, when the name or the comment is not UTF-8 or holds a zero byte.
    /// E_FAIL when a write or the save fails: nothing of the call is stored, then or by a later
    /// save (this process's writes of the index are dropped, so that the open repository reads it
    /// as storage last gave it), and the occupancy entry keeps its value.
    HRESULT SetSettingsImmersiveSnap(int index, VOKImmersiveSnap* snap,
                                     VOKImmersiveRestoreFilter* filter, VOKString& name,
                                     VOKString& comment);
    /// Loads the snap at index: on S_OK *snap and *filter are new objects for the caller to
    /// Release; on any failure after the argument checks both are null.
    HRESULT GetSettingsImmersiveSnap(int index, VOKImmersiveSnap** snap,
                                     VOKImmersiveRestoreFilter** filter, VOKString& name,
                                     VOKString& comment);
    /// Overwrites the index's entries with cleared values, saves, and marks the index free. E_FAIL
    /// when a write or the save fails: nothing of the call is stored, as for a failed save, and
    /// the occupancy entry keeps its value.
    HRESULT RemoveSettingsImmersiveSnap(int index);
    /// Stores identifier (0 or more) as the last snap identifier and saves. E_FAIL when the write
    /// or the save fails: nothing of the call is stored, then or by a later save.
    HRESULT SetSettingsLastImmersiveSnapId(int identifier);
    /// The stored last snap identifier; 0 when none is stored.
    HRESULT GetSettingsLastImmersiveSnapId(int& identifier);

private:
    friend class VOKImmersiveSnapManagerTestPeer;  // reaches KeepAngleInRange in tests

    VOKImmersiveSnapManager();
    // Wraps angle into (-pi, pi] by at most ten corrections of 2 pi.
    void KeepAngleInRange(float& angle);
    // Writes the cleared values into the index's entries and saves, putting the index back when a
    // write or the save fails; the table is not touched.
    HRESULT CleanSettingsImmersiveSnap(int index);
    // Marks every index whose stored snap loads.
    void ScanSettings();

    int* _snapAtIndex;
    VOKTrackingServices _trackingServices;

    static VOKImmersiveSnapManager* _instance;
    static const int _maxSnap;
};
