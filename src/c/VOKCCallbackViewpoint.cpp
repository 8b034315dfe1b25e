/*
 * Lets the library drive a viewpoint that lives in a C host: vectors go out as VOKCVector3
 * records, and answers come back into member copies, since the base interface returns references.
 * Each host call runs under VOKCCallbackFailure::Run, so a reported failure leaves the method as a
 * thrown Raised before the copy being fetched is overwritten. A getter asks the host afresh each
 * time; the copies are not a cache.
 */
#include "c/VOKCCallbackViewpoint.h"

#include "c/VOKCCallbackFailure.h"
#include "c/VOKCRecords.h"

namespace {
// A getter's answer, zero unless the host writes one.
VOKCVector3 Ask(void(VOKC_CALL* getter)(void*, VOKCVector3*), void* user) {
    VOKCVector3 answer = {0.0f, 0.0f, 0.0f};
    VOKCVector3* out = &answer;
    VOKCCallbackFailure::Run([&] { getter(user, out); });
    return answer;
}
}  // namespace

// Keeps a reference, not a copy, so a later change to the callbacks or to user takes effect at the
// next call.
VOKCCallbackViewpoint::VOKCCallbackViewpoint(const VOKCViewerCallbacks& callbacks)
    : _callbacks(callbacks) {}

void VOKCCallbackViewpoint::SetEyeAndDirections(const VOKMathPointf& eye,
                                                const VOKMathDirectionf& view,
                                                const VOKMathDirectionf& up) {
    // These records are locals, so the pointers handed to the host are good only until its
    // callback returns.
    const VOKCVector3 e = {eye.x, eye.y, eye.z}, v = {view.x, view.y, view.z},
                      u = {up.x, up.y, up.z};
    VOKCCallbackFailure::Run([&] { _callbacks.setEyeAndDirections(_callbacks.user, &e, &v, &u); });
}

const VOKMathPointf& VOKCCallbackViewpoint::GetEyePosition() {
    _eye = vokc_records::ToPoint(Ask(_callbacks.getEyePosition, _callbacks.user));
    return _eye;
}

void VOKCCallbackViewpoint::SetEyePosition(const VOKMathPointf& eye) {
    const VOKCVector3 e = {eye.x, eye.y, eye.z};
    VOKCCallbackFailure::Run([&] { _callbacks.setEyePosition(_callbacks.user, &e); });
}

const VOKMathDirectionf& VOKCCallbackViewpoint::GetViewDirection() {
    _view = vokc_records::ToDirection(Ask(_callbacks.getViewDirection, _callbacks.user));
    return _view;
}

const VOKMathDirectionf& VOKCCallbackViewpoint::GetViewUpDirection() {
    _up = vokc_records::ToDirection(Ask(_callbacks.getViewUpDirection, _callbacks.user));
    return _up;
}

float VOKCCallbackViewpoint::GetFocusDistance() {
    return VOKCCallbackFailure::Run([&] { return _callbacks.getFocusDistance(_callbacks.user); });
}

void VOKCCallbackViewpoint::SetFocusDistance(const float& distance) {
    VOKCCallbackFailure::Run([&] { _callbacks.setFocusDistance(_callbacks.user, distance); });
}

const VOKMathDirectionf& VOKCCallbackViewpoint::GetProjectionDirection() {
    _projection =
        vokc_records::ToDirection(Ask(_callbacks.getProjectionDirection, _callbacks.user));
    return _projection;
}

const VOKMathDirectionf& VOKCCallbackViewpoint::GetViewRightDirection() {
    // Only this callback is tested for null. The fallback asks the host directly, leaving _view
    // and _up, and references handed out to them, as they were.
    if (_callbacks.getViewRightDirection) {
        _right = vokc_records::ToDirection(Ask(_callbacks.getViewRightDirection, _callbacks.user));
    } else {
        const VOKMathVectorf view =
            vokc_records::ToVector(Ask(_callbacks.getViewDirection, _callbacks.user));
        const VOKMathVectorf up =
            vokc_records::ToVector(Ask(_callbacks.getViewUpDirection, _callbacks.user));
        _right = VOKMathDirectionf(view ^ up);
        // View and up that are not unit vectors at right angles give a product of another length,
        // which would scale the matrix row built from it.
        _right.Normalize();
    }
    return _right;
}

void VOKCCallbackViewpoint::ResetProjectionDirection() {
    VOKCCallbackFailure::Run([&] { _callbacks.resetProjectionDirection(_callbacks.user); });
}

void VOKCCallbackViewpoint::SetProjectionDirectionAs(const VOKMathDirectionf& projection) {
    const VOKCVector3 p = {projection.x, projection.y, projection.z};
    VOKCCallbackFailure::Run([&] { _callbacks.setProjectionDirectionAs(_callbacks.user, &p); });
}

const VOK4x4Matrix& VOKCCallbackViewpoint::GetModelToViewMatrix() {
    const VOKMathVectorf r = GetViewRightDirection();
    const VOKMathVectorf u =
        vokc_records::ToVector(Ask(_callbacks.getViewUpDirection, _callbacks.user));
    const VOKMathVectorf b =
        -vokc_records::ToVector(Ask(_callbacks.getViewDirection, _callbacks.user));
    const VOKCVector3 eye = Ask(_callbacks.getEyePosition, _callbacks.user);
    // Rows right, up, -view; the translation -L . eye, summed in double.
    const double ex = eye.x, ey = eye.y, ez = eye.z;
    // The braces hold columns, so each row is spread across the first three. Example: eye (0, 0,
    // 5), view (0, 0, -1), up (0, 1, 0) give right (1, 0, 0), b (0, 0, 1) and translation (0, 0,
    // -5), which takes the eye to the origin.
    _modelToView = VOK4x4Matrix(
        {r.x, u.x, b.x}, {r.y, u.y, b.y}, {r.z, u.z, b.z},
        {float(-(r.x * ex + r.y * ey + r.z * ez)), float(-(u.x * ex + u.y * ey + u.z * ez)),
         float(-(b.x * ex + b.y * ey + b.z * ez))});
    return _modelToView;
}
