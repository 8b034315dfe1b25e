#include <gtest/gtest.h>

#include <memory>

#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveViewpointRestoreFilter.h"

namespace {
struct Case {
    VOKImmersiveRestoreFilter* (*make)();
    VOKImmersiveRestoreFilter* (*copy)(VOKImmersiveRestoreFilter*);
    int type;
};
template <typename F>
Case CaseOf(int type) {
    return {[]() -> VOKImmersiveRestoreFilter* { return new F(); },
            [](VOKImmersiveRestoreFilter* f) -> VOKImmersiveRestoreFilter* {
                F assigned;
                assigned = *static_cast<F*>(f);
                return new F(assigned);
            },
            type};
}
class RestoreFilterTest : public ::testing::TestWithParam<Case> {};
}  // namespace

TEST_P(RestoreFilterTest, TypeHoldsThroughTheBaseAndOnCopies) {
    const long before = VOKBaseUnknown::GetLiveObjectCount();
    VOKImmersiveRestoreFilter* filter = GetParam().make();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetType(), GetParam().type);
    VOKImmersiveRestoreFilter* copy = GetParam().copy(filter);
    EXPECT_EQ(copy->GetType(), GetParam().type);
    VOKBaseUnknown* asBase = copy;
    EXPECT_EQ(asBase->Release(), 0u);  // the filter's destructor runs through the base
    delete filter;
    EXPECT_EQ(VOKBaseUnknown::GetLiveObjectCount(), before);
}

INSTANTIATE_TEST_SUITE_P(AllFilters, RestoreFilterTest,
                         ::testing::Values(CaseOf<VOKImmersiveScreenInModelRestoreFilter>(0),
                                           CaseOf<VOKImmersiveViewpointRestoreFilter>(1),
                                           CaseOf<VOKImmersivePointOfInterestRestoreFilter>(2)));

static_assert(ScreenInModelFilter == 0 && ViewpointFilter == 1 && PointOfInterestFilter == 2,
              "stored filter numbers never change");
