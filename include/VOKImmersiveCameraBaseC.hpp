#pragma once
/// \file
/// A header-only C++ layer over the C interface, for C++ callers built with another compiler than
/// the library (MSVC, another GCC): only the C functions and plain records cross, so no C++ type,
/// allocator or exception of either side reaches the other. RAII viewer and flight handles,
/// std::string text; every operation returns the library's status (VOKCStatus) and throws nothing
/// of its own. Needs C++11.

#include <new>
#include <string>
#include <vector>

#include "VOKImmersiveCameraBaseC.h"

namespace vokc {

namespace detail {

/// Frees a viewer handle (VOKC_DestroyViewer); null is nothing to free.
inline void Free(VOKCViewer* viewer) {
    VOKC_DestroyViewer(viewer);
}
/// Frees a flight handle (VOKC_DestroyFlight); null is nothing to free.
inline void Free(VOKCFlight* flight) {
    VOKC_DestroyFlight(flight);
}

/// Owns one handle of the C interface, freed by its Free, and the status of its creation.
/// Move-only: the owner that takes the handle takes the status with it.
template <typename H>
class OwnedHandle {
public:
    OwnedHandle() : _handle(0), _status(VOKC_S_OK) {}  ///< No handle yet.
    ~OwnedHandle() { Free(_handle); }                  ///< Frees the handle.
    /// Takes other's handle; other is left without one.
    OwnedHandle(OwnedHandle&& other) : _handle(other._handle), _status(other._status) {
        other._handle = 0;
    }
    /// Frees this handle and takes other's; other is left without one.
    OwnedHandle& operator=(OwnedHandle&& other) {
        if (this != &other) {
            Free(_handle);
            _handle = other._handle, _status = other._status;
            other._handle = 0;
        }
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    /// Runs create (a VOKC_Create... call given where to write the handle) and keeps its status.
    template <typename Create>
    void Make(Create create) {
        _status = create(&_handle);
    }
    VOKCStatus status() const { return _status; }  ///< How the handle's creation went.
    H* get() const { return _handle; }             ///< The handle; null when there is none.

private:
    H* _handle;
    VOKCStatus _status;
};

}  // namespace detail

/// A host's viewer as C++ callers give it: the library's viewpoint calls, answered and applied.
/// What a method throws is caught at the boundary: the library's call that made it then ends with
/// VOKC_E_FAIL (VOKC_E_OUTOFMEMORY for std::bad_alloc).
class HostViewer {
public:
    virtual ~HostViewer() {}
    virtual VOKCVector3 GetEyePosition() = 0;                 ///< The eye point.
    virtual void SetEyePosition(const VOKCVector3& eye) = 0;  ///< Moves the eye alone.
    virtual VOKCVector3 GetViewDirection() = 0;               ///< The unit view direction.
    virtual VOKCVector3 GetViewUpDirection() = 0;             ///< The unit up direction.
    /// Sets eye, view and up together.
    virtual void SetEyeAndDirections(const VOKCVector3& eye, const VOKCVector3& view,
                                     const VOKCVector3& up) = 0;
    virtual VOKCVector3 GetProjectionDirection() = 0;  ///< Eye towards the screen centre.
    /// Sets the projection direction apart from the view.
    virtual void SetProjectionDirectionAs(const VOKCVector3& projection) = 0;
    virtual void ResetProjectionDirection() = 0;        ///< The projection follows the view again.
    virtual float GetFocusDistance() = 0;               ///< Eye to screen plane, along the view.
    virtual void SetFocusDistance(float distance) = 0;  ///< Sets the focus distance.
    /// True while the viewpoint follows a tracked head; by default never.
    virtual bool IsViewpointTracking() { return false; }
    /// The tracked head pose and scale, VOKC_S_OK when filled; by default VOKC_E_FAIL.
    virtual VOKCStatus GetTrackingHeadMatrixInModel(VOKCHeadPose& head, float& scale) {
        (void)head, (void)scale;
        return VOKC_E_FAIL;
    }
};

/// A viewer handle over a HostViewer, which must outlive it. Move-only; frees the handle.
class Viewer {
public:
    /// A handle over host; status() says whether it could be made.
    explicit Viewer(HostViewer& host) {
        VOKCViewerCallbacks c = VOKCViewerCallbacks();
        c.size = VOKC_VIEWER_CALLBACKS_SIZE;
        c.user = &host;
        c.getEyePosition = &GetEye;
        c.setEyePosition = &SetEye;
        c.getViewDirection = &GetView;
        c.getViewUpDirection = &GetUp;
        c.setEyeAndDirections = &SetAll;
        c.getProjectionDirection = &GetProjection;
        c.setProjectionDirectionAs = &SetProjection;
        c.resetProjectionDirection = &ResetProjection;
        c.getFocusDistance = &GetFocus;
        c.setFocusDistance = &SetFocus;
        c.isViewpointTracking = &IsTracking;
        c.getTrackingHeadMatrixInModel = &GetHead;
        _viewer.Make([&](VOKCViewer** made) { return VOKC_CreateViewer(&c, made); });
    }

    VOKCStatus status() const { return _viewer.status(); }  ///< How the handle's creation went.
    VOKCViewer* get() const { return _viewer.get(); }  ///< The handle; null when creation failed.

private:
    static HostViewer& Of(void* user) { return *static_cast<HostViewer*>(user); }
    // Inside a catch: reports what was thrown as the callback's failure.
    static void Failed() {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            VOKC_ReportCallbackFailure(VOKC_E_OUTOFMEMORY);
        } catch (...) {
            VOKC_ReportCallbackFailure(VOKC_E_FAIL);
        }
    }
    // Runs call, reporting what it throws as the callback's failure.
    template <typename Call>
    static void Guard(Call call) {
        try {
            call();
        } catch (...) {
            Failed();
        }
    }
    // Runs call for its answer; failed when it throws, which is reported as the callback's failure.
    template <typename R, typename Call>
    static R Guard(R failed, Call call) {
        try {
            return call();
        } catch (...) {
            Failed();
            return failed;
        }
    }
    static void VOKC_CALL GetEye(void* u, VOKCVector3* v) {
        Guard([&] { *v = Of(u).GetEyePosition(); });
    }
    static void VOKC_CALL SetEye(void* u, const VOKCVector3* v) {
        Guard([&] { Of(u).SetEyePosition(*v); });
    }
    static void VOKC_CALL GetView(void* u, VOKCVector3* v) {
        Guard([&] { *v = Of(u).GetViewDirection(); });
    }
    static void VOKC_CALL GetUp(void* u, VOKCVector3* v) {
        Guard([&] { *v = Of(u).GetViewUpDirection(); });
    }
    static void VOKC_CALL SetAll(void* u, const VOKCVector3* e, const VOKCVector3* v,
                                 const VOKCVector3* up) {
        Guard([&] { Of(u).SetEyeAndDirections(*e, *v, *up); });
    }
    static void VOKC_CALL GetProjection(void* u, VOKCVector3* v) {
        Guard([&] { *v = Of(u).GetProjectionDirection(); });
    }
    static void VOKC_CALL SetProjection(void* u, const VOKCVector3* v) {
        Guard([&] { Of(u).SetProjectionDirectionAs(*v); });
    }
    static void VOKC_CALL ResetProjection(void* u) {
        Guard([&] { Of(u).ResetProjectionDirection(); });
    }
    static float VOKC_CALL GetFocus(void* u) {
        return Guard(0.0f, [&] { return Of(u).GetFocusDistance(); });
    }
    static void VOKC_CALL SetFocus(void* u, float f) {
        Guard([&] { Of(u).SetFocusDistance(f); });
    }
    static VOKCInt32 VOKC_CALL IsTracking(void* u) {
        return Guard<VOKCInt32>(0, [&] { return Of(u).IsViewpointTracking() ? 1 : 0; });
    }
    static VOKCStatus VOKC_CALL GetHead(void* u, VOKCHeadPose* head, float* scale) {
        return Guard<VOKCStatus>(VOKC_E_FAIL,
                                 [&] { return Of(u).GetTrackingHeadMatrixInModel(*head, *scale); });
    }

    detail::OwnedHandle<VOKCViewer> _viewer;
};

/// A snap as stored: the record, its restore filter type, its name and comment (UTF-8).
struct StoredSnap {
    VOKCSnap snap;         ///< The snap's 25 floats.
    VOKCInt32 filterType;  ///< One of the VOKC_..._FILTER values.
    std::string name;      ///< UTF-8, not empty.
    std::string comment;   ///< UTF-8, may be empty.
};

/// The text the last call of the C interface left: why it failed, its success's note, or empty.
inline std::string LastProblem() {
    VOKCInt32 needed = 0;
    if (VOKC_GetLastProblem(0, 0, &needed) < 0 || needed < 1) return std::string();
    std::vector<char> text(static_cast<size_t>(needed));
    if (VOKC_GetLastProblem(text.data(), needed, 0) < 0) return std::string();
    return std::string(text.data());
}

/// The version of the library that runs (VOKC_GetVersion).
inline VOKCStatus GetVersion(VOKCInt32& major, VOKCInt32& minor, VOKCInt32& patch) {
    return VOKC_GetVersion(&major, &minor, &patch);
}

/// Chooses the settings folder before the stored snaps are first used
/// (VOKC_SetSettingsDirectory); VOKC_E_INVALIDARG for text holding a zero byte.
inline VOKCStatus SetSettingsDirectory(const std::string& directory) {
    if (directory.find('\0') != std::string::npos) return VOKC_E_INVALIDARG;
    return VOKC_SetSettingsDirectory(directory.c_str());
}

/// The names of the restore filter types, by type (0 to VOKC_GetFilterTypeCount() - 1).
inline std::vector<std::string> FilterTypeNames() {
    std::vector<std::string> names;
    for (VOKCInt32 type = 0; type < VOKC_GetFilterTypeCount(); ++type) {
        VOKCInt32 needed = 0;
        if (VOKC_GetFilterTypeName(type, 0, 0, &needed) < 0) break;
        std::vector<char> name(static_cast<size_t>(needed));
        if (VOKC_GetFilterTypeName(type, name.data(), needed, 0) < 0) break;
        names.push_back(name.data());
    }
    return names;
}

/// A snap record with the library's defaults.
inline VOKCSnap DefaultSnap() {
    VOKCSnap snap;
    VOKC_InitSnap(&snap);
    return snap;
}

/// The snap manager, the library's singleton. The handle is the library's: copying it is free,
/// Destroy ends it for every copy (a copy's calls are then refused with VOKC_E_INVALIDARG).
class Manager {
public:
    /// The manager, built on first use; status() says whether it could be had.
    Manager() : _manager(0) { _status = VOKC_GetInstance(&_manager); }

    VOKCStatus status() const { return _status; }  ///< How getting the manager went.
    VOKCManager* get() const { return _manager; }  ///< The handle; null when it could not be had.
    static int GetMaxSnapInSettings() { return VOKC_GetMaxSnapInSettings(); }  ///< 10.
    /// Destroys the manager; the next Manager scans the stored snaps again.
    VOKCStatus Destroy() {
        const VOKCStatus status = VOKC_DestroyInstance(_manager);
        _manager = 0;
        return status;
    }

    /// The viewer's present immersive state into snap (VOKC_CaptureImmersiveSnap).
    VOKCStatus Capture(VOKCSnap& snap, const Viewer& viewer) {
        return VOKC_CaptureImmersiveSnap(_manager, &snap, viewer.get());
    }
    /// Moves the viewer back to snap the way filterType names (VOKC_RestoreImmersiveSnap).
    VOKCStatus Restore(const VOKCSnap& snap, VOKCInt32 filterType, const Viewer& viewer) {
        return VOKC_RestoreImmersiveSnap(_manager, &snap, filterType, viewer.get());
    }

    /// VOKC_S_OK when a snap is stored at index, VOKC_E_FAIL when none is.
    VOKCStatus IsSnapAtIndex(int index) { return VOKC_IsSnapAtIndex(_manager, index); }
    /// Stores snap, filterType, name and comment at index (VOKC_SetSettingsImmersiveSnap);
    /// VOKC_E_FAIL for text holding a zero byte.
    VOKCStatus Save(int index, const VOKCSnap& snap, VOKCInt32 filterType, const std::string& name,
                    const std::string& comment) {
        // The C interface takes zero-terminated text: a zero byte inside cannot be stored.
        if (name.find('\0') != std::string::npos || comment.find('\0') != std::string::npos)
            return VOKC_E_FAIL;
        return VOKC_SetSettingsImmersiveSnap(_manager, index, &snap, filterType, name.c_str(),
                                             comment.c_str());
    }
    /// Loads the snap at index into stored (untouched on failure but for name and comment, which
    /// receive what the load read).
    VOKCStatus Load(int index, StoredSnap& stored) {
        VOKCInt32 nameSize = 0, commentSize = 0;
        VOKCSnap snap;
        VOKCInt32 type = 0;
        VOKCStatus status = VOKC_GetSettingsImmersiveSnap(_manager, index, &snap, &type, 0, 0,
                                                          &nameSize, 0, 0, &commentSize);
        if (status == VOKC_E_INVALIDARG) return status;
        std::vector<char> name(static_cast<size_t>(nameSize) + 1);
        std::vector<char> comment(static_cast<size_t>(commentSize) + 1);
        status = VOKC_GetSettingsImmersiveSnap(
            _manager, index, &snap, &type, name.data(), static_cast<VOKCInt32>(name.size()),
            &nameSize, comment.data(), static_cast<VOKCInt32>(comment.size()), &commentSize);
        if (status == VOKC_E_NOT_SUFFICIENT_BUFFER || status == VOKC_E_INVALIDARG) return status;
        stored.name.assign(name.data());
        stored.comment.assign(comment.data());
        if (status >= 0) stored.snap = snap, stored.filterType = type;
        return status;
    }
    /// Clears index and marks it free (VOKC_RemoveSettingsImmersiveSnap).
    VOKCStatus Remove(int index) { return VOKC_RemoveSettingsImmersiveSnap(_manager, index); }
    /// Stores the last snap identifier (0 or more).
    VOKCStatus SetLastSnapId(int identifier) {
        return VOKC_SetSettingsLastImmersiveSnapId(_manager, identifier);
    }
    /// The stored last snap identifier; 0 when none is stored.
    VOKCStatus GetLastSnapId(VOKCInt32& identifier) {
        return VOKC_GetSettingsLastImmersiveSnapId(_manager, &identifier);
    }

    /// The tracking services: Odt mode, its tracking flag, head pose, scale and translation.
    ///@{
    VOKCStatus SetOdtMode(VOKCInt32 mode) { return VOKC_SetOdtMode(_manager, mode); }
    VOKCStatus GetOdtMode(VOKCInt32& mode) { return VOKC_GetOdtMode(_manager, &mode); }
    VOKCStatus SetTrackingInOdtMode(VOKCInt32 tracking) {
        return VOKC_SetTrackingInOdtMode(_manager, tracking);
    }
    VOKCStatus GetTrackingInOdtMode(VOKCInt32& tracking) {
        return VOKC_GetTrackingInOdtMode(_manager, &tracking);
    }
    VOKCStatus SetHeadMatrixInModel(const VOKCHeadPose& head) {
        return VOKC_SetHeadMatrixInModel(_manager, &head);
    }
    VOKCStatus SetHeadMatrixInModelScale(float scale) {
        return VOKC_SetHeadMatrixInModelScale(_manager, scale);
    }
    VOKCStatus SetHeadMatrixInModelTranslation(const VOKCVector3& translation) {
        return VOKC_SetHeadMatrixInModelTranslation(_manager, &translation);
    }
    /// viewer may be null (Odt mode needs none).
    VOKCStatus GetHeadMatrixInModel(const Viewer* viewer, VOKCHeadPose& head, float& scale) {
        return VOKC_GetHeadMatrixInModel(_manager, viewer ? viewer->get() : 0, &head, &scale);
    }
    VOKCStatus IsViewpointTracking(const Viewer* viewer, VOKCInt32& tracking) {
        return VOKC_IsViewpointTracking(_manager, viewer ? viewer->get() : 0, &tracking);
    }
    ///@}

private:
    VOKCManager* _manager;
    VOKCStatus _status;
};

/// A flight from a viewer's present viewpoint to a restored snap (VOKC_BeginFlight and the
/// VOKC_...Flight... functions). Move-only; frees the handle. Queries answer through their
/// argument, which is left as it was on failure.
class Flight {
public:
    /// A flight that has not begun; status() says whether the handle could be made.
    Flight() { _flight.Make(VOKC_CreateFlight); }

    VOKCStatus status() const { return _flight.status(); }  ///< How the handle's creation went.
    VOKCFlight* get() const { return _flight.get(); }  ///< The handle; null when creation failed.

    /// Records viewer's viewpoint, learns the end from the restore of snap the way filterType
    /// names, and gives the start back (VOKC_BeginFlight).
    VOKCStatus Begin(const VOKCSnap& snap, VOKCInt32 filterType, const Viewer& viewer) {
        return VOKC_BeginFlight(_flight.get(), &snap, filterType, viewer.get());
    }
    /// Sets viewer's viewpoint to the flight at t in [0, 1] (VOKC_SetFlightViewpointAt).
    VOKCStatus SetViewpointAt(const Viewer& viewer, double t) const {
        return VOKC_SetFlightViewpointAt(_flight.get(), viewer.get(), t);
    }
    /// True once Begin has succeeded.
    VOKCStatus IsReady(bool& ready) const {
        VOKCInt32 answer = 0;
        const VOKCStatus status = VOKC_IsFlightReady(_flight.get(), &answer);
        if (status >= 0) ready = answer != 0;
        return status;
    }
    /// True when there is nothing to fly (not begun, or the start equals the end).
    VOKCStatus IsEmpty(bool& empty) const {
        VOKCInt32 answer = 0;
        const VOKCStatus status = VOKC_IsFlightEmpty(_flight.get(), &answer);
        if (status >= 0) empty = answer != 0;
        return status;
    }
    /// Seconds within the library's comfort bounds; 0 for an empty flight (a jump).
    VOKCStatus GetSuggestedDuration(double& seconds) const {
        return VOKC_GetFlightSuggestedDuration(_flight.get(), &seconds);
    }
    /// The eye's way in real units (the model distance divided by the head's scale).
    VOKCStatus GetDistanceInReal(double& distance) const {
        return VOKC_GetFlightDistanceInReal(_flight.get(), &distance);
    }
    /// The view/up frame's turn, radians in [0, pi].
    VOKCStatus GetTurnAngle(double& radians) const {
        return VOKC_GetFlightTurnAngle(_flight.get(), &radians);
    }
    /// The projection direction's turn in the eye's frame, radians in [0, pi].
    VOKCStatus GetProjectionTurnAngle(double& radians) const {
        return VOKC_GetFlightProjectionTurnAngle(_flight.get(), &radians);
    }

private:
    detail::OwnedHandle<VOKCFlight> _flight;
};

}  // namespace vokc
