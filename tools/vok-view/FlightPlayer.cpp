#include "FlightPlayer.h"

#include <algorithm>
#include <cmath>

HRESULT FlightPlayer::Begin(VOKImmersiveSnap& snap, VOKImmersiveRestoreFilter& filter,
                            CameraViewer& viewer, double now, Mode mode) {
    const RoomPose start = viewer.Pose();
    VOKImmersiveSnapFlight next;
    HRESULT status = next.Begin(&snap, &filter, &viewer);
    // The room must be able to follow the end: tried once, then the start is put back.
    if (status == S_OK && (next.SetViewpointAt(&viewer, 1) != S_OK || !viewer.FollowViewpoint()))
        status = E_FAIL;
    viewer.SetRoomPose(start);  // the viewpoint as the room gives it, whatever Begin left
    if (status != S_OK) return status;
    _flight = next;
    _begun = now;
    const double suggested = _flight.GetSuggestedDuration();
    _duration = mode == Mode::Jump || !(suggested > 0) ? 0 : std::max(suggested, kShortest);
    _t = 0;
    _running = true;
    if (_duration == 0) Advance(viewer, now);
    return S_OK;
}

double FlightPlayer::TimeToT(double now) const {
    if (!(_duration > 0)) return 1;
    const double t = (now - _begun) / _duration;
    // Within a nanosecond-sized part of the end is the end (the clock's own rounding).
    if (!std::isfinite(t) || t >= 1 - kEndTolerance) return 1;
    return std::clamp(t, 0.0, 1.0);
}

double FlightPlayer::Advance(CameraViewer& viewer, double now) {
    if (!_running) return _t;
    SetAt(viewer, TimeToT(now));
    if (_t >= 1) _running = false;
    return _t;
}

bool FlightPlayer::SetAt(CameraViewer& viewer, double t) {
    if (!_flight.IsReady() || !(t >= 0 && t <= 1)) return false;
    if (_flight.SetViewpointAt(&viewer, t) != S_OK) return false;
    // A viewpoint the room cannot follow keeps the room where it is (and its viewpoint).
    if (!viewer.FollowViewpoint()) viewer.SetRoomPose(viewer.Pose());
    _t = t;
    return true;
}
