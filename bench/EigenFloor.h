/*
 * Capture records the head pose, the head scale and the screen's centre and axes in a Snap, and
 * each restore function turns that Snap into a new camera pose. The restores change the Camera
 * through its setters, which keep the right vector and the model-to-view matrix in step, while
 * focus is written directly. Head is only read: its scale sets the focus ratio, and its tracked
 * flag decides whether the projection direction is set apart or follows the view.
 */
#pragma once
// The floor for capture and restore: the same mathematics as the library's, step for step,
// written directly with Eigen on plain data. The camera keeps the same state as the host's
// viewpoint (view normalised, up made perpendicular to it and unit, right and the model-to-view
// matrix kept current, a projection direction that follows the view unless set apart), but
// every call is inline and none is virtual. Products follow the library's order: where the
// library forms A * B (A first, then B), Eigen forms B * A.

#include <cmath>

#include <Eigen/Geometry>

namespace floor_math {

using Eigen::Affine3f;
using Eigen::Vector3f;

constexpr double kEpsilon = 1.0 / 1048576.0;
// Compares the magnitude, so a clearly negative value also passes, while NaN gives false.
inline bool AboveEpsilon(float x) {
    return std::fabs(double(x)) > kEpsilon;
}

// The affine map taking the x, y, z axes to a, b, c and the origin to t.
inline Affine3f Frame(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& t) {
    Affine3f m;
    m.linear().col(0) = a;
    m.linear().col(1) = b;
    m.linear().col(2) = c;
    m.translation() = t;
    return m;
}

struct Camera {
    Vector3f eye{0, 0, 0};
    Vector3f view{0, 0, -1};
    Vector3f up{0, 1, 0};
    Vector3f right{1, 0, 0};
    Vector3f projection{0, 0, -1};
    bool projectionSetApart = false;
    float focus = 1.0f;
    Affine3f modelToView = Affine3f::Identity();

    // The eye is always taken, but view and up change only as a pair: a zero or non-finite view,
    // or an up almost parallel to the view, keeps the previous two. With view (0, 0, -2) and up
    // (0, 1, -1), v is (0, 0, -1) and removing the part of up along v leaves (0, 1, 0).
    void SetEyeAndDirections(const Vector3f& newEye, const Vector3f& newView,
                             const Vector3f& newUp) {
        eye = newEye;
        const float viewNorm = newView.norm();
        if (viewNorm > 0.0f && std::isfinite(viewNorm)) {
            const Vector3f v = newView / viewNorm;
            const Vector3f u = newUp - newUp.dot(v) * v;
            const float upNorm = u.norm();
            if (upNorm > 1e-6f * newUp.norm() && std::isfinite(upNorm)) {
                view = v;
                up = u / upNorm;
            }
        }
        UpdateDerived();
    }
    void SetEyePosition(const Vector3f& newEye) {
        eye = newEye;
        // The rotation is unaffected by a move, so only the translation is recomputed, such that
        // the eye maps to the origin.
        modelToView.translation() = -(modelToView.linear() * eye);
    }
    void SetProjectionDirectionAs(const Vector3f& p) {
        const float n = p.norm();
        if (!(n > 0.0f) || !std::isfinite(n)) return;
        projection = p / n;
        projectionSetApart = true;
    }
    void ResetProjectionDirection() {
        projectionSetApart = false;
        projection = view;
    }
    void UpdateDerived() {
        right = view.cross(up).normalized();
        if (!projectionSetApart) projection = view;
        // The axes are unit and perpendicular, so writing them as rows gives the inverse of the
        // rotation that has them as columns. The third row is -view, which puts points ahead of
        // the eye at negative z.
        modelToView.linear().row(0) = right;
        modelToView.linear().row(1) = up;
        modelToView.linear().row(2) = -view;
        modelToView.translation() = -(modelToView.linear() * eye);
    }
};

struct Snap {
    Vector3f userPosition{1, 0, 0};
    Vector3f userOrientation[3] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    Vector3f screenPosition{1, 0, 0};
    Vector3f screenOrientation[3] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    float scale = 0.0f;
};

// The tracked head and whether the camera follows it.
struct Head {
    Affine3f matrix = Affine3f::Identity();
    float scale = 1.0f;
    bool tracked = false;
};

inline bool Capture(Snap& snap, const Camera& camera, const Head& head) {
    snap.scale = head.scale;
    snap.userPosition = head.matrix.translation();
    snap.userOrientation[0] = head.matrix.linear().col(0);
    snap.userOrientation[1] = head.matrix.linear().col(1);
    // The third axis is stored pointing forward, so the restores negate it again when they build a
    // frame.
    snap.userOrientation[2] = -head.matrix.linear().col(2);
    const Vector3f view = camera.view;
    const Vector3f projection = head.tracked ? camera.projection : view;
    const float d = projection.dot(view);
    if (!AboveEpsilon(d)) return false;
    // Focus is a depth along the view, so the distance along an oblique projection is longer:
    // focus 2 with d = 0.5 gives t = 4.
    const float t = camera.focus / d;
    snap.screenPosition = camera.eye + t * projection;
    snap.screenOrientation[2] = view;
    snap.screenOrientation[0] = camera.right;
    snap.screenOrientation[1] = camera.up;
    return true;
}

inline float Ratio(const Snap& snap, const Head& head) {
    return AboveEpsilon(head.scale) ? snap.scale / head.scale : 1.0f;
}

inline bool RestoreScreenInModel(const Snap& snap, Camera& camera, const Head& head) {
    const Vector3f* S = snap.screenOrientation;
    const float newFocus = camera.focus * Ratio(snap, head);
    const Vector3f projection = head.tracked ? camera.projection : camera.view;
    const Affine3f screenFrame = Frame(S[0], S[1], -S[2], snap.screenPosition);
    // Expresses the projection in the camera's axes, then turns it out along the snap's axes, so
    // its angle to the view is kept.
    const Vector3f newProjection = (screenFrame * camera.modelToView).linear() * projection;
    const float d = newProjection.dot(S[2]);
    // Nothing in the camera has been written yet, so a false return leaves it unchanged.
    if (!AboveEpsilon(d)) return false;
    const Vector3f eye = snap.screenPosition - (newFocus / d) * newProjection;
    if (head.tracked) {
        // Settled before the view changes: once set apart, the projection survives UpdateDerived,
        // and otherwise it picks up the new view there.
        camera.SetProjectionDirectionAs(newProjection);
    } else {
        camera.ResetProjectionDirection();
    }
    camera.SetEyeAndDirections(eye, S[2], S[1]);
    camera.focus = newFocus;
    camera.SetEyePosition(eye);
    return true;
}

inline bool RestoreViewpoint(const Snap& snap, Camera& camera, const Head& head) {
    const Vector3f* S = snap.screenOrientation;
    const float newFocus = camera.focus * Ratio(snap, head);
    const Vector3f eye = snap.userPosition;
    // Only the rotation of this frame is used, so its origin has no effect on the result.
    const Affine3f snapFrame = Frame(S[0], S[1], -S[2], Vector3f(1, 0, 0));
    if (!head.tracked) {
        camera.ResetProjectionDirection();
    } else {
        const Affine3f currentFrame =
            Frame(camera.right, camera.up, -camera.view, Vector3f(1, 0, 0));
        // Must be read while the camera still has its old axes, because SetEyeAndDirections below
        // replaces them.
        const Vector3f local =
            (currentFrame.inverse(Eigen::Affine).linear() * camera.projection).normalized();
        camera.SetProjectionDirectionAs(snapFrame.linear() * local);
    }
    camera.SetEyeAndDirections(eye, S[2], S[1]);
    camera.focus = newFocus;
    camera.SetEyePosition(eye);
    return true;
}

inline bool RestorePointOfInterest(const Snap& snap, Camera& camera, const Head& head) {
    const Vector3f* U = snap.userOrientation;
    const float ratio = Ratio(snap, head);
    const Vector3f headPosition = head.matrix.translation();
    const Vector3f view = camera.view;
    const Vector3f projection = head.tracked ? camera.projection : view;
    const float focus = camera.focus;
    const Affine3f snapHead = Frame(U[0], U[1], -U[2], snap.userPosition);
    const float d = projection.dot(view);
    // A projection perpendicular to the view falls back to a distance of 1 instead of failing the
    // restore.
    const float t = AboveEpsilon(d) ? focus / d : 1.0f;
    const Vector3f screenCentre = headPosition + t * projection;
    const Affine3f currentScreen = Frame(camera.right, camera.up, -camera.view, screenCentre);
    Affine3f relative = currentScreen.inverse(Eigen::Affine) * head.matrix;
    relative.translation() *= ratio;
    // Solves newScreen * relative = snapHead: the screen goes where the head, at its scaled
    // offset, coincides with the snapped head. With ratio 1.5, a head 2 units from the screen
    // centre ends up 3 units from it.
    const Affine3f newScreen = snapHead * relative.inverse(Eigen::Affine);
    const Vector3f newUp = newScreen.linear().col(1);
    const Vector3f newBack = newScreen.linear().col(2);
    const Vector3f newCentre = newScreen.translation();
    const Vector3f eye = snap.userPosition;
    const Vector3f newProjection = (newCentre - eye).normalized();
    camera.focus = focus * ratio;
    camera.SetEyeAndDirections(eye, -newBack, newUp);
    if (head.tracked) {
        camera.SetProjectionDirectionAs(newProjection);
    } else {
        camera.ResetProjectionDirection();
    }
    camera.SetEyePosition(eye);
    return true;
}

}  // namespace floor_math
