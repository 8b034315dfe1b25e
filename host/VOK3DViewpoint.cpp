#include "VOK3DViewpoint.h"

#include <cfloat>
#include <cmath>

namespace {
bool IsFinite(const VOKMathVectorf& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
double SquareNorm(const VOKMathVectorf& v) {
    return double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z;
}
}  // namespace

VOK3DViewpoint::VOK3DViewpoint()
    : _eye(0, 0, 0),
      _view(0, 0, -1),
      _up(0, 1, 0),
      _projection(0, 0, -1),  // read only once set apart
      _projectionSetApart(false),
      _focusDistance(1.0f) {
    UpdateDerived();
}

VOK3DViewpoint::~VOK3DViewpoint() = default;

void VOK3DViewpoint::SetEyeAndDirections(const VOKMathPointf& eye, const VOKMathDirectionf& view,
                                         const VOKMathDirectionf& up) {
    _eye = eye;
    const double viewSquare = SquareNorm(view);
    if (IsFinite(view) && IsFinite(up) && viewSquare > 0.0 && std::isfinite(viewSquare)) {
        // Gram-Schmidt in double: up minus its part along view, (up . view) / (view . view),
        // so that view and the perpendicular part are normalised side by side.
        const double along =
            (up.x * double(view.x) + up.y * double(view.y) + up.z * double(view.z)) / viewSquare;
        const double ux = up.x - along * view.x, uy = up.y - along * view.y,
                     uz = up.z - along * view.z;
        const double upSquare = ux * ux + uy * uy + uz * uz;
        // Parallel when the perpendicular part is lost in rounding of up's own length
        // (|perpendicular| > 1e-6 |up|, compared squared).
        if (upSquare > 1e-12 * SquareNorm(up) && std::isfinite(upSquare)) {
            // A frame that is already unit and perpendicular to float rounding is kept as given,
            // so that giving back what the getters report changes nothing.
            const double close = 4.0 * FLT_EPSILON;
            if (std::fabs(viewSquare - 1.0) <= close && std::fabs(along) <= close &&
                std::fabs(SquareNorm(up) - 1.0) <= close) {
                _view = view;
                _up = up;
                UpdateDerived();
                return;
            }
            const double toUnitView = 1.0 / std::sqrt(viewSquare);
            const double toUnitUp = 1.0 / std::sqrt(upSquare);
            const double vx = view.x * toUnitView, vy = view.y * toUnitView,
                         vz = view.z * toUnitView;
            const double wx = ux * toUnitUp, wy = uy * toUnitUp, wz = uz * toUnitUp;
            _view = {float(vx), float(vy), float(vz)};
            _up = {float(wx), float(wy), float(wz)};
        }
    }
    UpdateDerived();
}

const VOKMathPointf& VOK3DViewpoint::GetEyePosition() {
    return _eye;
}

void VOK3DViewpoint::SetEyePosition(const VOKMathPointf& eye) {
    _eye = eye;
    UpdateDerived();
}

const VOKMathDirectionf& VOK3DViewpoint::GetViewDirection() {
    return _view;
}
const VOKMathDirectionf& VOK3DViewpoint::GetViewUpDirection() {
    return _up;
}
float VOK3DViewpoint::GetFocusDistance() {
    return _focusDistance;
}
void VOK3DViewpoint::SetFocusDistance(const float& distance) {
    _focusDistance = distance;
}
const VOKMathDirectionf& VOK3DViewpoint::GetProjectionDirection() {
    // A projection that follows the view is the view itself, never a copy that could lag behind.
    return _projectionSetApart ? _projection : _view;
}
const VOKMathDirectionf& VOK3DViewpoint::GetViewRightDirection() {
    return _right;
}

void VOK3DViewpoint::ResetProjectionDirection() {
    _projectionSetApart = false;
}

void VOK3DViewpoint::SetProjectionDirectionAs(const VOKMathDirectionf& projection) {
    const double n = std::sqrt(SquareNorm(projection));
    if (!IsFinite(projection) || !(n > 0.0) || !std::isfinite(n)) return;
    const double toUnit = 1.0 / n;
    _projection = {float(projection.x * toUnit), float(projection.y * toUnit),
                   float(projection.z * toUnit)};
    _projectionSetApart = true;
}

const VOK4x4Matrix& VOK3DViewpoint::GetModelToViewMatrix() {
    return _modelToView;
}

void VOK3DViewpoint::UpdateDerived() {
    // view x up, in double from the stored unit, perpendicular directions: unit within rounding.
    const double vx = _view.x, vy = _view.y, vz = _view.z;
    const double wx = _up.x, wy = _up.y, wz = _up.z;
    _right = {float(vy * wz - vz * wy), float(vz * wx - vx * wz), float(vx * wy - vy * wx)};
    UpdateModelToView();
}

void VOK3DViewpoint::UpdateModelToView() {
    // Rows of the linear part are right, up, -view; translation -L . eye, in double.
    const VOKMathVectorf r = _right, u = _up, b = -VOKMathVectorf(_view);
    const double ex = _eye.x, ey = _eye.y, ez = _eye.z;
    _modelToView = VOK4x4Matrix(
        {r.x, u.x, b.x}, {r.y, u.y, b.y}, {r.z, u.z, b.z},
        {float(-(r.x * ex + r.y * ey + r.z * ez)), float(-(u.x * ex + u.y * ey + u.z * ez)),
         float(-(b.x * ex + b.y * ey + b.z * ez))});
}
