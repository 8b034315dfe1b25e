// The test matchers say what is off and by how much.
#include <gmock/gmock.h>

#include <cmath>
#include <string>

#include "VOKMatchers.h"

namespace {
using ::testing::HasSubstr;
using voktest::FrameOf;

// Runs a matcher on a value it must reject and returns the explanation. A match is itself recorded
// as a test failure.
template <typename Matcher, typename Value>
std::string Explain(const Matcher& matcher, const Value& value) {
    ::testing::StringMatchResultListener listener;
    EXPECT_FALSE(::testing::ExplainMatchResult(matcher, value, &listener));
    return listener.str();
}

TEST(Matchers, NearVectorNamesTheComponentFurthestOff) {
    const VOKMathVectorf expected(1, 0.5f, 0);
    EXPECT_THAT(VOKMathVectorf(1, 0.5f, 1e-7f), voktest::IsNearVector(expected, 1e-6));
    // y is off by about 0.0001 and z by 0.000002. Both exceed the tolerance, and the message must
    // name y, the larger.
    const std::string why =
        Explain(voktest::IsNearVector(expected, 1e-6), VOKMathVectorf(1, 0.5001f, 2e-6f));
    EXPECT_THAT(why, HasSubstr("off by 0.0001"));
    EXPECT_THAT(why, HasSubstr("in y"));
    EXPECT_THAT(why, HasSubstr("float ulps at 0.5"));
    // NaN compares false with everything, so a plain "greater than tolerance" test would let it
    // pass; it must be reported even with a tolerance of 1.
    EXPECT_THAT(Explain(voktest::IsNearVector(expected, 1.0), VOKMathVectorf(NAN, 0.5f, 0)),
                HasSubstr("in x"));
}

TEST(Matchers, SameVectorNamesTheFirstComponentThatDiffers) {
    // Sameness goes by value here, so -0 matches 0.
    EXPECT_THAT(VOKMathDirectionf(-0.0f, 1, 2), voktest::IsSameVector(VOKMathVectorf(0, 1, 2)));
    // nextafter gives the next float above 2, the smallest possible difference.
    const std::string why = Explain(voktest::IsSameVector(VOKMathVectorf(0, 1, 2)),
                                    VOKMathPointf(0, 1, std::nextafter(2.0f, 3.0f)));
    EXPECT_THAT(why, HasSubstr("differs in z"));
    EXPECT_THAT(why, HasSubstr("(1 float ulp at 2)"));
}

TEST(Matchers, UnitAndFrameSayWhichAxisIsOff) {
    EXPECT_THAT(VOKMathVectorf(0.6f, 0.8f, 0), voktest::IsUnit(voktest::kFloatUlpAtOne));
    EXPECT_THAT(Explain(voktest::IsUnit(1e-6), VOKMathVectorf(0, 1.001f, 0)),
                HasSubstr("off from 1 by 0.001"));

    const VOKMathVectorf x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    EXPECT_THAT(FrameOf(x, y, z), voktest::IsOrthonormalFrame(0));
    // -z is still a unit vector perpendicular to x and y, so handedness alone is wrong.
    EXPECT_THAT(Explain(voktest::IsOrthonormalFrame(1e-6), FrameOf(x, y, -z)),
                HasSubstr("not right-handed"));
    // The tilted y has length sqrt(1.01), about 1.005, and a dot product of 0.1 with x; one
    // message must report both.
    const std::string why =
        Explain(voktest::IsOrthonormalFrame(1e-6), FrameOf(x, VOKMathVectorf(0.1f, 1, 0), z));
    EXPECT_THAT(why, HasSubstr("y is off unit length"));
    EXPECT_THAT(why, HasSubstr("x.y is 0.1"));
}
}  // namespace
