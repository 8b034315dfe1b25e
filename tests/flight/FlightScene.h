#pragma once
// Scenes for flight tests: a viewpoint that keeps exactly what it is given (so that a test sees
// the very floats a flight or a restore passed, with nothing renormalised on the way), a viewer
// with a tracked head, random and extreme viewpoint states, and measures of a frame's turn.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "VOK3DViewer.h"
#include "VOK3DViewpoint.h"
#include "VOKImmersiveSnap.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKMatchers.h"
#include "VOKViewerTracking.h"

namespace voktest {

// Stores eye, view, up, focus and a set-apart projection exactly as given; right is view x up
// and the model-to-view matrix follows, as the host's viewpoint derives them. Counts setters.
class KeepingViewpoint : public VOK3DViewpoint {
public:
    int setters = 0;

    void SetEyeAndDirections(const VOKMathPointf& e, const VOKMathDirectionf& v,
                             const VOKMathDirectionf& u) override {
        ++setters;
        eye_ = e, view_ = v, up_ = u;
        Derive();
    }
    const VOKMathPointf& GetEyePosition() override { return eye_; }
    void SetEyePosition(const VOKMathPointf& e) override {
        ++setters;
        eye_ = e;
        Derive();
    }
    const VOKMathDirectionf& GetViewDirection() override { return view_; }
    const VOKMathDirectionf& GetViewUpDirection() override { return up_; }
    float GetFocusDistance() override { return focus_; }
    void SetFocusDistance(const float& f) override {
        ++setters;
        focus_ = f;
    }
    const VOKMathDirectionf& GetProjectionDirection() override {
        return apart_ ? projection_ : view_;
    }
    const VOKMathDirectionf& GetViewRightDirection() override { return right_; }
    void ResetProjectionDirection() override {
        ++setters;
        apart_ = false;
    }
    void SetProjectionDirectionAs(const VOKMathDirectionf& p) override {
        ++setters;
        projection_ = p, apart_ = true;
    }
    const VOK4x4Matrix& GetModelToViewMatrix() override { return matrix_; }
    bool ProjectionSetApart() const { return apart_; }

private:
    void Derive() {
        const Triple v = Triple::Of(view_), u = Triple::Of(up_), r = Cross(v, u);
        right_ = {float(r.x), float(r.y), float(r.z)};
        const VOKMathVectorf b = -VOKMathVectorf(view_);
        const Triple e = Triple::Of(eye_);
        matrix_ =
            VOK4x4Matrix({right_.x, up_.x, b.x}, {right_.y, up_.y, b.y}, {right_.z, up_.z, b.z},
                         {float(-(r.x * e.x + r.y * e.y + r.z * e.z)),
                          float(-(u.x * e.x + u.y * e.y + u.z * e.z)),
                          float(-(b.x * e.x + b.y * e.y + b.z * e.z))});
    }

    VOKMathPointf eye_{0, 0, 0};
    VOKMathDirectionf view_{0, 0, -1}, up_{0, 1, 0}, right_{1, 0, 0}, projection_{0, 0, -1};
    float focus_ = 1;
    bool apart_ = false;
    VOK4x4Matrix matrix_{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
};

// The five values of a viewpoint state, as given to a viewpoint or read from it.
struct FlightState {
    VOKMathPointf eye;
    VOKMathDirectionf view, up;
    float focus = 1;
    bool apart = false;  // the projection set apart from the view
    VOKMathDirectionf projection;

    static FlightState Read(VOK3DViewpoint& v) {
        FlightState s;
        s.eye = v.GetEyePosition(), s.view = v.GetViewDirection(), s.up = v.GetViewUpDirection();
        s.focus = v.GetFocusDistance(), s.projection = v.GetProjectionDirection();
        return s;
    }
    void Give(VOK3DViewpoint& v) const {
        v.SetEyeAndDirections(eye, view, up);
        v.SetFocusDistance(focus);
        if (apart) {
            v.SetProjectionDirectionAs(projection);
        } else {
            v.ResetProjectionDirection();
        }
    }
};

inline bool SameBits(float a, float b) {
    std::uint32_t ia, ib;
    std::memcpy(&ia, &a, 4), std::memcpy(&ib, &b, 4);
    return ia == ib;
}
template <typename V>
bool SameBits(const V& a, const V& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
// Passes when every value read is the same float; tells the first that is not.
inline ::testing::AssertionResult SameState(const FlightState& a, const FlightState& b) {
    const struct {
        const char* what;
        Triple x, y;
        bool same;
    } parts[] = {{"eye", Triple::Of(a.eye), Triple::Of(b.eye), SameBits(a.eye, b.eye)},
                 {"view", Triple::Of(a.view), Triple::Of(b.view), SameBits(a.view, b.view)},
                 {"up", Triple::Of(a.up), Triple::Of(b.up), SameBits(a.up, b.up)},
                 {"projection", Triple::Of(a.projection), Triple::Of(b.projection),
                  SameBits(a.projection, b.projection)}};
    for (const auto& p : parts)
        if (!p.same)
            return ::testing::AssertionFailure()
                   << "the " << p.what << " is " << Show(p.x) << ", not " << Show(p.y);
    if (!SameBits(a.focus, b.focus))
        return ::testing::AssertionFailure()
               << "the focus is " << Show(a.focus) << ", not " << Show(b.focus);
    return ::testing::AssertionSuccess();
}

// The angle of the rotation between two view frames (right = view x up, up, back), robust at 0
// and pi: atan2 of the rotation's sine part and its cosine.
inline double TurnBetween(const FlightState& a, const FlightState& b) {
    const Triple va = Triple::Of(a.view), ua = Triple::Of(a.up), vb = Triple::Of(b.view),
                 ub = Triple::Of(b.up);
    const Triple A[3] = {Cross(va, ua), ua, {-va.x, -va.y, -va.z}};
    const Triple B[3] = {Cross(vb, ub), ub, {-vb.x, -vb.y, -vb.z}};
    double R[3][3];  // A^T B
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) R[i][j] = Dot(A[i], B[j]);
    const double sx = R[2][1] - R[1][2], sy = R[0][2] - R[2][0], sz = R[1][0] - R[0][1];
    return std::atan2(0.5 * std::sqrt(sx * sx + sy * sy + sz * sz),
                      0.5 * (R[0][0] + R[1][1] + R[2][2] - 1.0));
}
inline double AngleBetween(const VOKMathDirectionf& a, const VOKMathDirectionf& b) {
    const Triple x = Triple::Of(a), y = Triple::Of(b), c = Cross(x, y);
    return std::atan2(std::sqrt(Dot(c, c)), Dot(x, y));
}
inline double Distance(const VOKMathPointf& a, const VOKMathPointf& b) {
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Random states from a seeded generator: unit directions, a frame, a position, a lean.
class StateMaker {
public:
    explicit StateMaker(unsigned seed) : random_(seed) {}

    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    Triple UnitVector() {
        std::normal_distribution<double> n;
        for (;;) {
            const Triple t{n(random_), n(random_), n(random_)};
            const double l = std::sqrt(Dot(t, t));
            if (l > 1e-3) return {t.x / l, t.y / l, t.z / l};
        }
    }
    // A viewpoint state: eye within extent of the origin, a random frame, focus in [0.2, 5], and
    // (when apart) a projection leaning up to 50 degrees off the view.
    FlightState Make(double extent, bool apart) {
        FlightState s;
        const Triple v = UnitVector();
        Triple u = UnitVector();
        const double along = Dot(u, v);
        u = {u.x - along * v.x, u.y - along * v.y, u.z - along * v.z};
        const double ul = std::sqrt(Dot(u, u));
        u = {u.x / ul, u.y / ul, u.z / ul};
        s.view = {float(v.x), float(v.y), float(v.z)};
        s.up = {float(u.x), float(u.y), float(u.z)};
        s.eye = {float(Uniform(-extent, extent)), float(Uniform(-extent, extent)),
                 float(Uniform(-extent, extent))};
        s.focus = float(Uniform(0.2, 5.0));
        s.apart = apart;
        if (apart) {
            const double lean = Uniform(0.0, 0.87), turn = Uniform(-3.14159, 3.14159);
            const Triple r = Cross(v, u);
            const double c = std::cos(lean), sl = std::sin(lean);
            const Triple p{c * v.x + sl * (std::cos(turn) * r.x + std::sin(turn) * u.x),
                           c * v.y + sl * (std::cos(turn) * r.y + std::sin(turn) * u.y),
                           c * v.z + sl * (std::cos(turn) * r.z + std::sin(turn) * u.z)};
            s.projection = {float(p.x), float(p.y), float(p.z)};
        } else {
            s.projection = s.view;
        }
        return s;
    }
    // A head pose near an eye: turned at random, up to reach away, and a scale.
    VOK4x4Matrix Head(const VOKMathPointf& near, double reach) {
        const FlightState f = Make(0, false);
        const Triple v = Triple::Of(f.view), u = Triple::Of(f.up), r = Cross(v, u);
        return VOK4x4Matrix(
            {float(r.x), float(r.y), float(r.z)}, {f.up.x, f.up.y, f.up.z},
            {-f.view.x, -f.view.y, -f.view.z},
            {float(near.x + Uniform(-reach, reach)), float(near.y + Uniform(-reach, reach)),
             float(near.z + Uniform(-reach, reach))});
    }

private:
    std::mt19937 random_;
};

// A viewer whose main viewpoint is a KeepingViewpoint (or the host's own), with a head-tracking
// source; the manager's tracking services answer from the viewer (tracked) or in Odt mode.
struct FlightViewer {
    VOK3DViewer viewer;
    KeepingViewpoint keeping;
    VOKViewerTracking source;

    explicit FlightViewer(bool keepExactly = true) {
        if (keepExactly) viewer.SetMain3DViewpoint(&keeping);
        viewer.SetViewpointTracking(&source);
    }
    VOK3DViewpoint& Viewpoint() { return viewer.GetMain3DViewpoint(); }
    // Tracked: the manager asks this viewer's source; untracked: Odt mode, tracking flag 0, the
    // same head given to the manager.
    void Track(VOKTrackingServices& services, const VOK4x4Matrix& head, float scale, bool tracked) {
        source.SetHeadMatrixInModel(head, scale);
        services.SetOdtMode(tracked ? 0 : 1);
        services.SetTrackingInOdtMode(0);
        services.SetHeadMatrixInModel(head);
        services.SetHeadMatrixInModelScale(scale);
    }
};

}  // namespace voktest
