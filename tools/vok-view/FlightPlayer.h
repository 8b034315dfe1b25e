#pragma once
// A restore that travels, played in time: the library's VOKImmersiveSnapFlight from the viewer's
// present view to where a restore of a snap under a filter puts it, sampled at the time given.
// Each sample sets the main viewpoint at t and lets the viewer follow it (the room is placed
// where the viewpoint says); the tracked head keeps its own pose, so head updates go on moving
// the eyes and their frusta in the room while the flight moves the room.
//
// Times are seconds on any steady clock the caller chooses. t runs from 0 at Begin to 1 after
// the duration; the last sample is always t = 1 exactly, the restore's own viewpoint, which the
// viewpoint keeps as given: the viewer and its viewpoint are then the jump's, bit for bit, for
// the head pose at Begin. A duration of 0
// (an empty flight, or Jump) puts the viewer at the end at once. A Begin during a flight starts
// from where the view is then.

#include "CameraViewer.h"
#include "VOKImmersiveSnapFlight.h"
#include "VOKStatus.h"

class VOKImmersiveRestoreFilter;
class VOKImmersiveSnap;

class FlightPlayer {
public:
    enum class Mode { Fly, Jump };

    // The shortest flight played, seconds: a shorter suggested duration is stretched to it, so
    // that a small step still reads as a movement (0 stays a jump).
    static constexpr double kShortest = 0.6;
    static constexpr double kEndTolerance = 1e-9;

    // Begins a flight to the restore of snap under filter at time now: the library's flight
    // learns the way (its Begin makes the restore), and the room is tried once at the end.
    // The viewer does not move yet (Jump: it is put at the end at once). The library's status
    // comes back (E_FAIL too when the viewer cannot follow the restored viewpoint): on failure
    // the player and the room are as they were.
    HRESULT Begin(VOKImmersiveSnap& snap, VOKImmersiveRestoreFilter& filter, CameraViewer& viewer,
                  double now, Mode mode = Mode::Fly);
    // Puts the viewer at the flight's point for time now; the flight ends (Running false) once
    // t has reached 1. Returns t; 1 with no flight. Does nothing with no flight running.
    double Advance(CameraViewer& viewer, double now);
    // Puts the viewer at t in [0, 1] of the last flight begun (for the proof's frames); false
    // with no flight or t outside.
    bool SetAt(CameraViewer& viewer, double t);
    // Ends a running flight where it is.
    void Stop() { _running = false; }

    bool Running() const { return _running; }
    // t of the last sample, 0 to 1.
    double Progress() const { return _t; }
    // Seconds the flight takes; 0 for a jump.
    double Duration() const { return _duration; }
    // The t at time now for the running flight (clamped to [0, 1]; 1 when the duration is 0,
    // and from 1 - kEndTolerance on, so that a clock's rounding still lands on the end).
    double TimeToT(double now) const;

private:
    VOKImmersiveSnapFlight _flight;
    bool _running = false;
    double _begun = 0;
    double _duration = 0;
    double _t = 1;
};
