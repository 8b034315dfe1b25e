/*
 * Follows VOKBaseUnknown objects through their reference counts, from creation to the Release that
 * destroys them, and covers copying, simulated allocation failure and the default answers of the
 * object interface. Tests that count live objects compare with a figure taken at their start, so
 * objects already alive do not matter.
 */
#include <gtest/gtest.h>

#include "VOKBaseUnknown.h"

TEST(BaseUnknownTest, ReferenceCountingDeletesAtZero) {
    const long before = VOKBaseUnknown::GetLiveObjectCount();
    VOKBaseUnknown* object = new VOKBaseUnknown();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(VOKBaseUnknown::GetLiveObjectCount(), before + 1);
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(VOKBaseUnknown::GetLiveObjectCount(), before + 1);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(VOKBaseUnknown::GetLiveObjectCount(), before);
}

TEST(BaseUnknownTest, CopyIsANewObjectAndAssignmentKeepsTheCount) {
    const long before = VOKBaseUnknown::GetLiveObjectCount();
    VOKBaseUnknown* a = new VOKBaseUnknown();
    a->AddRef();
    // Here a holds two references, so a copied count would make the Release below answer 1.
    VOKBaseUnknown* b = new VOKBaseUnknown(*a);
    EXPECT_EQ(b->Release(), 0u);  // the copy holds one reference of its own
    VOKBaseUnknown c;
    // Had c taken over a's count of 2, the AddRef below would answer 3.
    c = *a;
    EXPECT_EQ(c.AddRef(), 2u);
    EXPECT_EQ(a->Release(), 1u);
    EXPECT_EQ(a->Release(), 0u);
    EXPECT_EQ(VOKBaseUnknown::GetLiveObjectCount(), before + 1);  // c, on the stack
}

TEST(BaseUnknownTest, FailedAllocationsConstructNothing) {
    const long before = VOKBaseUnknown::GetLiveObjectCount();
    VOKBaseUnknown::FailNextAllocations(2);
    EXPECT_EQ(new VOKBaseUnknown(), nullptr);
    EXPECT_EQ(new VOKBaseUnknown(), nullptr);
    EXPECT_EQ(VOKBaseUnknown::GetLiveObjectCount(), before);
    VOKBaseUnknown* third = new VOKBaseUnknown();
    ASSERT_NE(third, nullptr);
    third->Release();

    VOKBaseUnknown::FailNextAllocations(5);
    // Zero cancels the five failures still pending, which would otherwise hit the next allocation.
    VOKBaseUnknown::FailNextAllocations(0);
    VOKBaseUnknown* after = new VOKBaseUnknown();
    ASSERT_NE(after, nullptr);
    after->Release();
}

TEST(BaseUnknownTest, MetaObjectOperationsAnswerTrivially) {
    VOKBaseUnknown object;
    // Starts non-null so that the null check proves QueryInterface cleared it.
    void* out = &object;
    EXPECT_EQ(object.QueryInterface("anything", &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(object.GetMetaObject(), nullptr);
    EXPECT_EQ(object.IsNull(), 0);
    EXPECT_EQ(object.IsEqual(&object), 1);
    EXPECT_EQ(object.GetImpl(), &object);
}
