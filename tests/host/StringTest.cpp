/*
 * Pins down how VOKString appends text and numbers, counts characters apart from bytes, and copies
 * on assignment. A null pointer gives the same empty string as no argument.
 */
#include <gtest/gtest.h>

#include <string>

#include "VOKString.h"

TEST(StringTest, KeysAreBuiltFromPrefixIndexAndSuffix) {
    VOKString key("UserPositionInModel");
    key += 10;
    EXPECT_STREQ((key + "_X").CastToCharPtr(), "UserPositionInModel10_X");
    EXPECT_STREQ(key.CastToCharPtr(), "UserPositionInModel10");  // + leaves the base alone
    VOKString negative;
    negative += -3;
    EXPECT_STREQ(negative.CastToCharPtr(), "-3");
}

TEST(StringTest, LengthCountsCharactersAndEmptinessIsNull) {
    EXPECT_EQ(VOKString().GetLengthInChar(), 0);
    EXPECT_EQ(VOKString().IsNull(), 1);
    EXPECT_EQ(VOKString(nullptr).IsNull(), 1);
    EXPECT_EQ(VOKString("a").IsNull(), 0);
    // The last letter takes two bytes, C3 A9, so five bytes make four characters.
    EXPECT_EQ(VOKString("caf\xC3\xA9").GetLengthInChar(), 4);
    EXPECT_EQ(VOKString("caf\xC3\xA9").GetLengthInByte(), 5);
    EXPECT_EQ(VOKString("\xF0\x9F\x98\x80!").GetLengthInChar(), 2);
    // Bytes that fit no UTF-8 sequence still count: only the empty string has no characters.
    EXPECT_EQ(VOKString("\x80\x80").GetLengthInChar(), 2);
}

TEST(StringTest, AssignmentCopies) {
    VOKString a("first");
    VOKString b;
    b = a;
    a = "second";
    EXPECT_STREQ(b.CastToCharPtr(), "first");
    // The cast picks the assignment from a C string; null must empty the string, not leave
    // "second" in it.
    a = static_cast<const char*>(nullptr);
    EXPECT_EQ(a.IsNull(), 1);
}
