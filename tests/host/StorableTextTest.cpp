// The repository's rules that callers ask before writing: which text it stores as it is, and
// which numbers it reads as a float.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "VOKSettingRepository.h"
#include "VOKStorableText.h"
#include "VOKStoredFloat.h"
#if defined(_WIN32)
#include "VOKWideText.h"
#endif

namespace {
// Strict UTF-8. Most refused rows sit right next to an accepted form, so a check that only counted
// continuation bytes would let some through: E0 9F BF has the shape of a three-byte character but
// encodes U+07FF, which fits in two bytes.
TEST(StorableTextTest, UTF8WithoutAZeroByteAndNothingElse) {
    using namespace std::string_literals;
    // The bytes are held as std::string, and the rows with a zero byte use the s suffix, because a
    // plain literal would end at the zero: "a\0b" would arrive as "a" and be storable.
    const struct {
        std::string bytes;
        bool storable;
    } cases[] = {
        {"", true},
        {"Front row", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},  // two, three and four bytes
        {"\xF4\x8F\xBF\xBF", true},                           // U+10FFFF
        {"a\0b"s, false},                                     // a zero byte
        {"\0"s, false},
        {"caf\xE9", false},               // Latin-1
        {"\xC0\x80", false},              // overlong zero
        {"\xE0\x9F\xBF", false},          // overlong three bytes
        {"\xED\xA0\x80", false},          // a surrogate
        {"\xF4\x90\x80\x80", false},      // above U+10FFFF
        {"\xE2\x82", false},              // cut short
        {"\x80", false},                  // a lone continuation byte
        {"\xF0\x9F\x98\x80\x80", false},  // one continuation too many
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(VOKStorableText::IsStorable(c.bytes), c.storable);
    }
    // A string's own bytes, all of them, are judged.
    EXPECT_TRUE(VOKStorableText::IsStorable(VOKString("caf\xC3\xA9")));
    EXPECT_FALSE(VOKStorableText::IsStorable(VOKString("caf\xE9")));
}

// The lock suffix must end the name, so ".lock2" is refused, whereas ".tmp-" may be followed by
// anything, even nothing.
TEST(RepositoryFileNameTest, TheFileItsLockAndItsTemporaryFilesAndNothingElse) {
#if defined(_WIN32)
    // Chosen by platform at compile time; the rows that differ only in letter case expect this
    // value.
    const bool anyCase = true;
#else
    const bool anyCase = false;
#endif
    const struct {
        const char* name;
        bool own;
    } cases[] = {
        {"VOKImmersive.toml", true},
        {"VOKImmersive.toml.lock", true},
        {"VOKImmersive.toml.tmp-4242-7", true},
        {"VOKImmersive.toml.tmp-", true},
        {"VOKIMMERSIVE.TOML.LOCK", anyCase},  // as the file system compares names
        {"vokimmersive.toml", anyCase},
        {"VOKImmersive.toml.bak", false},
        {"VOKImmersive.toml.lock2", false},
        {"VOKImmersive.tom", false},
        {"other.toml.lock", false},
        {"xVOKImmersive.toml", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VOKSettingRepository::IsRepositoryFileName(c.name, "VOKImmersive.toml"), c.own);
    }
    // A null on either side is answered with false, so callers need no check of their own.
    EXPECT_FALSE(VOKSettingRepository::IsRepositoryFileName(nullptr, "VOKImmersive.toml"));
    EXPECT_FALSE(VOKSettingRepository::IsRepositoryFileName("VOKImmersive.toml", nullptr));
    // Two empty strings are equal, yet an empty repository name owns no file; a plain comparison
    // would say true here.
    EXPECT_FALSE(VOKSettingRepository::IsRepositoryFileName("", ""));
    // Ties the ".lock" spelled out in the rows above to the suffix the library really uses.
    EXPECT_EQ(std::string("VOKImmersive.toml") + VOKSettingRepository::LockSuffix(),
              "VOKImmersive.toml.lock");
}

#if defined(_WIN32)
// The sample mixes one- to four-byte characters and a zero byte. U+1F600 takes four bytes in UTF-8
// and the two units D83D DE00 in UTF-16, so lengths differ between the two forms.
TEST(WideTextTest, WellFormedTextBothWaysAndNothingIllFormed) {
    using namespace std::string_literals;
    const std::string utf8 = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 a\0b"s;
    const std::wstring utf16 = L"caf\u00E9 \u20AC \U0001F600 a\0b"s;
    // Both outputs start with old text, so a conversion that appended instead of replacing would
    // show.
    std::wstring wide = L"stale";
    std::string text = "stale";
    ASSERT_TRUE(VOKWideText::FromUtf8(utf8, wide));
    EXPECT_EQ(wide, utf16);
    ASSERT_TRUE(VOKWideText::ToUtf8(utf16, text));
    EXPECT_EQ(text, utf8);
    // Empty input succeeds and clears the earlier result. An empty output therefore does not mean
    // failure; only the return value tells.
    EXPECT_TRUE(VOKWideText::FromUtf8("", wide));
    EXPECT_TRUE(wide.empty());
    // Refused, the output emptied: never U+FFFD in the place of what was given.
    for (const char* bad :
         {"caf\xE9", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ok\xE2\x82"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(bad)));
        // Filled again for each row, since the refusal before it has emptied the string.
        wide = L"stale";
        EXPECT_FALSE(VOKWideText::FromUtf8(bad, wide));
        EXPECT_TRUE(wide.empty());
    }
    // A high surrogate alone, a low one with no high before it, and a pair in the wrong order.
    for (const std::wstring& bad :
         {std::wstring(1, wchar_t(0xD800)), std::wstring(L"a") + wchar_t(0xDC00),
          std::wstring(1, wchar_t(0xDE00)) + wchar_t(0xD83D)}) {
        text = "stale";
        EXPECT_FALSE(VOKWideText::ToUtf8(bad, text));
        EXPECT_TRUE(text.empty());
    }
}
#endif

// A float has 24 significant bits. 2^24 = 16777216 fits, 16777217 needs a 25th bit, and 16777218
// is even and fits again. The lowest int64 is -2^63, a power of two and so exact; the highest,
// 2^63 - 1, needs 63 bits and would round up to 2^63, outside the int64 range.
TEST(StoredFloatTest, AWholeNumberOnlyWhenTheFloatHoldsItExactly) {
    const struct {
        std::int64_t whole;
        bool held;
    } cases[] = {{0, true},
                 {16777216, true},
                 {16777217, false},
                 {-16777217, false},
                 {16777218, true},
                 {std::int64_t(1) << 40, true},
                 {(std::int64_t(1) << 40) + 1, false},
                 {std::numeric_limits<std::int64_t>::min(), true},
                 {std::numeric_limits<std::int64_t>::max(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.whole);
        // No row's number is -1.5, so finding it afterwards proves that a refusal left the output
        // alone.
        float result = -1.5f;
        EXPECT_EQ(VOKStoredFloat::FromWhole(c.whole, result), c.held);
        EXPECT_EQ(result, c.held ? float(c.whole) : -1.5f);
    }
}

// Unlike whole numbers, a double may lose precision: 0.1 becomes 0.1f. Refused is only a finite
// value that would turn infinite, such as 3.5e38 against a largest float of about 3.4e38; an
// infinity or NaN given as such passes through.
TEST(StoredFloatTest, AFloatRoundsToNearestUnlessItRoundsBeyondTheLargest) {
    float result = 0;
    EXPECT_TRUE(VOKStoredFloat::FromDouble(0.1, result));
    EXPECT_EQ(result, 0.1f);
    EXPECT_TRUE(VOKStoredFloat::FromDouble(double(FLT_MAX), result));
    EXPECT_EQ(result, FLT_MAX);
    EXPECT_TRUE(VOKStoredFloat::FromDouble(-INFINITY, result));
    EXPECT_EQ(result, -INFINITY);
    EXPECT_TRUE(VOKStoredFloat::FromDouble(NAN, result));
    EXPECT_TRUE(std::isnan(result));
    // One check after both refusals is enough: had either written to the output, 2.5 would be
    // gone.
    result = 2.5f;
    EXPECT_FALSE(VOKStoredFloat::FromDouble(3.5e38, result));
    EXPECT_FALSE(VOKStoredFloat::FromDouble(-1e300, result));
    EXPECT_EQ(result, 2.5f);
}
}  // namespace
