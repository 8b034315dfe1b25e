// Heading-pitch-roll conversion and the affine matrix, each beside its peers.
#include <cmath>
#include <vector>

#include <Eigen/Geometry>
#include <glm/glm.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "BenchSupport.h"
#include "EigenHeadingPitchRoll.h"
#include "VOKImmersiveSnapManager.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// Index n picks one triple of heading, pitch and roll, in radians, across the three arrays. The
// margin of 1e-6 keeps heading and roll off ±pi, where an extracted angle could flip its sign, and
// pitch off ±pi/2, where cos p is zero and heading and roll can no longer be told apart.
struct AngleInputs {
    std::vector<float> h, p, r;
    AngleInputs()
        : h(UniformFloats(kInputCount, -kPi + 1e-6, kPi - 1e-6, 1)),
          p(UniformFloats(kInputCount, -kPi / 2 + 1e-6, kPi / 2 - 1e-6, 2)),
          r(UniformFloats(kInputCount, -kPi + 1e-6, kPi - 1e-6, 3)) {}
};
// Built on the first call and then shared read-only. Callers fetch it before their loop, so the
// filling is not timed.
const AngleInputs& Angles() {
    static const AngleInputs inputs;
    return inputs;
}

// The orientations of the inputs, as FillHPR builds them.
struct FrameInputs {
    // Element n of the three arrays holds the first, second and third column of the rotation for
    // angle triple n. They get their full size first because FillHPR writes into existing
    // elements.
    std::vector<VOKMathDirectionf> d1, d2, d3;
    FrameInputs() : d1(kInputCount), d2(kInputCount), d3(kInputCount) {
        VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
        for (std::size_t n = 0; n < kInputCount; ++n)
            manager->FillHPR(Angles().h[n], Angles().p[n], Angles().r[n], d1[n], d2[n], d3[n]);
    }
};
const FrameInputs& Frames() {
    static const FrameInputs inputs;
    return inputs;
}

void FillHPR_VOK(benchmark::State& state) {
    const AngleInputs& in = Angles();
    VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
    std::size_t n = 0;
    // The lambda captures n by reference, so the index carries over from one call to the next.
    // DoNotOptimize keeps the compiler from dropping work whose results nobody reads.
    RunCountingAllocations(state, [&] {
        VOKMathDirectionf d1, d2, d3;
        manager->FillHPR(in.h[n], in.p[n], in.r[n], d1, d2, d3);
        benchmark::DoNotOptimize(d1);
        benchmark::DoNotOptimize(d2);
        benchmark::DoNotOptimize(d3);
        n = NextInput(n);
    });
}

// The nine entries of Rz(h) . Rx(p) . Ry(r) written out, from the same float-rounded sines and
// cosines (computed in double) as the library's rotation matrices.
void FillHPR_ClosedForm(benchmark::State& state) {
    const AngleInputs& in = Angles();
    std::size_t n = 0;
    for (auto _ : state) {
        const float ch = float(std::cos(double(in.h[n]))), sh = float(std::sin(double(in.h[n])));
        const float cp = float(std::cos(double(in.p[n]))), sp = float(std::sin(double(in.p[n])));
        const float cr = float(std::cos(double(in.r[n]))), sr = float(std::sin(double(in.r[n])));
        // Worked case: h = 90 degrees and p = r = 0 give ch = 0, sh = 1, cp = cr = 1, hence d1 =
        // (0, 1, 0), d2 = (-1, 0, 0), d3 = (0, 0, 1), up to rounding.
        VOKMathDirectionf d1(ch * cr - sh * sp * sr, sh * cr + ch * sp * sr, -cp * sr);
        VOKMathDirectionf d2(-sh * cp, ch * cp, sp);
        VOKMathDirectionf d3(ch * sr + sh * sp * cr, sh * sr - ch * sp * cr, cp * cr);
        benchmark::DoNotOptimize(d1);
        benchmark::DoNotOptimize(d2);
        benchmark::DoNotOptimize(d3);
        n = NextInput(n);
    }
}

void FillHPR_Glm(benchmark::State& state) {
    const AngleInputs& in = Angles();
    std::size_t n = 0;
    for (auto _ : state) {
        glm::mat4 m = glm::eulerAngleZXY(in.h[n], in.p[n], in.r[n]);
        benchmark::DoNotOptimize(m);
        n = NextInput(n);
    }
}

void ExtractHPR_VOK(benchmark::State& state) {
    const FrameInputs& in = Frames();
    VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
    std::size_t n = 0;
    RunCountingAllocations(state, [&] {
        float h, p, r;
        manager->ExtractHPR(in.d1[n], in.d2[n], in.d3[n], h, p, r);
        benchmark::DoNotOptimize(h);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(r);
        n = NextInput(n);
    });
}

// The library's extraction steps written out on plain doubles and floats, with the same
// roundings and the same chain of dependencies (three atan2 and two sincos, each waiting for the
// one before): what the fixed algorithm costs without any host type around it.
void ExtractHPR_SameSteps(benchmark::State& state) {
    const FrameInputs& in = Frames();
    std::size_t n = 0;
    // Signed angle from a to b, positive when a x b points along r. Taking atan2 of |a x b| and a
    // . b needs no unit vectors and stays accurate near 0 and pi. For a = (0, 1, 0), b = (-1, 0,
    // 0), r = (0, 0, 1) the cross product is (0, 0, 1) and the dot product 0, so the result is
    // +pi/2.
    auto angle = [](double ax, double ay, double az, double bx, double by, double bz, double rx,
                    double ry, double rz) {
        const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
        const double dot = ax * bx + ay * by + az * bz;
        const double length = std::sqrt(cx * cx + cy * cy + cz * cz);
        // Both are zero when a or b is the zero vector, as the flattened d2 is when it points
        // straight up or down; the angle is then taken as 0.
        if (length == 0.0 && dot == 0.0) return 0.0;
        const double a = std::atan2(length, dot);
        return cx * rx + cy * ry + cz * rz < 0.0 ? -a : a;
    };
    for (auto _ : state) {
        const VOKMathDirectionf& d2 = in.d2[n];
        const VOKMathDirectionf& d3 = in.d3[n];
        // d2 is (-sh * cp, ch * cp, sp), so with z dropped it is the heading direction (-sh, ch)
        // times cp. Its angle from the y axis about z is h as long as cp > 0.
        const float h = float(angle(0, 1, 0, d2.x, d2.y, 0, 0, 0, 1));
        const float sh = float(std::sin(double(h))), ch = float(std::cos(double(h)));
        // Pitch lifts d2 out of the horizontal heading direction (-sh, ch, 0) about the sideways
        // axis (ch, sh, 0). Both vectors need h, which is why the heading comes first.
        const float p = float(angle(-sh, ch, 0, d2.x, d2.y, d2.z, ch, sh, 0));
        const float sp = float(std::sin(double(p))), cp = float(std::cos(double(p)));
        // The first vector is d3 as it would be with no roll, and the axis is d2 rebuilt from h
        // and p; what separates that vector from the real d3 is the roll.
        const float r =
            float(angle(sh * sp, -ch * sp, cp, d3.x, d3.y, d3.z, -sh * cp, ch * cp, sp));
        benchmark::DoNotOptimize(h);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(r);
        n = NextInput(n);
    }
}

void ExtractHPR_Glm(benchmark::State& state) {
    std::vector<glm::mat4> matrices(kInputCount, glm::mat4(1.0f));
    for (std::size_t n = 0; n < kInputCount; ++n) {
        const VOKMathDirectionf d[3] = {Frames().d1[n], Frames().d2[n], Frames().d3[n]};
        // glm indexes by column, so direction c becomes column c. Filling rows would give the
        // transpose, that is the inverse rotation, and other angles.
        for (int c = 0; c < 3; ++c) matrices[n][c] = glm::vec4(d[c].x, d[c].y, d[c].z, 0.0f);
    }
    std::size_t n = 0;
    for (auto _ : state) {
        float h, p, r;
        glm::extractEulerAngleZXY(matrices[n], h, p, r);
        benchmark::DoNotOptimize(h);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(r);
        n = NextInput(n);
    }
}

void ExtractHPR_Eigen(benchmark::State& state) {
    std::vector<Eigen::Matrix3f> matrices(kInputCount);
    for (std::size_t n = 0; n < kInputCount; ++n) {
        const VOKMathDirectionf d[3] = {Frames().d1[n], Frames().d2[n], Frames().d3[n]};
        for (int c = 0; c < 3; ++c) matrices[n].col(c) = Eigen::Vector3f(d[c].x, d[c].y, d[c].z);
    }
    std::size_t n = 0;
    for (auto _ : state) {
        float h, p, r;
        // The axis numbers 2, 0, 1 mean z, x, y, matching Rz . Rx . Ry. The conversion to the
        // library's angles sits inside the loop, so it counts towards Eigen's time.
        EigenAnglesToHeadingPitchRoll(matrices[n].eulerAngles(2, 0, 1), h, p, r);
        benchmark::DoNotOptimize(h);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(r);
        n = NextInput(n);
    }
}

// Regular affine matrices: a rotation scaled by 0.5 to 2 with a translation.
struct AffineInputs {
    std::vector<VOK4x4Matrix> ours;
    std::vector<Eigen::Affine3f> eigen;
    AffineInputs() : ours(kInputCount), eigen(kInputCount) {
        const std::vector<float> a = UniformFloats(4 * kInputCount, -1, 1, 4);
        const std::vector<float> s = UniformFloats(kInputCount, 0.5, 2, 5);
        const std::vector<float> t = UniformFloats(3 * kInputCount, -10, 10, 6);
        for (std::size_t n = 0; n < kInputCount; ++n) {
            const Eigen::Quaternionf q =
                Eigen::Quaternionf(a[4 * n], a[4 * n + 1], a[4 * n + 2], a[4 * n + 3]).normalized();
            Eigen::Affine3f m = Eigen::Affine3f::Identity();
            // One scale for the three axes leaves the columns perpendicular and the determinant at
            // s cubed, between 0.125 and 8, so the inverse exists.
            m.linear() = q.toRotationMatrix() * s[n];
            m.translation() = Eigen::Vector3f(t[3 * n], t[3 * n + 1], t[3 * n + 2]);
            eigen[n] = m;
            const auto& L = m.linear();
            const auto& T = m.translation();
            ours[n] = VOK4x4Matrix({L(0, 0), L(1, 0), L(2, 0)}, {L(0, 1), L(1, 1), L(2, 1)},
                                   {L(0, 2), L(1, 2), L(2, 2)}, {T(0), T(1), T(2)});
        }
    }
};
const AffineInputs& Affines() {
    static const AffineInputs inputs;
    return inputs;
}

void Product_VOK(benchmark::State& state) {
    const std::vector<VOK4x4Matrix>& m = Affines().ours;
    std::size_t n = 0;
    RunCountingAllocations(state, [&] {
        VOK4x4Matrix product = m[n] * m[NextInput(n)];
        benchmark::DoNotOptimize(product);
        n = NextInput(n);
    });
}

void Product_Eigen(benchmark::State& state) {
    const std::vector<Eigen::Affine3f>& m = Affines().eigen;
    std::size_t n = 0;
    for (auto _ : state) {
        // The same transformation: m[n] first, then m[n + 1].
        Eigen::Affine3f product = m[NextInput(n)] * m[n];
        benchmark::DoNotOptimize(product);
        n = NextInput(n);
    }
}

void Inverse_VOK(benchmark::State& state) {
    const std::vector<VOK4x4Matrix>& m = Affines().ours;
    std::size_t n = 0;
    RunCountingAllocations(state, [&] {
        VOK4x4Matrix inverse;
        m[n].GetInvertedMatrix(inverse);
        benchmark::DoNotOptimize(inverse);
        n = NextInput(n);
    });
}

void Inverse_Eigen(benchmark::State& state) {
    const std::vector<Eigen::Affine3f>& m = Affines().eigen;
    std::size_t n = 0;
    for (auto _ : state) {
        // The Affine hint inverts the 3x3 part in full. A mere transpose, enough for a pure
        // rotation, would be wrong here: with scale 2 it gives 2 * R^T where the inverse is R^T /
        // 2.
        Eigen::Affine3f inverse = m[n].inverse(Eigen::Affine);
        benchmark::DoNotOptimize(inverse);
        n = NextInput(n);
    }
}

// Runs during static initialization, before main, so the benchmarks are known when the run starts.
// The names in AddRatio must repeat the registered ones letter for letter: a pair with an unknown
// name is left out of the table without a message.
const bool registered = [] {
    Register("FillHPR/VOKImmersiveSnapManager", FillHPR_VOK);
    Register("FillHPR/closed form", FillHPR_ClosedForm);
    Register("FillHPR/glm eulerAngleZXY", FillHPR_Glm);
    RatioReporter::AddRatio("FillHPR", "FillHPR/VOKImmersiveSnapManager", "FillHPR/closed form",
                            2.0);
    RatioReporter::AddRatio("FillHPR", "FillHPR/VOKImmersiveSnapManager",
                            "FillHPR/glm eulerAngleZXY", 0);

    Register("ExtractHPR/VOKImmersiveSnapManager", ExtractHPR_VOK);
    Register("ExtractHPR/same steps, plain code", ExtractHPR_SameSteps);
    Register("ExtractHPR/glm extractEulerAngleZXY", ExtractHPR_Glm);
    Register("ExtractHPR/Eigen eulerAngles(2, 0, 1)", ExtractHPR_Eigen);
    RatioReporter::AddRatio("ExtractHPR", "ExtractHPR/VOKImmersiveSnapManager",
                            "ExtractHPR/glm extractEulerAngleZXY", 1.5);
    RatioReporter::AddRatio("ExtractHPR", "ExtractHPR/VOKImmersiveSnapManager",
                            "ExtractHPR/Eigen eulerAngles(2, 0, 1)", 0);
    RatioReporter::AddRatio("ExtractHPR", "ExtractHPR/VOKImmersiveSnapManager",
                            "ExtractHPR/same steps, plain code", 0);
    // Here the plain steps stand in the place of ours, to show how much of the gap to glm belongs
    // to the algorithm itself rather than to the library.
    RatioReporter::AddRatio("ExtractHPR", "ExtractHPR/same steps, plain code",
                            "ExtractHPR/glm extractEulerAngleZXY", 0);

    Register("Matrix product/VOK4x4Matrix", Product_VOK);
    Register("Matrix product/Eigen Affine3f", Product_Eigen);
    RatioReporter::AddRatio("Affine product", "Matrix product/VOK4x4Matrix",
                            "Matrix product/Eigen Affine3f", 0);
    Register("Matrix inverse/VOK4x4Matrix GetInvertedMatrix", Inverse_VOK);
    Register("Matrix inverse/Eigen inverse(Eigen::Affine)", Inverse_Eigen);
    RatioReporter::AddRatio("Affine inverse", "Matrix inverse/VOK4x4Matrix GetInvertedMatrix",
                            "Matrix inverse/Eigen inverse(Eigen::Affine)", 0);
    return true;
}();
}  // namespace
