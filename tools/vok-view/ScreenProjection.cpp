/*
 * Forms the off-axis frustum and view matrix of an eye and a screen, and turns the frustum into a
 * projection matrix. Form must have succeeded before its result describes a real screen.
 */
#include "ScreenProjection.h"

#include <Eigen/Geometry>
#include <cmath>

bool ScreenProjection::Form(const Eigen::Vector3d& pa, const Eigen::Vector3d& pb,
                            const Eigen::Vector3d& pc, const Eigen::Vector3d& eye, double nearPlane,
                            double farPlane, ScreenProjection& out) {
    const Eigen::Vector3d vr = (pb - pa).normalized();
    const Eigen::Vector3d vu = (pc - pa).normalized();
    const Eigen::Vector3d vn = vr.cross(vu).normalized();
    const Eigen::Vector3d va = pa - eye, vb = pb - eye, vc = pc - eye;
    const double d = -vn.dot(va);
    const double size = (pb - pa).norm() + (pc - pa).norm();
    // All tests come before the first write to out, which keeps it unchanged on failure. The
    // negated comparisons also reject NaN.
    if (!(d > 1e-9 * size) || !(nearPlane > 0) || !(farPlane > nearPlane) || !std::isfinite(d) ||
        !std::isfinite(farPlane))
        return false;
    // Scales offsets in the screen's plane back to the near plane. With d = 0.65, near = 0.065 and
    // screen edges at -0.34 and 0.26 from the eye, left is -0.034 and right 0.026.
    const double k = nearPlane / d;
    out.left = vr.dot(va) * k;
    out.right = vr.dot(vb) * k;
    out.bottom = vu.dot(va) * k;
    out.top = vu.dot(vc) * k;
    out.nearPlane = nearPlane;
    out.farPlane = farPlane;
    out.view.setIdentity();
    out.view.block<1, 3>(0, 0) = vr.transpose();
    out.view.block<1, 3>(1, 0) = vu.transpose();
    out.view.block<1, 3>(2, 0) = vn.transpose();
    out.view.block<3, 1>(0, 3) = -(out.view.block<3, 3>(0, 0) * eye);
    return true;
}

Eigen::Matrix4d ScreenProjection::Projection() const {
    const double l = left, r = right, b = bottom, t = top, n = nearPlane, f = farPlane;
    Eigen::Matrix4d m = Eigen::Matrix4d::Zero();
    m(0, 0) = 2 * n / (r - l);
    m(0, 2) = (r + l) / (r - l);
    m(1, 1) = 2 * n / (t - b);
    m(1, 2) = (t + b) / (t - b);
    m(2, 2) = -(f + n) / (f - n);
    m(2, 3) = -2 * f * n / (f - n);
    m(3, 2) = -1;
    return m;
}
