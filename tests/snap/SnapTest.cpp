/*
 * Checks the snap as a value and as a counted object: its defaults, copying, assignment and
 * destruction through the base class. Components flattens a snap into 25 floats, and both the
 * default check and BitwiseEqual work on that array.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "VOKImmersiveSnap.h"
#include "VOKTestSupport.h"

namespace {
// All 25 float components, in field order.
void Components(const VOKImmersiveSnap& s, float out[25]) {
    // Eight vectors of three components fill places 0 to 23, and the scale takes place 24.
    const VOKMathVectorf v[8] = {s._userPositionInModel,         s._userOrientationInModel[0],
                                 s._userOrientationInModel[1],   s._userOrientationInModel[2],
                                 s._screenPositionInModel,       s._screenInModelOrientation[0],
                                 s._screenInModelOrientation[1], s._screenInModelOrientation[2]};
    for (int n = 0; n < 8; ++n)
        out[3 * n] = v[n].x, out[3 * n + 1] = v[n].y, out[3 * n + 2] = v[n].z;
    out[24] = s._scaleFromVirtualToReal;
}
// Compares bytes because == takes -0 and 0 as equal. Working on the float arrays keeps the
// object's other contents, such as its reference count, out of the comparison.
bool BitwiseEqual(const VOKImmersiveSnap& a, const VOKImmersiveSnap& b) {
    float ca[25], cb[25];
    Components(a, ca);
    Components(b, cb);
    return std::memcmp(ca, cb, sizeof ca) == 0;
}
// c runs through 1.5, 2.5 and 3.5 for the user's axes and 4.5, 5.5 and 6.5 for the screen's, so a
// copy that swaps or skips an axis is noticed.
VOKImmersiveSnap Distinct() {
    VOKImmersiveSnap s;
    float c = 1.5f;
    for (VOKMathDirectionf& d : s._userOrientationInModel) d = {c, -c, 0.25f * c}, c += 1;
    for (VOKMathDirectionf& d : s._screenInModelOrientation) d = {c, -c, 0.25f * c}, c += 1;
    s._userPositionInModel = {-0.0f, 1e-40f, 3e38f};  // a negative zero and a subnormal too
    s._screenPositionInModel = {7, 8, 9};
    s._scaleFromVirtualToReal = 0.125f;
    return s;
}
}  // namespace

TEST(SnapTest, DefaultHoldsUnitXEverywhereAndScaleZero) {
    const VOKImmersiveSnap s;
    float c[25];
    Components(s, c);
    // Covers the two positions as well: they too start at (1, 0, 0), not at the origin.
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(c[3 * n], 1.0f) << n;
        EXPECT_EQ(c[3 * n + 1], 0.0f) << n;
        EXPECT_EQ(c[3 * n + 2], 0.0f) << n;
    }
    EXPECT_EQ(s._scaleFromVirtualToReal, 0.0f);
}

TEST(SnapTest, CopyAndAssignmentTakeEveryComponent) {
    const long before = VOKBaseUnknown::GetLiveObjectCount();
    {
        const VOKImmersiveSnap source = Distinct();
        const VOKImmersiveSnap copy(source);
        EXPECT_TRUE(BitwiseEqual(copy, source));
        VOKImmersiveSnap assigned;
        assigned = source;
        EXPECT_TRUE(BitwiseEqual(assigned, source));
        // Assigning through an alias of the same object must leave its values as they are.
        VOKImmersiveSnap& self = assigned;
        assigned = self;
        EXPECT_TRUE(BitwiseEqual(assigned, source));
    }
    // Checked outside the block, once the three snaps in it are destroyed.
    EXPECT_EQ(VOKBaseUnknown::GetLiveObjectCount(), before);
}

TEST(SnapTest, ReleaseThroughTheBaseRunsTheSnapDestructor) {
    const long before = VOKBaseUnknown::GetLiveObjectCount();
    VOKBaseUnknown* base = new VOKImmersiveSnap();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(VOKBaseUnknown::GetLiveObjectCount(), before + 1);
    EXPECT_EQ(base->Release(), 0u);
    EXPECT_EQ(VOKBaseUnknown::GetLiveObjectCount(), before);
}
