// Accuracy sweep of the heading-pitch-roll conversion: random orientations through FillHPR then
// ExtractHPR, and the same round trip through glm and Eigen. Prints, per method and sample set,
// the largest and the 99.9th-percentile angle error in radians, the share of angles within one
// float ulp of the input, the largest error of the directions rebuilt from the extracted
// angles, and the number of NaN results.
//
// vok-accuracy-sweep [--samples N] [--seed S] [--check]
//   --samples N  orientations per sample set (default 1000000)
//   --check      exit 1 unless the library's round trip stays within its error bounds and no
//                method yields a NaN (with --samples 10000, a quick CTest test)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "VOKImmersiveSnapManager.h"
#include "VOKSettingRepository.h"

#ifdef VOK_SWEEP_WITH_PEERS
#include <Eigen/Geometry>
#include <glm/glm.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "EigenHeadingPitchRoll.h"
#endif

namespace {
using Real = long double;
constexpr Real kPi = 3.141592653589793238462643383279502884L;

// Bounds the library's round trip must keep (--check): one float ulp at pi for the angles, and
// a few float ulps at 1 for the rebuilt unit directions.
constexpr double kMaxAngleError = 2.4e-7;
constexpr double kMaxDirectionError = 4.8e-7;

struct Angles {
    float h, p, r;
};
// The images of the x, y and z axes.
struct Frame {
    float d[3][3];
};

// The exact rotation Rz(h) . Rx(p) . Ry(r) of three float angles, in long double.
void ExactFrame(const Angles& a, Real out[3][3]) {
    const Real ch = std::cos(Real(a.h)), sh = std::sin(Real(a.h));
    const Real cp = std::cos(Real(a.p)), sp = std::sin(Real(a.p));
    const Real cr = std::cos(Real(a.r)), sr = std::sin(Real(a.r));
    const Real d1[3] = {ch * cr - sh * sp * sr, sh * cr + ch * sp * sr, -cp * sr};
    const Real d2[3] = {-sh * cp, ch * cp, sp};
    const Real d3[3] = {ch * sr + sh * sp * cr, sh * sr - ch * sp * cr, cp * cr};
    for (int n = 0; n < 3; ++n) out[0][n] = d1[n], out[1][n] = d2[n], out[2][n] = d3[n];
}

// Exact extraction (atan2 throughout) of a float frame, in long double.
void ExactAngles(const Frame& f, Real& h, Real& p, Real& r) {
    Real d2[3], d3[3];
    for (int n = 0; n < 3; ++n) d2[n] = f.d[1][n], d3[n] = f.d[2][n];
    h = std::atan2(-d2[0], d2[1]);
    p = std::atan2(d2[2], std::hypot(d2[0], d2[1]));
    const Real ch = std::cos(h), sh = std::sin(h);
    // Roll: d3 against the z axis pitched and headed, about d2's direction.
    const Real cp = std::cos(p), sp = std::sin(p);
    const Real rz2[3] = {sh * sp, -ch * sp, cp};
    const Real rx[3] = {ch, sh, 0};
    // d3 = cos r . rz2 + sin r . rx
    const Real c = rz2[0] * d3[0] + rz2[1] * d3[1] + rz2[2] * d3[2];
    const Real s = rx[0] * d3[0] + rx[1] * d3[1] + rx[2] * d3[2];
    r = std::atan2(s, c);
}

// The difference a - b of two angles, wrapped into [-pi, pi].
Real AngleDifference(Real a, Real b) {
    Real d = std::remainder(a - b, 2 * kPi);
    return std::fabs(d);
}

float Ulp(float x) {
    const float a = std::fabs(x);
    return std::nextafter(a, INFINITY) - a;
}

struct Method {
    std::string name;
    std::function<void(const Angles&, Frame&)> build;
    std::function<void(const Frame&, Angles&)> extract;
};

struct Result {
    std::string method;
    std::string set;
    double maxError[3] = {0, 0, 0};
    double maxAll = 0;
    double p999 = 0;
    double withinUlp = 0;
    double maxDirection = 0;
    long nan = 0;
};

bool IsNaN(const Frame& f) {
    for (const auto& d : f.d)
        for (float c : d)
            if (std::isnan(c)) return true;
    return false;
}

// The round trip of each sample: source.build gives the frame that method.extract reads (the
// method's own build, or the exact frame rounded to float to see the extraction alone);
// method.build rebuilds the directions from the extracted angles.
Result Sweep(const Method& method, const Method& source, const std::string& set,
             const std::vector<Angles>& samples) {
    Result result;
    result.method = method.name;
    result.set = set;
    std::vector<double> errors;
    errors.reserve(samples.size() * 3);
    long within = 0;
    for (const Angles& in : samples) {
        Frame frame;
        source.build(in, frame);
        Angles out{0, 0, 0};
        method.extract(frame, out);
        Frame rebuilt;
        method.build(out, rebuilt);
        const float inAngles[3] = {in.h, in.p, in.r};
        const float outAngles[3] = {out.h, out.p, out.r};
        bool nan = IsNaN(frame) || IsNaN(rebuilt);
        for (int n = 0; n < 3; ++n) {
            if (std::isnan(outAngles[n])) {
                nan = true;
                continue;
            }
            const double e = double(AngleDifference(outAngles[n], inAngles[n]));
            errors.push_back(e);
            result.maxError[n] = std::max(result.maxError[n], e);
            if (e <= Ulp(inAngles[n])) ++within;
        }
        if (nan) {
            ++result.nan;
            continue;
        }
        Real exact[3][3];
        ExactFrame(in, exact);
        for (int d = 0; d < 3; ++d) {
            Real sum = 0;
            for (int c = 0; c < 3; ++c) {
                const Real diff = Real(rebuilt.d[d][c]) - exact[d][c];
                sum += diff * diff;
            }
            result.maxDirection = std::max(result.maxDirection, double(std::sqrt(sum)));
        }
    }
    result.maxAll = std::max({result.maxError[0], result.maxError[1], result.maxError[2]});
    if (!errors.empty()) {
        const std::size_t k =
            std::min(errors.size() - 1, std::size_t(double(errors.size()) * 0.999));
        std::nth_element(errors.begin(), errors.begin() + long(k), errors.end());
        result.p999 = errors[k];
    }
    result.withinUlp = samples.empty() ? 0 : double(within) / double(samples.size() * 3);
    return result;
}

// Uniform float in the open interval (lo, hi), both float values.
float OpenUniform(std::mt19937_64& random, double lo, double hi) {
    std::uniform_real_distribution<double> u(lo, hi);
    for (;;) {
        const float x = float(u(random));
        if (double(x) > lo && double(x) < hi) return x;
    }
}

std::vector<Angles> General(std::mt19937_64& random, long count) {
    std::vector<Angles> samples;
    samples.reserve(std::size_t(count));
    for (long n = 0; n < count; ++n) {
        const float h = OpenUniform(random, -double(kPi), double(kPi));
        const float p = OpenUniform(random, -double(kPi) / 2, double(kPi) / 2);
        const float r = OpenUniform(random, -double(kPi), double(kPi));
        samples.push_back({h, p, r});
    }
    return samples;
}

// Pitch within 1e-3 of a pole, either sign.
std::vector<Angles> NearPoles(std::mt19937_64& random, long count) {
    std::vector<Angles> samples;
    samples.reserve(std::size_t(count));
    std::bernoulli_distribution sign(0.5);
    for (long n = 0; n < count; ++n) {
        const float h = OpenUniform(random, -double(kPi), double(kPi));
        float p = OpenUniform(random, double(kPi) / 2 - 1e-3, double(kPi) / 2);
        if (sign(random)) p = -p;
        const float r = OpenUniform(random, -double(kPi), double(kPi));
        samples.push_back({h, p, r});
    }
    return samples;
}

std::vector<Method> Methods() {
    std::vector<Method> methods;
    // The conversion needs no settings: the manager is built with the repository unavailable,
    // so that no settings file is read.
    VOKSettingRepository::SetUnavailable(1);
    VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
    VOKSettingRepository::SetUnavailable(0);
    methods.push_back({"VOKImmersiveSnapManager",
                       [manager](const Angles& a, Frame& f) {
                           VOKMathDirectionf d1, d2, d3;
                           manager->FillHPR(a.h, a.p, a.r, d1, d2, d3);
                           const VOKMathDirectionf d[3] = {d1, d2, d3};
                           for (int n = 0; n < 3; ++n)
                               f.d[n][0] = d[n].x, f.d[n][1] = d[n].y, f.d[n][2] = d[n].z;
                       },
                       [manager](const Frame& f, Angles& a) {
                           const VOKMathDirectionf d1(f.d[0][0], f.d[0][1], f.d[0][2]);
                           const VOKMathDirectionf d2(f.d[1][0], f.d[1][1], f.d[1][2]);
                           const VOKMathDirectionf d3(f.d[2][0], f.d[2][1], f.d[2][2]);
                           manager->ExtractHPR(d1, d2, d3, a.h, a.p, a.r);
                       }});
    // The bound: the exact rotation rounded to float, extracted exactly and rounded to float.
    methods.push_back({"exact (long double), float directions",
                       [](const Angles& a, Frame& f) {
                           Real e[3][3];
                           ExactFrame(a, e);
                           for (int d = 0; d < 3; ++d)
                               for (int c = 0; c < 3; ++c) f.d[d][c] = float(e[d][c]);
                       },
                       [](const Frame& f, Angles& a) {
                           Real h, p, r;
                           ExactAngles(f, h, p, r);
                           a = {float(h), float(p), float(r)};
                       }});
#ifdef VOK_SWEEP_WITH_PEERS
    methods.push_back({"glm eulerAngleZXY / extractEulerAngleZXY",
                       [](const Angles& a, Frame& f) {
                           const glm::mat4 m = glm::eulerAngleZXY(a.h, a.p, a.r);
                           for (int d = 0; d < 3; ++d)
                               for (int c = 0; c < 3; ++c) f.d[d][c] = m[d][c];
                       },
                       [](const Frame& f, Angles& a) {
                           glm::mat4 m(1.0f);
                           for (int d = 0; d < 3; ++d)
                               for (int c = 0; c < 3; ++c) m[d][c] = f.d[d][c];
                           glm::extractEulerAngleZXY(m, a.h, a.p, a.r);
                       }});
    methods.push_back({"Eigen AngleAxisf products / eulerAngles(2, 0, 1)",
                       [](const Angles& a, Frame& f) {
                           // Matrix products: a product of quaternions loses the relative precision
                           // of the small entries near the poles.
                           const Eigen::Matrix3f m =
                               Eigen::AngleAxisf(a.h, Eigen::Vector3f::UnitZ()).toRotationMatrix() *
                               Eigen::AngleAxisf(a.p, Eigen::Vector3f::UnitX()).toRotationMatrix() *
                               Eigen::AngleAxisf(a.r, Eigen::Vector3f::UnitY()).toRotationMatrix();
                           for (int d = 0; d < 3; ++d)
                               for (int c = 0; c < 3; ++c) f.d[d][c] = m(c, d);
                       },
                       [](const Frame& f, Angles& a) {
                           Eigen::Matrix3f m;
                           for (int d = 0; d < 3; ++d)
                               for (int c = 0; c < 3; ++c) m(c, d) = f.d[d][c];
                           EigenAnglesToHeadingPitchRoll(m.eulerAngles(2, 0, 1), a.h, a.p, a.r);
                       }});
#endif
    return methods;
}

void Print(const std::vector<Result>& results, long samples) {
    std::printf("Accuracy sweep: %ld orientations per set; errors in radians\n\n", samples);
    std::printf(
        "| method | set | max heading | max pitch | max roll | max | 99.9th pct | within 1 ulp "
        "| max rebuilt direction | NaN |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Result& r : results) {
        std::printf("| %s | %s | %.3g | %.3g | %.3g | %.3g | %.3g | %.4f%% | %.3g | %ld |\n",
                    r.method.c_str(), r.set.c_str(), r.maxError[0], r.maxError[1], r.maxError[2],
                    r.maxAll, r.p999, 100.0 * r.withinUlp, r.maxDirection, r.nan);
    }
}
}  // namespace

int main(int argc, char** argv) {
    long samples = 1000000;
    unsigned long long seed = 20240611;
    bool check = false;
    for (int n = 1; n < argc; ++n) {
        if (!std::strcmp(argv[n], "--samples") && n + 1 < argc) {
            samples = std::strtol(argv[++n], nullptr, 10);
        } else if (!std::strcmp(argv[n], "--seed") && n + 1 < argc) {
            seed = std::strtoull(argv[++n], nullptr, 10);
        } else if (!std::strcmp(argv[n], "--check")) {
            check = true;
        } else {
            std::fprintf(stderr, "usage: %s [--samples N] [--seed S] [--check]\n", argv[0]);
            return 2;
        }
    }
    if (samples < 1) {
        std::fprintf(stderr, "--samples needs a positive count\n");
        return 2;
    }

    std::mt19937_64 random(seed);
    const std::vector<Angles> general = General(random, samples);
    const std::vector<Angles> poles = NearPoles(random, samples);
    const std::vector<Method> methods = Methods();
    std::vector<Result> results;
    const Method& exact = methods[1];
    for (const Method& m : methods) {
        results.push_back(Sweep(m, m, "general", general));
        results.push_back(Sweep(m, m, "pitch within 1e-3 of a pole", poles));
    }
    // The extraction alone: every method reads the exact frames rounded to float.
    for (const Method& m : methods) {
        if (&m == &exact) continue;
        results.push_back(Sweep(m, exact, "general, extraction only", general));
        results.push_back(Sweep(m, exact, "pitch within 1e-3 of a pole, extraction only", poles));
    }
    Print(results, samples);

    if (!check) return 0;
    int failures = 0;
    for (const Result& r : results) {
        if (r.nan) {
            std::fprintf(stderr, "FAIL: %s, %s: %ld NaN results\n", r.method.c_str(), r.set.c_str(),
                         r.nan);
            ++failures;
        }
        if (r.method != methods.front().name) continue;
        if (!(r.maxAll <= kMaxAngleError)) {
            std::fprintf(stderr, "FAIL: %s, %s: angle error %.3g above %.3g\n", r.method.c_str(),
                         r.set.c_str(), r.maxAll, kMaxAngleError);
            ++failures;
        }
        if (!(r.maxDirection <= kMaxDirectionError)) {
            std::fprintf(stderr, "FAIL: %s, %s: direction error %.3g above %.3g\n",
                         r.method.c_str(), r.set.c_str(), r.maxDirection, kMaxDirectionError);
            ++failures;
        }
    }
    if (!failures)
        std::printf("\nWithin bounds: angles %.3g rad, directions %.3g, no NaN\n", kMaxAngleError,
                    kMaxDirectionError);
    return failures ? 1 : 0;
}
