// An exception while the manager is built must reach the caller and leave no manager behind.
// The occupancy table's allocation is made to throw by replacing the global array allocation
// of this test program, which the library's shared object uses on Linux; a Windows DLL keeps
// its own, so the test is skipped there.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "VOKManagerFixture.h"

namespace {
std::atomic<bool> throwOnNextArray{false};
}

void* operator new[](std::size_t size) {
    if (throwOnNextArray.exchange(false)) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

using ManagerConstructionTest = voktest::ManagerFixture;

TEST_F(ManagerConstructionTest, ExceptionReachesTheCallerAndLeavesNoManager) {
#if defined(_WIN32)
    GTEST_SKIP() << "a DLL's allocations cannot be replaced from the program";
#else
    const long before = VOKBaseUnknown::GetLiveObjectCount();
    throwOnNextArray = true;
    EXPECT_THROW(VOKImmersiveSnapManager::GetInstance(), std::bad_alloc);
    EXPECT_FALSE(throwOnNextArray) << "the table was not allocated with new[]";
    EXPECT_EQ(VOKBaseUnknown::GetLiveObjectCount(), before);  // the base part was destroyed
    // No manager was kept: the next call builds one.
    VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    manager_ = manager;
    EXPECT_EQ(manager->IsSnapAtIndex(1), E_FAIL);
#endif
}
