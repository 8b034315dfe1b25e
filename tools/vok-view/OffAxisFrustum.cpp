#include "OffAxisFrustum.h"

#include <cmath>

namespace {
double Dot(const VOKMathVectorf& a, const VOKMathVectorf& b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}
}  // namespace

bool OffAxisFrustum::Form(const Viewpoint& viewpoint, const osg::Vec2f& screenSizeInModel,
                          OffAxisFrustum& out) {
    const double focus = viewpoint.focus;
    const double along = Dot(viewpoint.projection, viewpoint.view);
    const double width = screenSizeInModel.x(), height = screenSizeInModel.y();
    // A projection ray at less than about 0.06 degrees to the screen plane never meets it
    // within any sensible distance.
    if (!(focus > 0) || !std::isfinite(focus) || !(along > 1e-3) || !(width > 0) || !(height > 0) ||
        !std::isfinite(width) || !std::isfinite(height))
        return false;

    // The screen centre in eye axes: t projection, t = focus / (projection . view).
    const double t = focus / along;
    const double cx = t * Dot(viewpoint.projection, viewpoint.right);
    const double cy = t * Dot(viewpoint.projection, viewpoint.up);
    if (!std::isfinite(cx) || !std::isfinite(cy)) return false;

    out._near = focus * kNearPerFocus;
    out._far = focus * kFarPerFocus;
    const double toNear = out._near / focus;
    out._left = (cx - width / 2) * toNear;
    out._right = (cx + width / 2) * toNear;
    out._bottom = (cy - height / 2) * toNear;
    out._top = (cy + height / 2) * toNear;

    // Rows right, up, -view of the model-to-view frame are the columns here (row vectors).
    const VOKMathDirectionf& r = viewpoint.right;
    const VOKMathDirectionf& u = viewpoint.up;
    const VOKMathVectorf b = -VOKMathVectorf(viewpoint.view);
    const VOKMathVectorf e(viewpoint.eye.x, viewpoint.eye.y, viewpoint.eye.z);
    out._view.set(r.x, u.x, b.x, 0,  //
                  r.y, u.y, b.y, 0,  //
                  r.z, u.z, b.z, 0,  //
                  -Dot(r, e), -Dot(u, e), -Dot(b, e), 1);
    return true;
}

osg::Matrixd OffAxisFrustum::ProjectionMatrix() const {
    return osg::Matrixd::frustum(_left, _right, _bottom, _top, _near, _far);
}
