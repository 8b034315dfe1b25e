/*
 * Follows the one snap manager through its life: built on the first GetInstance, handed out again
 * while it exists, and built anew after it is destroyed or after a failed allocation. The other
 * tests check argument handling and the marker function.
 */
#include <gtest/gtest.h>

#include "VOKImmersiveCameraBaseMarker.h"
#include "VOKManagerFixture.h"

using LifecycleTest = voktest::ManagerFixture;

TEST_F(LifecycleTest, OneManagerUntilDestroyed) {
    VOKImmersiveSnapManager* first = VOKImmersiveSnapManager::GetInstance();
    ASSERT_NE(first, nullptr);
    manager_ = first;
    EXPECT_EQ(VOKImmersiveSnapManager::GetInstance(), first);
    EXPECT_EQ(&first->GetTrackingServices(), &first->GetTrackingServices());
    EXPECT_EQ(first->GetTrackingServices().GetOdtMode(), 0);
    DestroyManager();
    // A new one is built; it may reuse the memory, so check it is usable and fresh instead.
    VOKImmersiveSnapManager& second = Manager();
    EXPECT_EQ(second.GetTrackingServices().GetOdtMode(), 0);
}

TEST_F(LifecycleTest, FailedAllocationLeavesNoManagerAndTheNextCallRetries) {
    // Just one allocation fails, so the manager built through the fixture afterwards succeeds.
    VOKBaseUnknown::FailNextAllocations(1);
    EXPECT_EQ(VOKImmersiveSnapManager::GetInstance(), nullptr);
    EXPECT_NE(&Manager(), nullptr);
}

TEST_F(LifecycleTest, OccupancyQueriesCheckTheIndex) {
    EXPECT_EQ(VOKImmersiveSnapManager::GetMaxSnapInSettings(), 10);
    // Indices count from 1 to GetMaxSnapInSettings(), so 0 and 11 lie just outside; a valid index
    // without a snap gives E_FAIL instead.
    for (int bad : {0, -1, 11}) EXPECT_EQ(Manager().IsSnapAtIndex(bad), E_INVALIDARG) << bad;
    for (int index = 1; index <= 10; ++index) EXPECT_EQ(Manager().IsSnapAtIndex(index), E_FAIL);
}

TEST_F(LifecycleTest, DumpViewPointAndMarker) {
    VOK3DViewer viewer;
    EXPECT_EQ(VOKImmersiveSnapManager::DumpViewPoint(nullptr), E_INVALIDARG);
    EXPECT_EQ(VOKImmersiveSnapManager::DumpViewPoint(&viewer), S_OK);
    EXPECT_EQ(TALVERIN_ZEPH2_INTERNAL_VOKImmersiveCameraBase(), 1);
}
