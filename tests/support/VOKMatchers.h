#pragma once
// Matchers for vectors, directions, points and frames that explain a failure: which component or
// axis is off, by how much, and how many float ulps that is. They take any type with members x,
// y, z (the float and double vector, direction and point types).
//
//   EXPECT_THAT(viewpoint.GetViewDirection(), IsNearVector(VOKMathVectorf(0, 1, 0), kFloatChain));
//   EXPECT_THAT(snap._userPositionInModel, IsSameVector(VOKMathVectorf(0.3f, 1.6f, 2)));
//   EXPECT_THAT(direction, IsUnit(kFloatUlpAtOne));
//   EXPECT_THAT(FrameOf(viewpoint), IsOrthonormalFrame(kFloatUlpAtOne));

#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "VOK3DViewpoint.h"
#include "VOKMathDirectionf.h"
#include "VOKMathPoint.h"
#include "VOKMathPointf.h"
#include "VOKMathVector.h"
#include "VOKMathVectorf.h"
#include "VOKTolerances.h"

namespace voktest {

// Three components widened to double, whatever type held them.
struct Triple {
    double x, y, z;
    template <typename V>
    static Triple Of(const V& v) {
        return {double(v.x), double(v.y), double(v.z)};
    }
    double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
};

inline double Dot(const Triple& a, const Triple& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Triple Cross(const Triple& a, const Triple& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A number with nine significant digits, enough to tell any two floats apart.
inline std::string Show(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}
inline std::string Show(const Triple& t) {
    return "(" + Show(t.x) + ", " + Show(t.y) + ", " + Show(t.z) + ")";
}
// "3.6e-06 (30 float ulps at 0.5)": a difference, and how many roundings near magnitude it is.
inline std::string ShowOff(double difference, double magnitude) {
    const double ulps = difference / FloatUlpAt(magnitude);
    char text[80];
    std::snprintf(text, sizeof text, "%.2g (%.3g float %s at %s)", difference, ulps,
                  ulps == 1.0 ? "ulp" : "ulps", Show(magnitude).c_str());
    return text;
}

// Three axes, the images of x, y and z: a rotation's columns, or right, up and back of a view.
struct Frame {
    VOKMathVectorf x, y, z;
};
inline Frame FrameOf(const VOKMathVectorf& x, const VOKMathVectorf& y, const VOKMathVectorf& z) {
    return {x, y, z};
}
// right, up and the opposite of the view: the axes of a viewpoint's view frame.
inline Frame FrameOf(VOK3DViewpoint& viewpoint) {
    return {viewpoint.GetViewRightDirection(), viewpoint.GetViewUpDirection(),
            -VOKMathVectorf(viewpoint.GetViewDirection())};
}

// Passes when every component differs from expected's by at most tolerance (NaN never passes);
// tells the component furthest off.
class NearVectorMatcher {
public:
    NearVectorMatcher(Triple expected, double tolerance)
        : expected_(expected), tolerance_(tolerance) {}

    template <typename V>
    bool MatchAndExplain(const V& value, ::testing::MatchResultListener* listener) const {
        const Triple actual = Triple::Of(value);
        int worst = 0;
        double off = 0.0;
        for (int axis = 0; axis < 3 && !std::isnan(off); ++axis) {
            const double d = std::fabs(actual[axis] - expected_[axis]);
            if (!(d <= off)) worst = axis, off = d;  // a NaN difference is the worst
        }
        const bool within = off <= tolerance_;
        *listener << "which is off by " << ShowOff(off, expected_[worst]) << " in "
                  << "xyz"[worst] << " (" << Show(actual[worst]) << " against "
                  << Show(expected_[worst]) << (within ? "), within " : "), more than ")
                  << Show(tolerance_);
        return within;
    }
    void DescribeTo(std::ostream* os) const {
        *os << "is within " << Show(tolerance_) << " of " << Show(expected_)
            << " in every component";
    }
    void DescribeNegationTo(std::ostream* os) const {
        *os << "is further than " << Show(tolerance_) << " from " << Show(expected_)
            << " in some component";
    }

private:
    Triple expected_;
    double tolerance_;
};

template <typename V>
::testing::PolymorphicMatcher<NearVectorMatcher> IsNearVector(const V& expected, double tolerance) {
    return ::testing::MakePolymorphicMatcher(NearVectorMatcher(Triple::Of(expected), tolerance));
}

// Passes when every component equals expected's (== on the values; -0 equals 0); tells the first
// component that differs.
class SameVectorMatcher {
public:
    explicit SameVectorMatcher(Triple expected) : expected_(expected) {}

    template <typename V>
    bool MatchAndExplain(const V& value, ::testing::MatchResultListener* listener) const {
        const Triple actual = Triple::Of(value);
        for (int axis = 0; axis < 3; ++axis) {
            if (actual[axis] == expected_[axis]) continue;
            *listener << "which differs in "
                      << "xyz"[axis] << ": " << Show(actual[axis]) << " against "
                      << Show(expected_[axis]) << ", off by "
                      << ShowOff(std::fabs(actual[axis] - expected_[axis]), expected_[axis]);
            return false;
        }
        return true;
    }
    void DescribeTo(std::ostream* os) const { *os << "is exactly " << Show(expected_); }
    void DescribeNegationTo(std::ostream* os) const { *os << "is not exactly " << Show(expected_); }

private:
    Triple expected_;
};

template <typename V>
::testing::PolymorphicMatcher<SameVectorMatcher> IsSameVector(const V& expected) {
    return ::testing::MakePolymorphicMatcher(SameVectorMatcher(Triple::Of(expected)));
}

// Passes when the length, computed in double, is within tolerance of 1.
class UnitMatcher {
public:
    explicit UnitMatcher(double tolerance) : tolerance_(tolerance) {}

    template <typename V>
    bool MatchAndExplain(const V& value, ::testing::MatchResultListener* listener) const {
        const Triple v = Triple::Of(value);
        const double length = std::sqrt(Dot(v, v));
        const double off = std::fabs(length - 1.0);
        *listener << "whose length is " << Show(length) << ", off from 1 by " << ShowOff(off, 1.0);
        return off <= tolerance_;
    }
    void DescribeTo(std::ostream* os) const {
        *os << "has a length within " << Show(tolerance_) << " of 1";
    }
    void DescribeNegationTo(std::ostream* os) const {
        *os << "has a length further than " << Show(tolerance_) << " from 1";
    }

private:
    double tolerance_;
};

inline ::testing::PolymorphicMatcher<UnitMatcher> IsUnit(double tolerance) {
    return ::testing::MakePolymorphicMatcher(UnitMatcher(tolerance));
}

// Passes when the frame's three axes are unit and pairwise perpendicular, each within tolerance,
// and right-handed (det(x, y, z) > 0); tells every fault it finds.
class OrthonormalFrameMatcher {
public:
    explicit OrthonormalFrameMatcher(double tolerance) : tolerance_(tolerance) {}

    bool MatchAndExplain(const Frame& frame, ::testing::MatchResultListener* listener) const {
        const Triple axes[3] = {Triple::Of(frame.x), Triple::Of(frame.y), Triple::Of(frame.z)};
        std::string faults;
        for (int a = 0; a < 3; ++a) {
            const double off = std::fabs(std::sqrt(Dot(axes[a], axes[a])) - 1.0);
            if (!(off <= tolerance_))
                Add(faults,
                    std::string(1, "xyz"[a]) + " is off unit length by " + ShowOff(off, 1.0));
        }
        for (int a = 0; a < 3; ++a) {
            const int b = (a + 1) % 3;
            const double dot = Dot(axes[a], axes[b]);
            if (!(std::fabs(dot) <= tolerance_))
                Add(faults, std::string{"xyz"[a], '.', "xyz"[b]} + " is " + Show(dot) +
                                ", not perpendicular");
        }
        const double handedness = Dot(Cross(axes[0], axes[1]), axes[2]);
        if (!(handedness > 0))
            Add(faults, "det(x, y, z) is " + Show(handedness) + ", not right-handed");
        *listener << (faults.empty() ? "which is orthonormal and right-handed" : "where " + faults);
        return faults.empty();
    }
    void DescribeTo(std::ostream* os) const {
        *os << "is a right-handed frame, unit and perpendicular within " << Show(tolerance_);
    }
    void DescribeNegationTo(std::ostream* os) const {
        *os << "is not a right-handed frame unit and perpendicular within " << Show(tolerance_);
    }

private:
    static void Add(std::string& faults, const std::string& fault) {
        faults += (faults.empty() ? "" : "; ") + fault;
    }
    double tolerance_;
};

inline ::testing::PolymorphicMatcher<OrthonormalFrameMatcher> IsOrthonormalFrame(double tolerance) {
    return ::testing::MakePolymorphicMatcher(OrthonormalFrameMatcher(tolerance));
}

}  // namespace voktest

// How gtest prints the host's value types and a frame in a failure.
inline void PrintTo(const VOKMathVectorf& v, std::ostream* os) {
    *os << voktest::Show(voktest::Triple::Of(v));
}
inline void PrintTo(const VOKMathDirectionf& v, std::ostream* os) {
    *os << "direction " << voktest::Show(voktest::Triple::Of(v));
}
inline void PrintTo(const VOKMathPointf& v, std::ostream* os) {
    *os << "point " << voktest::Show(voktest::Triple::Of(v));
}
inline void PrintTo(const VOKMathVector& v, std::ostream* os) {
    *os << voktest::Show(voktest::Triple::Of(v));
}
inline void PrintTo(const VOKMathPoint& v, std::ostream* os) {
    *os << "point " << voktest::Show(voktest::Triple::Of(v));
}
namespace voktest {
inline void PrintTo(const Frame& f, std::ostream* os) {
    *os << "frame x " << Show(Triple::Of(f.x)) << ", y " << Show(Triple::Of(f.y)) << ", z "
        << Show(Triple::Of(f.z));
}
}  // namespace voktest
