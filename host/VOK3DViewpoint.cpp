#include "VOK3DViewpoint.h"

#include <cmath>

namespace {
bool IsFinite(const VOKMathVectorf& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
double Norm(const VOKMathVectorf& v) {
    return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}
}  // namespace

VOK3DViewpoint::VOK3DViewpoint()
    : _eye(0, 0, 0),
      _view(0, 0, -1),
      _up(0, 1, 0),
      _projectionSetApart(false),
      _focusDistance(1.0f) {
    UpdateDerived();
}

VOK3DViewpoint::~VOK3DViewpoint() = default;

void VOK3DViewpoint::SetEyeAndDirections(const VOKMathPointf& eye, const VOKMathDirectionf& view,
                                         const VOKMathDirectionf& up) {
    _eye = eye;
    const double viewNorm = Norm(view);
    if (IsFinite(view) && IsFinite(up) && viewNorm > 0.0 && std::isfinite(viewNorm)) {
        // Gram-Schmidt in double: up minus its part along the unit view.
        const double vx = view.x / viewNorm, vy = view.y / viewNorm, vz = view.z / viewNorm;
        const double along = up.x * vx + up.y * vy + up.z * vz;
        const double ux = up.x - along * vx, uy = up.y - along * vy, uz = up.z - along * vz;
        const double upNorm = std::sqrt(ux * ux + uy * uy + uz * uz);
        // Parallel when the perpendicular part is lost in rounding of up's own length.
        if (upNorm > 1e-6 * Norm(up) && std::isfinite(upNorm)) {
            _view = {float(vx), float(vy), float(vz)};
            _up = {float(ux / upNorm), float(uy / upNorm), float(uz / upNorm)};
        }
    }
    UpdateDerived();
}

const VOKMathPointf& VOK3DViewpoint::GetEyePosition() { return _eye; }

void VOK3DViewpoint::SetEyePosition(const VOKMathPointf& eye) {
    _eye = eye;
    UpdateDerived();
}

const VOKMathDirectionf& VOK3DViewpoint::GetViewDirection() { return _view; }
const VOKMathDirectionf& VOK3DViewpoint::GetViewUpDirection() { return _up; }
float VOK3DViewpoint::GetFocusDistance() { return _focusDistance; }
void VOK3DViewpoint::SetFocusDistance(const float& distance) { _focusDistance = distance; }
const VOKMathDirectionf& VOK3DViewpoint::GetProjectionDirection() { return _projection; }
const VOKMathDirectionf& VOK3DViewpoint::GetViewRightDirection() { return _right; }

void VOK3DViewpoint::ResetProjectionDirection() {
    _projectionSetApart = false;
    _projection = _view;
}

void VOK3DViewpoint::SetProjectionDirectionAs(const VOKMathDirectionf& projection) {
    const double n = Norm(projection);
    if (!IsFinite(projection) || !(n > 0.0) || !std::isfinite(n)) return;
    _projection = {float(projection.x / n), float(projection.y / n), float(projection.z / n)};
    _projectionSetApart = true;
}

const VOK4x4Matrix& VOK3DViewpoint::GetModelToViewMatrix() { return _modelToView; }

void VOK3DViewpoint::UpdateDerived() {
    VOKMathDirectionf right(VOKMathVectorf(_view) ^ VOKMathVectorf(_up));
    right.Normalize();
    _right = right;
    if (!_projectionSetApart) _projection = _view;
    // Rows of the linear part are right, up, -view; translation -L . eye.
    const VOKMathVectorf r = _right, u = _up, b = -VOKMathVectorf(_view);
    const VOKMathVectorf e(_eye.x, _eye.y, _eye.z);
    _modelToView = VOK4x4Matrix({r.x, u.x, b.x}, {r.y, u.y, b.y}, {r.z, u.z, b.z},
                                {-(r * e), -(u * e), -(b * e)});
}
