// The C interface's flight entries: each checks that the flight and viewer handles are live,
// converts the records and calls the flight.

#include <new>

#include "VOKImmersiveCameraBaseC.h"
#include "VOKImmersiveSnapFlight.h"
#include "c/VOKCEntry.h"
#include "c/VOKCFilter.h"
#include "c/VOKCHandles.h"
#include "c/VOKCRecords.h"
#include "c/VOKCViewerState.h"

namespace {

const char kNotFlight[] = "the flight handle is not a live flight (destroyed, or never one)";

// The handle is the flight's own address under an opaque type, so the cast is valid only after
// Flights().Has has accepted it. The const_cast lets the read-only entries share this helper;
// their queries take the flight by const reference.
VOKImmersiveSnapFlight* FlightOf(const VOKCFlight* flight) {
    return reinterpret_cast<VOKImmersiveSnapFlight*>(const_cast<VOKCFlight*>(flight));
}

// Writes what query answers of a live flight into *out.
template <typename T, typename Query>
VOKCStatus AskFlight(const VOKCFlight* flight, T* out, Query query) {
    return VOKCEntry::Run("", [&] {
        // The handle is looked up by value before FlightOf's result is dereferenced. On either
        // refusal *out is not written.
        if (!VOKCHandles::Flights().Has(flight)) return VOKCEntry::Refuse(kNotFlight);
        if (!out) return VOKCEntry::Refuse("no place for the answer");
        *out = query(*FlightOf(flight));
        return VOKC_S_OK;
    });
}

}  // namespace

extern "C" {

VOKCStatus VOKC_CALL VOKC_CreateFlight(VOKCFlight** flight) {
    return VOKCEntry::Run("", [&] {
        if (!flight) return VOKCEntry::Refuse("no place for the flight handle");
        *flight = nullptr;
        // Adopt leaves the handle as it was when the nothrow new yields null, and throws when the
        // set cannot grow; clearing *flight beforehand makes both cases end with a null handle.
        return VOKCHandles::Flights().Adopt(new (std::nothrow) VOKImmersiveSnapFlight(), flight);
    });
}

VOKCStatus VOKC_CALL VOKC_DestroyFlight(VOKCFlight* flight) {
    return VOKCEntry::Run("", [&] {
        // A null flight succeeds with nothing to free. A live one is erased from the set before it
        // is deleted, so the handle is no longer accepted afterwards.
        return VOKCHandles::Flights().Destroy<VOKImmersiveSnapFlight>(flight, kNotFlight);
    });
}

VOKCStatus VOKC_CALL VOKC_BeginFlight(VOKCFlight* flight, const VOKCSnap* snap,
                                      VOKCInt32 filterType, VOKCViewer* viewer) {
    // Used only when the call fails and neither the body nor the storage has left a reason.
    const char failure[] =
        "the flight cannot begin: the viewpoint or the restore's end is not usable, or the "
        "restore failed";
    return VOKCEntry::Run(failure, [&] {
        if (!VOKCHandles::Flights().Has(flight)) return VOKCEntry::Refuse(kNotFlight);
        if (!snap) return VOKCEntry::Refuse("no snap to fly to");
        // The holder releases the filter when the body ends, on a later refusal or a throw as
        // well. An unknown type is refused here, before the viewer handle is looked at.
        VOKCFilter filter;
        if (!filter.Make(filterType)) return VOKCEntry::Refuse(VOKCFilter::Unknown(filterType));
        if (!VOKCHandles::Viewers().Has(viewer))
            return VOKCEntry::Refuse("the viewer handle is not a live viewer");
        VOKImmersiveSnap target;
        vokc_records::ToSnap(*snap, target);
        // The restore inside builds the manager, which scans the stored snaps.
        VOKCHandles::MarkSettingsInUse();
        // The checks above come first because Prepare is called through the viewer handle. The
        // settings stay marked as in use even when Begin fails.
        return VOKCStatus(FlightOf(flight)->Begin(&target, filter.Get(), viewer->Prepare()));
    });
}

VOKCStatus VOKC_CALL VOKC_SetFlightViewpointAt(VOKCFlight* flight, VOKCViewer* viewer, double t) {
    return VOKCEntry::Run("the flight has not begun", [&] {
        if (!VOKCHandles::Flights().Has(flight)) return VOKCEntry::Refuse(kNotFlight);
        if (!VOKCHandles::Viewers().Has(viewer))
            return VOKCEntry::Refuse("the viewer handle is not a live viewer");
        // Prepare runs before t is judged, since its result is an argument of the call that checks
        // t.
        const VOKCStatus status = FlightOf(flight)->SetViewpointAt(viewer->Prepare(), t);
        // Both handles have been accepted by now, so an invalid argument is put down to t. Other
        // failures keep the text of a callback or the storage, or else the one given to Run.
        if (status == VOKC_E_INVALIDARG) VOKCLastProblem::Set("t is not in [0, 1]");
        return status;
    });
}

// The flight's yes or no becomes 1 or 0, as the answer is an integer in the C interface.
VOKCStatus VOKC_CALL VOKC_IsFlightReady(const VOKCFlight* flight, VOKCInt32* ready) {
    return AskFlight(flight, ready,
                     [](const VOKImmersiveSnapFlight& f) { return f.IsReady() ? 1 : 0; });
}

VOKCStatus VOKC_CALL VOKC_IsFlightEmpty(const VOKCFlight* flight, VOKCInt32* empty) {
    return AskFlight(flight, empty,
                     [](const VOKImmersiveSnapFlight& f) { return f.IsEmpty() ? 1 : 0; });
}

VOKCStatus VOKC_CALL VOKC_GetFlightSuggestedDuration(const VOKCFlight* flight, double* seconds) {
    return AskFlight(flight, seconds,
                     [](const VOKImmersiveSnapFlight& f) { return f.GetSuggestedDuration(); });
}

VOKCStatus VOKC_CALL VOKC_GetFlightDistanceInReal(const VOKCFlight* flight, double* distance) {
    return AskFlight(flight, distance,
                     [](const VOKImmersiveSnapFlight& f) { return f.GetDistanceInReal(); });
}

VOKCStatus VOKC_CALL VOKC_GetFlightTurnAngle(const VOKCFlight* flight, double* radians) {
    return AskFlight(flight, radians,
                     [](const VOKImmersiveSnapFlight& f) { return f.GetTurnAngle(); });
}

VOKCStatus VOKC_CALL VOKC_GetFlightProjectionTurnAngle(const VOKCFlight* flight, double* radians) {
    return AskFlight(flight, radians,
                     [](const VOKImmersiveSnapFlight& f) { return f.GetProjectionTurnAngle(); });
}

}  // extern "C"
