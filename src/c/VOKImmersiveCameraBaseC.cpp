// The C interface's entries: each checks its arguments, converts the plain records, calls the
// manager or the flight, and turns anything thrown into a status, so that nothing crosses the C
// boundary.

#include "VOKImmersiveCameraBaseC.h"

#include <cstring>
#include <new>

#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveSnapFlight.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKString.h"
#include "c/VOKCRecords.h"
#include "c/VOKCViewerState.h"

// The entries return the library's HRESULT through a plain VOKCStatus conversion with no mapping
// table, so a value that differed would reach the host as the wrong status; this stops the build
// instead.
static_assert(VOKC_S_OK == S_OK && VOKC_E_FAIL == E_FAIL && VOKC_E_INVALIDARG == E_INVALIDARG,
              "the C statuses are the library's");
// Filter types cross the boundary as plain numbers both ways, compared in IsFilterType and
// returned from GetType, so the two sets of values must agree.
static_assert(VOKC_SCREEN_IN_MODEL_FILTER == ScreenInModelFilter &&
                  VOKC_VIEWPOINT_FILTER == ViewpointFilter &&
                  VOKC_POINT_OF_INTEREST_FILTER == PointOfInterestFilter,
              "the C filter types are the library's");

namespace {

// Runs body, answering what it throws with a status.
template <typename Body>
VOKCStatus Guarded(Body body) noexcept {
    // Guarded is noexcept, so an exception that got past these handlers would end the process.
    // Memory exhaustion is caught first because the catch-all below would otherwise report it as a
    // general failure.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return VOKC_E_OUTOFMEMORY;
    } catch (...) {
        return VOKC_E_FAIL;
    }
}

// The handle is the manager's own address under another type, so this cast must stay the mirror of
// the one in VOKC_GetInstance.
VOKImmersiveSnapManager* ManagerOf(VOKCManager* manager) {
    return reinterpret_cast<VOKImmersiveSnapManager*>(manager);
}

// The handle is the address stored by VOKC_CreateFlight. Null stays null through the cast, which
// VOKC_DestroyFlight relies on.
VOKImmersiveSnapFlight* FlightOf(VOKCFlight* flight) {
    return reinterpret_cast<VOKImmersiveSnapFlight*>(flight);
}
const VOKImmersiveSnapFlight* FlightOf(const VOKCFlight* flight) {
    return reinterpret_cast<const VOKImmersiveSnapFlight*>(flight);
}

// Writes what query answers of the flight into *out.
template <typename T, typename Query>
VOKCStatus AskFlight(const VOKCFlight* flight, T* out, Query query) {
    if (!flight || !out) return VOKC_E_INVALIDARG;
    // The assignment happens after query has returned, so if it throws, the caller's value stays
    // as it was.
    return Guarded([&] {
        *out = query(*FlightOf(flight));
        return VOKC_S_OK;
    });
}

// Entries that take a filter type must ask this first, because Filters::ByType does not refuse an
// unknown number.
bool IsFilterType(VOKCInt32 type) {
    return type == VOKC_SCREEN_IN_MODEL_FILTER || type == VOKC_VIEWPOINT_FILTER ||
           type == VOKC_POINT_OF_INTEREST_FILTER;
}

// The three filters, one of each, for the call that needs one by type.
struct Filters {
    VOKImmersiveScreenInModelRestoreFilter screenInModel;
    VOKImmersiveViewpointRestoreFilter viewpoint;
    VOKImmersivePointOfInterestRestoreFilter pointOfInterest;

    // The pointer leads into this object, so the Filters must outlive the call the pointer is
    // passed to. Any number other than the first two types lands on the point of interest filter;
    // callers have already passed IsFilterType.
    VOKImmersiveRestoreFilter* ByType(VOKCInt32 type) {
        switch (type) {
            case VOKC_SCREEN_IN_MODEL_FILTER:
                return &screenInModel;
            case VOKC_VIEWPOINT_FILTER:
                return &viewpoint;
            default:
                return &pointOfInterest;
        }
    }
};

// The extra byte is for the terminating zero: a text of 3 bytes needs 4, an empty one 1.
VOKCInt32 NeededSize(const VOKString& text) {
    return text.GetLengthInByte() + 1;
}

// The buffer must hold at least NeededSize(text) bytes, which the caller checks; the terminating
// zero is copied along with the text because that size counts it.
void CopyText(const VOKString& text, char* buffer) {
    std::memcpy(buffer, text.CastToCharPtr(), static_cast<std::size_t>(NeededSize(text)));
}

}  // namespace

extern "C" {

// The handle is cleared before the work starts, so after the argument check every failure leaves
// the caller with null and not with an old value.
VOKCStatus VOKC_CALL VOKC_GetInstance(VOKCManager** manager) {
    if (!manager) return VOKC_E_INVALIDARG;
    *manager = nullptr;
    return Guarded([&] {
        VOKImmersiveSnapManager* instance = VOKImmersiveSnapManager::GetInstance();
        // The manager can be refused without an exception; that null is reported as lack of
        // memory.
        if (!instance) return VOKC_E_OUTOFMEMORY;
        *manager = reinterpret_cast<VOKCManager*>(instance);
        return VOKC_S_OK;
    });
}

// Destroys the manager itself, so every copy of this handle is dead afterwards. A null handle is
// refused here, whereas the viewer and flight counterparts accept it.
VOKCStatus VOKC_CALL VOKC_DestroyInstance(VOKCManager* manager) {
    if (!manager) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        delete ManagerOf(manager);
        return VOKC_S_OK;
    });
}

VOKCInt32 VOKC_CALL VOKC_GetMaxSnapInSettings(void) {
    return VOKImmersiveSnapManager::GetMaxSnapInSettings();
}

VOKCStatus VOKC_CALL VOKC_CreateViewer(const VOKCViewerCallbacks* callbacks, VOKCViewer** viewer) {
    // Checked apart from the callbacks so that *viewer can already be cleared when the callbacks
    // are refused.
    if (!viewer) return VOKC_E_INVALIDARG;
    *viewer = nullptr;
    // The null test must come first, since IsComplete takes a reference. Refusing incomplete
    // callbacks here keeps the constructor's precondition.
    if (!callbacks || !VOKCViewer::IsComplete(*callbacks)) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        // The caller owns the result and ends it with VOKC_DestroyViewer. The nothrow form covers
        // only this allocation; anything the constructor throws still goes through Guarded.
        VOKCViewer* made = new (std::nothrow) VOKCViewer(*callbacks);
        if (!made) return VOKC_E_OUTOFMEMORY;
        *viewer = made;
        return VOKC_S_OK;
    });
}

// A null viewer is accepted and answered with VOKC_S_OK, because deleting null does nothing.
VOKCStatus VOKC_CALL VOKC_DestroyViewer(VOKCViewer* viewer) {
    return Guarded([&] {
        delete viewer;
        return VOKC_S_OK;
    });
}

VOKCStatus VOKC_CALL VOKC_InitSnap(VOKCSnap* snap) {
    if (!snap) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        // The values come from the snap's own constructor, so a change of the library's defaults
        // reaches C callers without an edit here.
        const VOKImmersiveSnap defaults;
        vokc_records::ToRecord(defaults, *snap);
        return VOKC_S_OK;
    });
}

VOKCStatus VOKC_CALL VOKC_CaptureImmersiveSnap(VOKCManager* manager, VOKCSnap* snap,
                                               VOKCViewer* viewer) {
    if (!manager || !snap || !viewer) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        // Capture may write part of the snap and still fail: the record gets what it wrote.
        VOKImmersiveSnap captured;
        // The record is input as well as output. Capture can write the user part and then return
        // E_FAIL before the screen part, and those unwritten fields then carry what the caller's
        // record held.
        vokc_records::ToSnap(*snap, captured);
        // Prepare runs while the arguments are evaluated, hence before the capture asks whether
        // the viewpoint is tracked and where the head is.
        const HRESULT status =
            ManagerOf(manager)->CaptureImmersiveSnap(captured, viewer->Prepare());
        vokc_records::ToRecord(captured, *snap);
        return VOKCStatus(status);
    });
}

VOKCStatus VOKC_CALL VOKC_RestoreImmersiveSnap(VOKCManager* manager, const VOKCSnap* snap,
                                               VOKCInt32 filterType, VOKCViewer* viewer) {
    if (!manager || !snap || !IsFilterType(filterType) || !viewer) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        // The manager takes a pointer to a mutable snap, so it gets a copy and the caller's const
        // record cannot change.
        VOKImmersiveSnap restored;
        vokc_records::ToSnap(*snap, restored);
        // The filters and the copied snap live on the stack and end with this call.
        Filters filters;
        return VOKCStatus(ManagerOf(manager)->RestoreImmersiveSnap(
            &restored, filters.ByType(filterType), viewer->Prepare()));
    });
}

VOKCStatus VOKC_CALL VOKC_IsSnapAtIndex(VOKCManager* manager, VOKCInt32 index) {
    if (!manager) return VOKC_E_INVALIDARG;
    // The index is not checked here; the manager's own answer becomes the status.
    return Guarded([&] { return VOKCStatus(ManagerOf(manager)->IsSnapAtIndex(index)); });
}

VOKCStatus VOKC_CALL VOKC_SetSettingsImmersiveSnap(VOKCManager* manager, VOKCInt32 index,
                                                   const VOKCSnap* snap, VOKCInt32 filterType,
                                                   const char* name, const char* comment) {
    // Null texts are refused because both are turned into strings below; an empty string passes.
    if (!manager || !snap || !IsFilterType(filterType) || !name || !comment)
        return VOKC_E_INVALIDARG;
    return Guarded([&] {
        VOKImmersiveSnap stored;
        vokc_records::ToSnap(*snap, stored);
        Filters filters;
        VOKString storedName(name), storedComment(comment);
        return VOKCStatus(ManagerOf(manager)->SetSettingsImmersiveSnap(
            index, &stored, filters.ByType(filterType), storedName, storedComment));
    });
}

// Can be called twice: first with null buffers to learn the sizes, then with buffers of at least
// those sizes. For a name of 5 bytes *nameNeeded becomes 6; a nameSize of 5 is answered with
// VOKC_E_NOT_SUFFICIENT_BUFFER, and 6 is enough. Null buffers skip the copying, yet the snap and
// filter type are still filled when the status is S_OK.
VOKCStatus VOKC_CALL VOKC_GetSettingsImmersiveSnap(VOKCManager* manager, VOKCInt32 index,
                                                   VOKCSnap* snap, VOKCInt32* filterType,
                                                   char* name, VOKCInt32 nameSize,
                                                   VOKCInt32* nameNeeded, char* comment,
                                                   VOKCInt32 commentSize,
                                                   VOKCInt32* commentNeeded) {
    // Both buffers and both needed-size pointers may be null; snap and filterType may not, even
    // when only the sizes are wanted.
    if (!manager || !snap || !filterType || nameSize < 0 || commentSize < 0)
        return VOKC_E_INVALIDARG;
    const int maxSnap = VOKImmersiveSnapManager::GetMaxSnapInSettings();
    // Indices count from 1 up to and including the maximum, so 0 is refused.
    if (index < 1 || index > maxSnap) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        // Both start as null so that the tests below hold when the manager hands back neither
        // object.
        VOKImmersiveSnap* loaded = nullptr;
        VOKImmersiveRestoreFilter* loadedFilter = nullptr;
        VOKString loadedName, loadedComment;
        const HRESULT status = ManagerOf(manager)->GetSettingsImmersiveSnap(
            index, &loaded, &loadedFilter, loadedName, loadedComment);
        // The caller's now: copied out, then released on every way out.
        VOKCSnap record = {};
        // The type and the record are staged in locals, because a buffer found too short further
        // down must leave the caller's snap and filter type alone.
        VOKCInt32 type = 0;
        // Copying has to come before the releases, which may end the objects.
        if (loaded) vokc_records::ToRecord(*loaded, record);
        if (loadedFilter) type = loadedFilter->GetType();
        if (loaded) loaded->Release();
        if (loadedFilter) loadedFilter->Release();
        // This failure leaves every output untouched. Other statuses go on, so that the sizes and
        // texts are still delivered with them.
        if (status == E_INVALIDARG) return VOKCStatus(status);

        if (nameNeeded) *nameNeeded = NeededSize(loadedName);
        if (commentNeeded) *commentNeeded = NeededSize(loadedComment);
        // Both buffers are measured before either is filled, so one that is too short leaves both
        // texts unwritten, while the needed sizes have already been given.
        if ((name && nameSize < NeededSize(loadedName)) ||
            (comment && commentSize < NeededSize(loadedComment)))
            return VOKC_E_NOT_SUFFICIENT_BUFFER;
        if (name) CopyText(loadedName, name);
        if (comment) CopyText(loadedComment, comment);
        // Exactly S_OK is required: any other status, even a non-negative one, returns the texts
        // but leaves the snap and filter type as they were.
        if (status == S_OK) {
            *snap = record;
            *filterType = type;
        }
        return VOKCStatus(status);
    });
}

VOKCStatus VOKC_CALL VOKC_RemoveSettingsImmersiveSnap(VOKCManager* manager, VOKCInt32 index) {
    if (!manager) return VOKC_E_INVALIDARG;
    // The index range is left to the manager here, unlike in VOKC_GetSettingsImmersiveSnap.
    return Guarded(
        [&] { return VOKCStatus(ManagerOf(manager)->RemoveSettingsImmersiveSnap(index)); });
}

VOKCStatus VOKC_CALL VOKC_SetSettingsLastImmersiveSnapId(VOKCManager* manager,
                                                         VOKCInt32 identifier) {
    if (!manager) return VOKC_E_INVALIDARG;
    return Guarded(
        [&] { return VOKCStatus(ManagerOf(manager)->SetSettingsLastImmersiveSnapId(identifier)); });
}

VOKCStatus VOKC_CALL VOKC_GetSettingsLastImmersiveSnapId(VOKCManager* manager,
                                                         VOKCInt32* identifier) {
    if (!manager || !identifier) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        // The caller's identifier is overwritten whatever the status, with 0 if the manager does
        // not set a value.
        int stored = 0;
        const HRESULT status = ManagerOf(manager)->GetSettingsLastImmersiveSnapId(stored);
        *identifier = stored;
        return VOKCStatus(status);
    });
}

VOKCStatus VOKC_CALL VOKC_SetOdtMode(VOKCManager* manager, VOKCInt32 odtMode) {
    if (!manager) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        // The mode is passed on as given and no status comes back from the services, so VOKC_S_OK
        // tells only that nothing was thrown.
        ManagerOf(manager)->GetTrackingServices().SetOdtMode(odtMode);
        return VOKC_S_OK;
    });
}

VOKCStatus VOKC_CALL VOKC_GetOdtMode(VOKCManager* manager, VOKCInt32* odtMode) {
    if (!manager || !odtMode) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        *odtMode = ManagerOf(manager)->GetTrackingServices().GetOdtMode();
        return VOKC_S_OK;
    });
}

VOKCStatus VOKC_CALL VOKC_SetTrackingInOdtMode(VOKCManager* manager, VOKCInt32 tracking) {
    if (!manager) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        // The setting belongs to the manager's tracking services, not to a viewer, which is why no
        // viewer is asked for.
        ManagerOf(manager)->GetTrackingServices().SetTrackingInOdtMode(tracking);
        return VOKC_S_OK;
    });
}

VOKCStatus VOKC_CALL VOKC_GetTrackingInOdtMode(VOKCManager* manager, VOKCInt32* tracking) {
    if (!manager || !tracking) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        *tracking = ManagerOf(manager)->GetTrackingServices().GetTrackingInOdtMode();
        return VOKC_S_OK;
    });
}

VOKCStatus VOKC_CALL VOKC_SetHeadMatrixInModel(VOKCManager* manager, const VOKCHeadPose* head) {
    if (!manager || !head) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        // The pose is converted to a matrix for the services; scale and translation also have
        // entries of their own below.
        ManagerOf(manager)->GetTrackingServices().SetHeadMatrixInModel(
            vokc_records::ToMatrix(*head));
        return VOKC_S_OK;
    });
}

VOKCStatus VOKC_CALL VOKC_SetHeadMatrixInModelScale(VOKCManager* manager, float scale) {
    if (!manager) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        ManagerOf(manager)->GetTrackingServices().SetHeadMatrixInModelScale(scale);
        return VOKC_S_OK;
    });
}

VOKCStatus VOKC_CALL VOKC_SetHeadMatrixInModelTranslation(VOKCManager* manager,
                                                          const VOKCVector3* translation) {
    if (!manager || !translation) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        ManagerOf(manager)->GetTrackingServices().SetHeadMatrixInModelTranslation(
            vokc_records::ToVector(*translation));
        return VOKC_S_OK;
    });
}

// The viewer may be null here. Head and scale are read as well as written, so both must hold
// initialised values.
VOKCStatus VOKC_CALL VOKC_GetHeadMatrixInModel(VOKCManager* manager, VOKCViewer* viewer,
                                               VOKCHeadPose* head, float* scale) {
    if (!manager || !head || !scale) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        // The query starts from the caller's values, so anything it leaves alone comes back as it
        // was.
        VOK4x4Matrix matrix = vokc_records::ToMatrix(*head);
        float answered = *scale;
        const HRESULT status = ManagerOf(manager)->GetTrackingServices().GetHeadMatrixInModel(
            viewer ? viewer->Prepare() : nullptr, matrix, answered);
        // Any non-negative status writes both results, not just S_OK; a failure leaves the
        // caller's head and scale unchanged.
        if (status >= 0) {
            *head = vokc_records::ToRecord(matrix);
            *scale = answered;
        }
        return VOKCStatus(status);
    });
}

// A null viewer is passed on to the services. The answer goes to *tracking, and the status says
// only whether the question could be put.
VOKCStatus VOKC_CALL VOKC_IsViewpointTracking(VOKCManager* manager, VOKCViewer* viewer,
                                              VOKCInt32* tracking) {
    if (!manager || !tracking) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        *tracking = ManagerOf(manager)->GetTrackingServices().IsViewpointTracking(
            viewer ? viewer->Prepare() : nullptr);
        return VOKC_S_OK;
    });
}

VOKCStatus VOKC_CALL VOKC_CreateFlight(VOKCFlight** flight) {
    if (!flight) return VOKC_E_INVALIDARG;
    *flight = nullptr;
    return Guarded([&] {
        // A new flight is empty and not ready, so VOKC_SetFlightViewpointAt fails until
        // VOKC_BeginFlight has succeeded. The caller owns it and ends it with VOKC_DestroyFlight.
        VOKImmersiveSnapFlight* made = new (std::nothrow) VOKImmersiveSnapFlight();
        if (!made) return VOKC_E_OUTOFMEMORY;
        *flight = reinterpret_cast<VOKCFlight*>(made);
        return VOKC_S_OK;
    });
}

// A null flight is accepted and does nothing.
VOKCStatus VOKC_CALL VOKC_DestroyFlight(VOKCFlight* flight) {
    return Guarded([&] {
        delete FlightOf(flight);
        return VOKC_S_OK;
    });
}

VOKCStatus VOKC_CALL VOKC_BeginFlight(VOKCFlight* flight, const VOKCSnap* snap,
                                      VOKCInt32 filterType, VOKCViewer* viewer) {
    if (!flight || !snap || !IsFilterType(filterType) || !viewer) return VOKC_E_INVALIDARG;
    return Guarded([&] {
        // The flight stores viewpoint states by value and keeps no pointer to the snap, the filter
        // or the viewer, so these locals may end with the call.
        VOKImmersiveSnap target;
        vokc_records::ToSnap(*snap, target);
        Filters filters;
        return VOKCStatus(
            FlightOf(flight)->Begin(&target, filters.ByType(filterType), viewer->Prepare()));
    });
}

// The flight remembers no viewer, so the host passes one at each step, and its tracking answer is
// asked again each time. A t outside 0 to 1, or NaN, comes back as an invalid argument from the
// flight.
VOKCStatus VOKC_CALL VOKC_SetFlightViewpointAt(VOKCFlight* flight, VOKCViewer* viewer, double t) {
    if (!flight || !viewer) return VOKC_E_INVALIDARG;
    return Guarded(
        [&] { return VOKCStatus(FlightOf(flight)->SetViewpointAt(viewer->Prepare(), t)); });
}

VOKCStatus VOKC_CALL VOKC_IsFlightReady(const VOKCFlight* flight, VOKCInt32* ready) {
    return AskFlight(flight, ready,
                     [](const VOKImmersiveSnapFlight& f) { return f.IsReady() ? 1 : 0; });
}

// Also answers 1 for a flight that never began, so VOKC_IsFlightReady is needed to tell that case
// from one whose two ends are the same.
VOKCStatus VOKC_CALL VOKC_IsFlightEmpty(const VOKCFlight* flight, VOKCInt32* empty) {
    return AskFlight(flight, empty,
                     [](const VOKImmersiveSnapFlight& f) { return f.IsEmpty() ? 1 : 0; });
}

VOKCStatus VOKC_CALL VOKC_GetFlightSuggestedDuration(const VOKCFlight* flight, double* seconds) {
    return AskFlight(flight, seconds,
                     [](const VOKImmersiveSnapFlight& f) { return f.GetSuggestedDuration(); });
}

// The length of the eye's way divided by the head scale's magnitude, or undivided when no usable
// scale was found.
VOKCStatus VOKC_CALL VOKC_GetFlightDistanceInReal(const VOKCFlight* flight, double* distance) {
    return AskFlight(flight, distance,
                     [](const VOKImmersiveSnapFlight& f) { return f.GetDistanceInReal(); });
}

// Lies between 0 and pi, because the flight takes the shorter way round.
VOKCStatus VOKC_CALL VOKC_GetFlightTurnAngle(const VOKCFlight* flight, double* radians) {
    return AskFlight(flight, radians,
                     [](const VOKImmersiveSnapFlight& f) { return f.GetTurnAngle(); });
}

// Measured between the two projection directions as each lies in its own view frame, so a turn of
// the whole view adds nothing to it.
VOKCStatus VOKC_CALL VOKC_GetFlightProjectionTurnAngle(const VOKCFlight* flight, double* radians) {
    return AskFlight(flight, radians,
                     [](const VOKImmersiveSnapFlight& f) { return f.GetProjectionTurnAngle(); });
}

}  // extern "C"
