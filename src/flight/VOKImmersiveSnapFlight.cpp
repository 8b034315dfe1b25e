/*
 * Moves a viewpoint smoothly from where it stands to where restoring a snap puts it. Begin reads
 * the start, has the manager restore the snap to learn the end, puts the start back, and lets
 * Prepare derive the turn, the distance and the duration. SetViewpointAt then computes and applies
 * the state for a t from 0 to 1 without changing the flight, and fails as long as no Begin has
 * succeeded.
 */
#include "VOKImmersiveSnapFlight.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "VOK4x4Matrix.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKMathConstants.h"
#include "flight/VOKFlightQuaternion.h"
#include "manager/VOKSnapFiniteness.h"

namespace {
// Tolerance of a usable state: unit lengths, perpendicularity and the projection's lean into the
// screen's side.
constexpr double kUsableTolerance = 1e-4;

bool IsFinite(float x) {
    return std::isfinite(x);
}
template <typename V>
bool IsFinite(const V& v) {
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}
template <typename A, typename B>
double Dot(const A& a, const B& b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}
double Dot3(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// The three components are computed before out is written, so out may be a or b.
void Cross3(const double a[3], const double b[3], double out[3]) {
    const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2],
                 z = a[0] * b[1] - a[1] * b[0];
    out[0] = x, out[1] = y, out[2] = z;
}
double Norm3(const double a[3]) {
    return std::sqrt(Dot3(a, a));
}
// Takes the squared length. For a length of 1 + e the square is about 1 + 2e, hence twice the
// tolerance: 1.00005 gives about 1.0001 and passes, 1.001 gives about 1.002 and fails.
bool IsUnit(double squareNorm) {
    return std::fabs(squareNorm - 1.0) <= 2.0 * kUsableTolerance;
}
// The same float, bit for bit (so 0 and -0 differ, and NaN equals its own bits).
bool SameBits(float a, float b) {
    std::uint32_t ia, ib;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    return ia == ib;
}
template <typename V>
bool SameBits(const V& a, const V& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// The view frame of a usable state in double: right, up and back, orthonormal (view normalised,
// up made perpendicular to it and unit, right = view x up).
struct ViewFrame {
    double right[3], up[3], back[3];
};
// Needs a state that passed IsUsable: a zero view, or an up along the view, would lead to a
// division by zero.
template <typename S>
ViewFrame FrameOf(const S& state) {
    double v[3] = {state.view.x, state.view.y, state.view.z};
    const double vn = Norm3(v);
    for (double& c : v) c /= vn;
    double u[3] = {state.up.x, state.up.y, state.up.z};
    const double along = Dot3(u, v);
    for (int i = 0; i < 3; ++i) u[i] -= along * v[i];
    const double un = Norm3(u);
    ViewFrame f;
    for (int i = 0; i < 3; ++i) f.up[i] = u[i] / un, f.back[i] = -v[i];
    // View (0, 0, -1) and up (0, 1, 0) give right (1, 0, 0) and back (0, 0, 1), a right-handed
    // frame as FromFrame requires.
    Cross3(v, f.up, f.right);
    return f;
}

// The projection direction in the frame's axes, unit; exactly (0, 0, -1) when it follows the view.
template <typename S>
void LocalProjection(const S& state, const ViewFrame& f, double out[3]) {
    if (state.projectionFollowsView) {
        out[0] = 0.0, out[1] = 0.0, out[2] = -1.0;
        return;
    }
    const double p[3] = {state.projection.x, state.projection.y, state.projection.z};
    out[0] = Dot3(p, f.right), out[1] = Dot3(p, f.up), out[2] = Dot3(p, f.back);
    const double n = Norm3(out);
    for (int i = 0; i < 3; ++i) out[i] /= n;
}

// The angle between two unit vectors, robust near 0 and pi.
double AngleBetween(const double a[3], const double b[3]) {
    double c[3];
    Cross3(a, b, c);
    return std::atan2(Norm3(c), Dot3(a, b));
}

// The ease in and out: 0 at 0, 1 at 1, no slope at either end, slope 1.5 at one half.
double Ease(double t) {
    // A quarter of the way in time is 0.0625 * 2.5 = 0.15625 of the way in space.
    return t * t * (3.0 - 2.0 * t);
}
// The largest slope of Ease: the peak rate of a flight is this times its mean rate.
constexpr double kEasePeakSlope = 1.5;

VOKMathDirectionf ToDirection(const double v[3]) {
    return {float(v[0]), float(v[1]), float(v[2])};
}
}  // namespace

VOKImmersiveSnapFlight::VOKImmersiveSnapFlight()
    : _start{},
      _end{},
      _ready(false),
      _empty(true),
      _startRotation{0.0, 0.0, 0.0, 1.0},
      _turnAxis{1.0, 0.0, 0.0},
      _turnAngle(0.0),
      _startLocalProjection{0.0, 0.0, -1.0},
      _endLocalProjection{0.0, 0.0, -1.0},
      _projectionTurnAngle(0.0),
      _distanceInReal(0.0),
      _duration(0.0) {}

VOKImmersiveSnapFlight::ViewpointState VOKImmersiveSnapFlight::Read(VOK3DViewpoint& viewpoint) {
    ViewpointState s;
    s.eye = viewpoint.GetEyePosition();
    s.view = viewpoint.GetViewDirection();
    s.up = viewpoint.GetViewUpDirection();
    s.projection = viewpoint.GetProjectionDirection();
    s.focus = viewpoint.GetFocusDistance();
    // Only an exact match counts as following; a projection that differs in its last bit is
    // treated as a direction of its own.
    s.projectionFollowsView = SameBits(s.projection, s.view);
    return s;
}

void VOKImmersiveSnapFlight::Apply(const ViewpointState& state, VOK3DViewpoint& viewpoint) {
    viewpoint.SetEyeAndDirections(state.eye, state.view, state.up);
    if (state.projectionFollowsView) {
        viewpoint.ResetProjectionDirection();
    } else {
        viewpoint.SetProjectionDirectionAs(state.projection);
    }
    viewpoint.SetFocusDistance(state.focus);
}

bool VOKImmersiveSnapFlight::IsUsable(const ViewpointState& s) {
    if (!IsFinite(s.eye) || !IsFinite(s.view) || !IsFinite(s.up) || !IsFinite(s.projection) ||
        !IsFinite(s.focus))
        return false;
    // The last condition keeps the projection less than 90 degrees from the view. In the frame's
    // axes its z is then negative at both ends, so the two projections are never opposite and the
    // blend between them is defined.
    return IsUnit(Dot(s.view, s.view)) && IsUnit(Dot(s.up, s.up)) &&
           IsUnit(Dot(s.projection, s.projection)) &&
           std::fabs(Dot(s.view, s.up)) <= kUsableTolerance && s.focus > 0.0f &&
           Dot(s.projection, s.view) > kUsableTolerance;
}

bool VOKImmersiveSnapFlight::AreSame(const ViewpointState& a, const ViewpointState& b) {
    return SameBits(a.eye, b.eye) && SameBits(a.view, b.view) && SameBits(a.up, b.up) &&
           SameBits(a.projection, b.projection) && SameBits(a.focus, b.focus) &&
           a.projectionFollowsView == b.projectionFollowsView;
}

HRESULT VOKImmersiveSnapFlight::Begin(VOKImmersiveSnap* snap, VOKImmersiveRestoreFilter* filter,
                                      VOK3DViewer* viewer) {
    if (!snap || !filter || !viewer) return E_INVALIDARG;
    if (!VOKSnapFiniteness::IsFinite(*snap)) return E_INVALIDARG;
    VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
    if (!manager) return E_FAIL;

    VOK3DViewpoint& viewpoint = viewer->GetMain3DViewpoint();
    // Built aside and assigned only at the end, so that a Begin that fails leaves an earlier
    // flight as it was.
    VOKImmersiveSnapFlight next;
    next._start = Read(viewpoint);
    // Tested before the restore, so an unusable start returns with the viewpoint not yet touched.
    if (!IsUsable(next._start)) return E_FAIL;
    const HRESULT restored = manager->RestoreImmersiveSnap(snap, filter, viewer);
    if (restored < 0) return restored;
    next._end = Read(viewpoint);
    // Put back before the end is tested, so that the start is applied again on both ways out.
    Apply(next._start, viewpoint);
    if (!IsUsable(next._end)) return E_FAIL;

    float headScale = 0.0f;
    VOK4x4Matrix head;
    // Any status but 0 drops the scale, even a positive one. Prepare then measures the distance
    // with a scale of 1.
    if (manager->GetTrackingServices().GetHeadMatrixInModel(viewer, head, headScale) != 0)
        headScale = 0.0f;
    next.Prepare(headScale);
    *this = next;
    return S_OK;
}

void VOKImmersiveSnapFlight::Prepare(double headScale) {
    _ready = true;
    _empty = AreSame(_start, _end);

    const ViewFrame from = FrameOf(_start), to = FrameOf(_end);
    const VOKFlightQuaternion q0 = VOKFlightQuaternion::FromFrame(from.right, from.up, from.back);
    const VOKFlightQuaternion q1 = VOKFlightQuaternion::FromFrame(to.right, to.up, to.back);
    VOKFlightQuaternion turn = q0.Conjugate() * q1;  // the end frame in the start frame's axes
    // A quaternion and its negative are the same rotation. With w = -0.5 the turn would be 240
    // degrees; negated, it is 120 degrees about the opposite axis.
    if (turn.w < 0.0) turn = {-turn.x, -turn.y, -turn.z, -turn.w};  // the shorter way round
    const double axis[3] = {turn.x, turn.y, turn.z};
    const double sine = Norm3(axis);
    // The vector part's length is the sine of half the angle and w its cosine, so a quarter turn
    // gives 2 * 45 = 90 degrees. With w not negative, the angle is at most pi.
    _turnAngle = 2.0 * std::atan2(sine, turn.w);
    if (sine > 0.0) {
        for (int i = 0; i < 3; ++i) _turnAxis[i] = axis[i] / sine;
    } else {
        // No turn has no axis; a unit one is kept so that AboutAxis still gets valid input.
        _turnAxis[0] = 1.0, _turnAxis[1] = 0.0, _turnAxis[2] = 0.0;
        _turnAngle = 0.0;
    }
    _startRotation[0] = q0.x, _startRotation[1] = q0.y, _startRotation[2] = q0.z,
    _startRotation[3] = q0.w;

    LocalProjection(_start, from, _startLocalProjection);
    LocalProjection(_end, to, _endLocalProjection);
    _projectionTurnAngle = AngleBetween(_startLocalProjection, _endLocalProjection);

    const double way[3] = {double(_end.eye.x) - _start.eye.x, double(_end.eye.y) - _start.eye.y,
                           double(_end.eye.z) - _start.eye.z};
    // The sign is ignored. A way of 6 with a scale of -2 counts as 3; with a scale of 0, or one
    // that is not finite, it stays 6.
    const double scale = std::fabs(headScale);
    _distanceInReal = Norm3(way) / ((scale > VOKEpsilon && std::isfinite(scale)) ? scale : 1.0);
    // The slower of moving and turning decides, and the two turns are added because they run at
    // once. A distance of 2 * _peakSpeed takes 3, not 2: the mean rate is then 2/3 of the peak,
    // and 1.5 times that at halfway just reaches it.
    _duration =
        _empty ? 0.0
               : kEasePeakSlope * std::max(_distanceInReal / _peakSpeed,
                                           (_turnAngle + _projectionTurnAngle) / _peakTurnRate);
}

HRESULT VOKImmersiveSnapFlight::SetViewpointAt(VOK3DViewer* viewer, double t) const {
    // Written as a negated range so that NaN is refused as well.
    if (!viewer || !(t >= 0.0 && t <= 1.0)) return E_INVALIDARG;
    if (!_ready) return E_FAIL;
    VOK3DViewpoint& viewpoint = viewer->GetMain3DViewpoint();
    // Both ends apply the states as they were read, so they come back without rounding.
    if (_empty || t == 0.0) {
        Apply(_start, viewpoint);
        return S_OK;
    }
    if (t == 1.0) {
        Apply(_end, viewpoint);
        return S_OK;
    }
    const double s = Ease(t);

    ViewpointState at;
    const double x0 = _start.eye.x, y0 = _start.eye.y, z0 = _start.eye.z;
    at.eye = {float(x0 + s * (double(_end.eye.x) - x0)), float(y0 + s * (double(_end.eye.y) - y0)),
              float(z0 + s * (double(_end.eye.z) - z0))};

    const VOKFlightQuaternion q0{_startRotation[0], _startRotation[1], _startRotation[2],
                                 _startRotation[3]};
    // The turn is in the start frame's axes, so it stands to the right of q0 and is applied first;
    // at s = 1 the product is the end frame.
    const VOKFlightQuaternion q = q0 * VOKFlightQuaternion::AboutAxis(_turnAxis, s * _turnAngle);
    static const double kForward[3] = {0.0, 0.0, -1.0}, kUp[3] = {0.0, 1.0, 0.0};
    double view[3], up[3];
    q.Rotate(kForward, view);
    q.Rotate(kUp, up);
    at.view = ToDirection(view);
    at.up = ToDirection(up);

    // If only one end follows the view, the projection is blended, the following end counting as
    // (0, 0, -1) in the frame.
    at.projectionFollowsView = _start.projectionFollowsView && _end.projectionFollowsView;
    if (!at.projectionFollowsView) {
        const double* a = _startLocalProjection;
        const double* b = _endLocalProjection;
        double local[3];
        const double sine = std::sin(_projectionTurnAngle);
        if (sine > 1e-9) {
            // These weights keep the blend at unit length: at 60 degrees and s = 0.5 both are 0.5
            // / 0.866 = 0.577. The division is why tiny angles take the other branch.
            const double wa = std::sin((1.0 - s) * _projectionTurnAngle) / sine;
            const double wb = std::sin(s * _projectionTurnAngle) / sine;
            for (int i = 0; i < 3; ++i) local[i] = wa * a[i] + wb * b[i];
        } else {
            // (Nearly) the same direction: usable projections are never opposite.
            for (int i = 0; i < 3; ++i) local[i] = a[i] + s * (b[i] - a[i]);
            const double n = Norm3(local);
            for (double& c : local) c /= n;
        }
        double projection[3];
        q.Rotate(local, projection);
        at.projection = ToDirection(projection);
    }

    // Changes by ratio and not by difference: from 1 to 4, halfway gives 2. IsUsable has made sure
    // that both distances are above zero.
    at.focus = float(double(_start.focus) * std::pow(double(_end.focus) / _start.focus, s));
    Apply(at, viewpoint);
    return S_OK;
}

bool VOKImmersiveSnapFlight::IsReady() const {
    return _ready;
}
bool VOKImmersiveSnapFlight::IsEmpty() const {
    return _empty;
}
// Zero for an empty flight, and also before a Begin has succeeded.
double VOKImmersiveSnapFlight::GetSuggestedDuration() const {
    return _duration;
}
double VOKImmersiveSnapFlight::GetDistanceInReal() const {
    return _distanceInReal;
}
double VOKImmersiveSnapFlight::GetTurnAngle() const {
    return _turnAngle;
}
double VOKImmersiveSnapFlight::GetProjectionTurnAngle() const {
    return _projectionTurnAngle;
}
