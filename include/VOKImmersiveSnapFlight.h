#pragma once
/// A restore that travels: the way from a viewer's present main viewpoint to the viewpoint that
/// VOKImmersiveSnapManager::RestoreImmersiveSnap would leave, sampled at any t in [0, 1].
///
/// Begin records the present viewpoint state (eye, view, up, projection direction, focus
/// distance), lets the manager's restore move the viewpoint, reads the end from the viewpoint and
/// gives the start back to it: the restore alone decides where a flight ends. SetViewpointAt then
/// sets the viewpoint at t:
/// - the eye along the straight line from start to end, eased in and out: it moves the fraction
///   s = 3t^2 - 2t^3 of the way (no speed at either end, at most 1.5 times the mean in between);
/// - the view/up frame by the shortest rotation from start to end (quaternion slerp), turned the
///   same fraction s of its angle;
/// - the projection direction likewise, in the eye's own frame (right, up, back), so that an
///   off-axis projection turns with the eye and by the shortest way relative to it;
/// - the focus distance geometrically, start x (end / start)^s.
/// At t = 0 the viewpoint is given exactly the recorded start, at t = 1 exactly what the restore
/// left (the same floats, through the same setters); a viewpoint that keeps what it is given
/// therefore reads back bit for bit the start and the restore's result. A viewpoint that
/// renormalises what it is given, as the host stand-in's does, may round those values once more
/// (by a float ulp or so), as it would for any caller that gives it back what it reported.
///
/// A projection direction equal to the view direction is taken as following it: that state is
/// given back with ResetProjectionDirection, any other with SetProjectionDirectionAs.
///
/// Usable states: every value finite, view and up unit and perpendicular (within 1e-4), focus
/// above 0, and a projection direction of unit length that points into the screen's side
/// (projection . view above 1e-4). Statuses, as elsewhere in the library: S_OK, E_INVALIDARG,
/// E_FAIL; nothing is thrown by the flight itself. A host's exception passes through: the flight
/// then keeps what it held, and the viewpoint holds whatever the calls made so far left. Uses the
/// standard library only; one thread, like the manager.

#include "VOK3DViewer.h"
#include "VOKImmersiveCameraBaseExport.h"
#include "VOKImmersiveRestoreFilter.h"
#include "VOKImmersiveSnap.h"
#include "VOKMathDirectionf.h"
#include "VOKMathPointf.h"
#include "VOKStatus.h"

class VOKIMMERSIVECAMERABASE_EXPORT VOKImmersiveSnapFlight {
public:
    /// Comfort bounds of the suggested duration: at that duration the eased flight never turns
    /// faster than _peakTurnRate nor moves faster than _peakSpeed.
    ///@{
    /// Peak turn rate, radians per second (90 degrees per second; 60 on average over a flight).
    static constexpr double _peakTurnRate = 1.5707963267948966;
    /// Peak speed of the eye, real units per second (the model distance divided by the scale).
    static constexpr double _peakSpeed = 2.0;
    ///@}

    /// No flight: IsReady is false, IsEmpty true, the duration 0.
    VOKImmersiveSnapFlight();

    /// Records the viewer's main viewpoint as the start, restores snap under filter with the
    /// manager (VOKImmersiveSnapManager::GetInstance, which builds and scans it on first use),
    /// reads the end, and gives the start back to the viewpoint. The head's scale for the
    /// distance is asked of the manager's tracking services. viewer is used only during the
    /// call; snap and filter are only read.
    /// - E_INVALIDARG: snap, filter or viewer null, or a snap field not finite; nothing called.
    /// - E_FAIL: the start is not usable (only getters called), no manager could be had, or the
    ///   restore failed (its status is returned; it left the viewpoint as it was); or the end is
    ///   not usable, and the start has been given back.
    /// On any failure the flight keeps what it held before the call.
    HRESULT Begin(VOKImmersiveSnap* snap, VOKImmersiveRestoreFilter* filter, VOK3DViewer* viewer);

    /// Sets viewer's main viewpoint to the flight at t, 0 (start) to 1 (end); an empty flight
    /// sets the start at every t. E_INVALIDARG for a null viewer or t outside [0, 1] (NaN
    /// included), E_FAIL when no flight has begun; nothing is set then.
    HRESULT SetViewpointAt(VOK3DViewer* viewer, double t) const;

    /// True once Begin has succeeded.
    bool IsReady() const;
    /// True when there is nothing to fly: no flight has begun, or the start equals the end
    /// (every value the same float). Such a flight is a jump of nothing.
    bool IsEmpty() const;
    /// Seconds: the shortest duration that keeps the flight within _peakSpeed and _peakTurnRate;
    /// 0 for an empty flight (and 0 means a jump). The turn counted is the view/up frame's angle
    /// plus the projection direction's angle in the eye's frame.
    double GetSuggestedDuration() const;
    /// The eye's way from start to end, in real units: model distance divided by the magnitude
    /// of the head's scale at Begin (1 when that is at most VOKEpsilon).
    double GetDistanceInReal() const;
    /// The view/up frame's turn from start to end, radians in [0, pi].
    double GetTurnAngle() const;
    /// The projection direction's turn in the eye's frame from start to end, radians in [0, pi].
    double GetProjectionTurnAngle() const;

private:
    // A viewpoint state as the viewpoint reports it.
    struct ViewpointState {
        VOKMathPointf eye;
        VOKMathDirectionf view;
        VOKMathDirectionf up;
        VOKMathDirectionf projection;
        float focus;
        bool projectionFollowsView;
    };
    // Reads the state through the viewpoint's getters.
    static ViewpointState Read(VOK3DViewpoint& viewpoint);
    // Gives the state to the viewpoint through its setters, values as they are.
    static void Apply(const ViewpointState& state, VOK3DViewpoint& viewpoint);
    static bool IsUsable(const ViewpointState& state);
    static bool AreSame(const ViewpointState& a, const ViewpointState& b);
    // Derives the path from _start and _end (and the scale).
    void Prepare(double headScale);

    ViewpointState _start;
    ViewpointState _end;
    bool _ready;
    bool _empty;
    // The start frame (right, up, back) as a unit quaternion x, y, z, w, and the turn to the end
    // frame about a unit axis in the start frame's own axes.
    double _startRotation[4];
    double _turnAxis[3];
    double _turnAngle;
    // The projection in the eye's frame at start and end (unit), and the angle between them.
    double _startLocalProjection[3];
    double _endLocalProjection[3];
    double _projectionTurnAngle;
    double _distanceInReal;
    double _duration;
};
