#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveRestoreFilterFactory.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveViewpointRestoreFilter.h"

namespace {
// Plain function pointers hide the concrete class, so one test body serves every filter.
struct Case {
    VOKImmersiveRestoreFilter* (*make)();
    VOKImmersiveRestoreFilter* (*copy)(VOKImmersiveRestoreFilter*);
    int type;
};
// The lambdas capture nothing and so convert to function pointers; the class is fixed by F alone.
template <typename F>
Case CaseOf(int type) {
    return {[]() -> VOKImmersiveRestoreFilter* { return new F(); },
            [](VOKImmersiveRestoreFilter* f) -> VOKImmersiveRestoreFilter* {
                // Default construction, assignment and copy construction in one go. The cast needs
                // f to be an F, which holds as the test passes the filter that the same Case made.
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
    // Returns 0 while the original still exists, so the copy has a reference count of its own.
    EXPECT_EQ(asBase->Release(), 0u);  // the filter's destructor runs through the base
    delete filter;
    EXPECT_EQ(VOKBaseUnknown::GetLiveObjectCount(), before);
}

INSTANTIATE_TEST_SUITE_P(AllFilters, RestoreFilterTest,
                         ::testing::Values(CaseOf<VOKImmersiveScreenInModelRestoreFilter>(0),
                                           CaseOf<VOKImmersiveViewpointRestoreFilter>(1),
                                           CaseOf<VOKImmersivePointOfInterestRestoreFilter>(2)));

// The numbers are written to the settings as TypeOfFilter entries; renumbering would make stored
// snaps load with another filter.
static_assert(ScreenInModelFilter == 0 && ViewpointFilter == 1 && PointOfInterestFilter == 2,
              "stored filter numbers never change");

// The one place that knows which filter types exist: 0 to 2, by number and by name.
TEST(RestoreFilterFactoryTest, KnowsTheThreeTypesByNumberAndNameAndNothingElse) {
    using Factory = VOKImmersiveRestoreFilterFactory;
    const long before = VOKBaseUnknown::GetLiveObjectCount();
    const char* const names[] = {"screen-in-model", "viewpoint", "point-of-interest"};
    ASSERT_EQ(Factory::TypeCount(), 3);
    for (int type = 0; type < 3; ++type) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(Factory::IsKnownType(type));
        EXPECT_STREQ(Factory::Name(type), names[type]);
        ASSERT_NE(Factory::Description(type), nullptr);
        EXPECT_GT(std::strlen(Factory::Description(type)), 10u);
        VOKImmersiveRestoreFilterType named = VOKImmersiveRestoreFilterType(-1);
        EXPECT_TRUE(Factory::TypeFromName(names[type], named));
        EXPECT_EQ(named, type);
        VOKImmersiveRestoreFilter* filter = Factory::NewFilter(type);
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->GetType(), type);
        EXPECT_EQ(filter->Release(), 0u);
    }
    for (int type : {-1, 3, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(Factory::IsKnownType(type));
        EXPECT_EQ(Factory::Name(type), nullptr);
        EXPECT_EQ(Factory::Description(type), nullptr);
        EXPECT_EQ(Factory::NewFilter(type), nullptr);
    }
    for (const char* name :
         {"Viewpoint", "viewpoint ", "", "type 1", static_cast<const char*>(nullptr)}) {
        VOKImmersiveRestoreFilterType kept = PointOfInterestFilter;
        EXPECT_FALSE(Factory::TypeFromName(name, kept)) << (name ? name : "null");
        EXPECT_EQ(kept, PointOfInterestFilter);
    }
    EXPECT_EQ(VOKBaseUnknown::GetLiveObjectCount(), before);
}
