#pragma once
// The generalized perspective projection of one eye onto one screen rectangle (the off-axis
// form for screens of any pose): from the screen's lower-left, lower-right and upper-left
// corners pa, pb, pc and the eye pe, all in one frame (model coordinates here):
//   vr = (pb - pa) / |pb - pa|, vu = (pc - pa) / |pc - pa|, vn = vr x vu (towards the eye);
//   va = pa - pe, vb = pb - pe, vc = pc - pe; d = -(vn . va), the eye's distance from the plane;
//   left = (vr . va) near / d, right = (vr . vb) near / d,
//   bottom = (vu . va) near / d, top = (vu . vc) near / d;
//   view matrix: rows vr, vu, vn after a translation by -pe.
// The view matrix maps model to eye coordinates (the eye looking down -z), column vectors as
// OpenGL's; the frustum is glFrustum's (left, right, bottom, top at near).

#include <Eigen/Core>

struct ScreenProjection {
    double left = -1, right = 1, bottom = -1, top = 1, nearPlane = 1, farPlane = 2;
    Eigen::Matrix4d view = Eigen::Matrix4d::Identity();

    // False when the eye is not in front of the screen (d not above 1e-9 of the screen's size)
    // or near/far are not 0 < near < far; out untouched then.
    static bool Form(const Eigen::Vector3d& pa, const Eigen::Vector3d& pb,
                     const Eigen::Vector3d& pc, const Eigen::Vector3d& eye, double nearPlane,
                     double farPlane, ScreenProjection& out);

    // glFrustum's matrix, column vectors.
    Eigen::Matrix4d Projection() const;
};
