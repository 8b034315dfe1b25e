// The settings repository's kinds and values: what reads back as what, bit for bit and byte
// for byte, and what is refused.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "SettingRepositoryTest.h"

using namespace vokrepo;

namespace {
// The loop body runs twice over the same keys: first on the unsaved writes, then on what a save
// and reopen brought back. A check added to it must therefore hold in both states.
TEST_F(SettingRepositoryTest, EachKindReadsBackAsItsOwnKindAndAWholeNumberAsAFloat) {
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    ASSERT_EQ(WriteText(repository, "Text", "hello"), 1);
    ASSERT_EQ(WriteFloat(repository, "Float", 2.5f), 1);
    ASSERT_EQ(WriteInt(repository, "Int", -42), 1);
    // 16777217 is 2^24 + 1. A float has 24 significant bits, so its neighbours there are 16777216
    // and 16777218.
    ASSERT_EQ(WriteInt(repository, "Unheld", 16777217), 1);  // no float holds it
    ASSERT_EQ(WriteInt(repository, "Replaced", 1), 1);
    ASSERT_EQ(WriteFloat(repository, "Replaced", 0.5f), 1);  // a write may change the kind

    // First from the writes in memory, then from the file as a new process reads it.
    for (const char* phase : {"in memory", "from the file"}) {
        SCOPED_TRACE(phase);
        VOKString text("untouched");
        float number = -1.0f;
        int integer = -1;
        EXPECT_EQ(repository->ReadSetting("Text", &text), 1);
        EXPECT_STREQ(text.CastToCharPtr(), "hello");
        EXPECT_EQ(repository->ReadSetting("Float", &number, 1), 1);
        EXPECT_EQ(number, 2.5f);
        EXPECT_EQ(repository->ReadSetting("Int", &integer, 1), 1);
        EXPECT_EQ(integer, -42);
        EXPECT_EQ(repository->ReadSetting("Replaced", &number, 1), 1);
        EXPECT_EQ(number, 0.5f);
        // A whole number is also a float where the float holds it exactly.
        EXPECT_EQ(repository->ReadSetting("Int", &number, 1), 1);
        EXPECT_EQ(number, -42.0f);

        // Another kind, a missing key, and bad arguments leave the destination.
        text = "untouched";
        // The successful reads above left -42.0 and -42 in these variables, so the sentinels go
        // back before the reads that must fail. The three checks after those reads would show if a
        // refused read had written anything.
        number = -1.0f;
        integer = -1;
        EXPECT_EQ(repository->ReadSetting("Float", &text), 0);
        EXPECT_EQ(repository->ReadSetting("Int", &text), 0);
        EXPECT_EQ(repository->ReadSetting("Text", &number, 1), 0);
        EXPECT_EQ(repository->ReadSetting("Unheld", &number, 1), 0);
        EXPECT_EQ(repository->ReadSetting("Text", &integer, 1), 0);
        EXPECT_EQ(repository->ReadSetting("Float", &integer, 1), 0);
        // The float write took the place of the earlier int 1, so no int may be left under this
        // key.
        EXPECT_EQ(repository->ReadSetting("Replaced", &integer, 1), 0);
        EXPECT_EQ(repository->ReadSetting("Missing", &text), 0);
        EXPECT_EQ(repository->ReadSetting("Missing", &number, 1), 0);
        EXPECT_EQ(repository->ReadSetting("Missing", &integer, 1), 0);
        EXPECT_EQ(repository->ReadSetting(nullptr, &integer, 1), 0);
        EXPECT_EQ(repository->ReadSetting("", &integer, 1), 0);
        // Key and kind are right here, so the count alone causes the refusal: a number is read
        // with a count of exactly 1.
        EXPECT_EQ(repository->ReadSetting("Int", &integer, 0), 0);
        EXPECT_EQ(repository->ReadSetting("Int", &integer, 2), 0);
        EXPECT_EQ(repository->ReadSetting("Float", &number, 2), 0);
        // The cast picks the overload, since a bare nullptr would fit both int* and float*.
        EXPECT_EQ(repository->ReadSetting("Int", static_cast<int*>(nullptr), 1), 0);
        EXPECT_EQ(repository->ReadSetting("Text", static_cast<VOKString*>(nullptr)), 0);
        EXPECT_STREQ(text.CastToCharPtr(), "untouched");
        EXPECT_EQ(number, -1.0f);
        EXPECT_EQ(integer, -1);

        // The first pass ends by writing the file that the second pass reads. The pointer must be
        // taken anew from Reopen before the loop goes round.
        ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
        repository = Reopen();
        ASSERT_NE(repository, nullptr);
    }
}

// Each call spoils one thing, either the key, the count or the source pointer, and keeps the rest
// valid, so a zero result can be traced to that one argument.
TEST_F(SettingRepositoryTest, BadWritesReturnZeroAndStoreNothing) {
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    int one = 1;
    float half = 0.5f;
    VOKString text("x");
    EXPECT_EQ(repository->WriteSetting(nullptr, &one, 1, 0), 0);
    EXPECT_EQ(repository->WriteSetting("", &one, 1, 0), 0);
    EXPECT_EQ(repository->WriteSetting("", &text, 0), 0);
    EXPECT_EQ(repository->WriteSetting("", &half, 1, 0), 0);
    EXPECT_EQ(repository->WriteSetting("Int", &one, 0, 0), 0);
    EXPECT_EQ(repository->WriteSetting("Int", &one, 2, 0), 0);
    EXPECT_EQ(repository->WriteSetting("Float", &half, 2, 0), 0);
    EXPECT_EQ(repository->WriteSetting("Int", static_cast<int*>(nullptr), 1, 0), 0);
    EXPECT_EQ(repository->WriteSetting("Float", static_cast<float*>(nullptr), 1, 0), 0);
    EXPECT_EQ(repository->WriteSetting("Text", static_cast<VOKString*>(nullptr), 0), 0);
    // A save with nothing to store still reports 1, so the missing file is the evidence that no
    // refused write left an entry behind.
    ASSERT_EQ(repository->SaveRepository(nullptr), 1);
    EXPECT_FALSE(fs::exists(File())) << "nothing was stored, so nothing is saved";
}

// The file's text is put in place before Open, so these values reach the reads without passing
// through the write calls. That allows entries an int or float write could not produce, such as
// 2147483648, a list or a table.
TEST_F(SettingRepositoryTest, NumbersBeyondTheirRangeOrOfAnotherTypeFailToRead) {
    Put(File(),
        "intMax = 2147483647\n"
        "intMin = -2147483648\n"
        "intOver = 2147483648\n"
        "intUnder = -2147483649\n"
        "intHuge = 9223372036854775807\n"
        "floatMaxShortest = 3.4028235e38\n"
        "floatMaxExact = 3.4028234663852886e38\n"
        "floatNegMax = -3.4028235e38\n"
        "floatOver = 3.4028236e38\n"
        "floatFar = 3.5e38\n"
        "floatNegFar = -1e300\n"
        "floatInf = -inf\n"
        "floatTiny = 1e-50\n"
        "wholeNumber = 1\n"
        "wholeNegative = -2\n"
        "wholeLargestHeld = 16777216\n"
        "wholeNotHeld = 16777217\n"
        "wholeFarHeld = 1099511627776\n"
        "wholeLowest = -9223372036854775808\n"
        "wholeHex = 0x10\n"
        "decimal = 1.0\n"
        "text = \"1\"\n"
        "flag = true\n"
        "list = [1]\n"
        "[table]\n"
        "x = 1\n");
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();

    // The int limits are tested on both sides: 2147483647 reads, while 2147483648 must fail and
    // not wrap to -2147483648. The value column is ignored where ok is false.
    const struct {
        const char* key;
        bool ok;
        int value;
    } ints[] = {{"intMax", true, INT32_MAX}, {"intMin", true, INT32_MIN}, {"intOver", false, 0},
                {"intUnder", false, 0},      {"intHuge", false, 0},       {"decimal", false, 0},
                {"text", false, 0},          {"flag", false, 0},          {"list", false, 0},
                {"table", false, 0}};
    for (const auto& c : ints) {
        // No row expects 12345, so finding it afterwards means the refused read left the
        // destination alone.
        int value = 12345;
        EXPECT_EQ(repository->ReadSetting(c.key, &value, 1), c.ok ? 1 : 0) << c.key;
        EXPECT_EQ(value, c.ok ? c.value : 12345) << c.key;
    }

    // Decimals round to the nearest float before the range is judged. The largest float is about
    // 3.40282347e38 and the rounding limit about 3.40282357e38, so 3.4028235e38 reads as FLT_MAX
    // and 3.4028236e38 fails. A written infinity is accepted, and 1e-50 underflows to zero without
    // failing. Whole numbers must be exact instead: 2^24, 2^40 and -2^63 pass, but 2147483647
    // needs 31 bits and fails.
    const struct {
        const char* key;
        bool ok;
        float value;
    } floats[] = {{"floatMaxShortest", true, FLT_MAX},
                  {"floatMaxExact", true, FLT_MAX},
                  {"floatNegMax", true, -FLT_MAX},
                  {"floatOver", false, 0},
                  {"floatFar", false, 0},
                  {"floatNegFar", false, 0},
                  {"floatInf", true, -std::numeric_limits<float>::infinity()},
                  {"floatTiny", true, 0.0f},
                  {"wholeNumber", true, 1.0f},
                  {"wholeNegative", true, -2.0f},
                  {"wholeLargestHeld", true, 16777216.0f},
                  {"wholeNotHeld", false, 0},
                  {"wholeFarHeld", true, 1099511627776.0f},  // 2^40: beyond 32 bits, yet held
                  {"wholeLowest", true, -9223372036854775808.0f},
                  {"intHuge", false, 0},  // rounds to 2^63
                  {"intMax", false, 0},
                  {"wholeHex", true, 16.0f},
                  {"text", false, 0},
                  {"flag", false, 0},
                  {"table", false, 0}};
    for (const auto& c : floats) {
        float value = 12345.0f;
        EXPECT_EQ(repository->ReadSetting(c.key, &value, 1), c.ok ? 1 : 0) << c.key;
        EXPECT_EQ(value, c.ok ? c.value : 12345.0f) << c.key;
    }
}

TEST_F(SettingRepositoryTest, TextThatIsNotUtf8IsRefusedAndChangesNothing) {
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    ASSERT_EQ(WriteText(repository, "Text", "before"), 1);
    // Among these are a stray continuation byte (80), sequences cut short (C3, E2 82), overlong
    // forms of the slash (C0 AF, E0 80 AF), the surrogate U+D800 (ED A0 80), U+110000 just past
    // the last code point (F4 90 80 80) and a five-byte form (F8).
    for (const char* bad :
         {"\xFF", "\x80", "a\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
          "\xF8\x88\x80\x80\x80", "\xE2\x82", "ok\xE2\x28\xA1"}) {
        EXPECT_EQ(WriteText(repository, "Text", bad), 0) << "value";
        // The prefix keeps the key from being empty, which is refused for a different reason.
        EXPECT_EQ(WriteInt(repository, std::string("Key") + bad, 1), 0) << "key";
    }
    // The largest code point and the ones beside the surrogates are fine.
    EXPECT_EQ(WriteText(repository, "Edges", "\xF4\x8F\xBF\xBF\xED\x9F\xBF\xEE\x80\x80"), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    repository = Reopen();
    VOKString text;
    // The refused writes aimed at this same key, so reading the first text back shows that they
    // neither replaced nor removed it, even after a save.
    ASSERT_EQ(repository->ReadSetting("Text", &text), 1);
    EXPECT_STREQ(text.CastToCharPtr(), "before");
}

// The floats are written once, then checked after each of two reopens. Comparison is by bits,
// except that a NaN need only come back as some NaN.
TEST_F(SettingRepositoryTest, FloatBitPatternsRoundTripThroughTheFile) {
    std::vector<std::uint32_t> patterns = {
        0x00000000u, 0x80000000u,                                        // zeros
        0x7F800000u, 0xFF800000u,                                        // infinities
        0x7FC00000u, 0xFFC00000u,       0x7F800001u,       0x7FBFFFFFu,  // NaNs
        0x00000001u, 0x80000001u,       0x007FFFFFu,       0x00400000u,  // subnormals
        0x00800000u, 0x7F7FFFFFu,       0xFF7FFFFFu,                     // smallest normal, largest
        Bits(0.1f),  Bits(1.0f / 3.0f), Bits(16777217.0f), 0x15AE43FDu,
        0x95AE43FDu,  // the float whose shortest text rounds away through double
    };
    // The fixed seed gives the same engine sequence on each run, so a failing pattern can be met
    // again. The default distribution covers all 32-bit values, so random NaNs and subnormals turn
    // up too.
    std::mt19937 random(20240613u);
    std::uniform_int_distribution<std::uint32_t> any;
    while (patterns.size() < 20000) patterns.push_back(any(random));

    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    // Keys come from the index and not the pattern, so a pattern drawn twice still gets two
    // entries.
    for (std::size_t i = 0; i < patterns.size(); ++i)
        ASSERT_EQ(WriteFloat(repository, "f" + std::to_string(i), FromBits(patterns[i])), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();

    // The second round is saved by a process that did not write the floats itself.
    for (const char* round : {"written here", "kept by another save"}) {
        SCOPED_TRACE(round);
        repository = Reopen();
        ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            const float expected = FromBits(patterns[i]);
            float value = 0.0f;
            ASSERT_EQ(repository->ReadSetting(("f" + std::to_string(i)).c_str(), &value, 1), 1);
            // NaN never compares equal to itself, and its sign and payload bits are not required
            // to survive, so it is tested apart from the rest.
            if (std::isnan(expected)) {
                ASSERT_TRUE(std::isnan(value)) << std::hex << patterns[i];
            } else {
                // Comparing bytes tells 0x80000000 from 0x00000000, which == would treat as equal
                // because -0.0 equals 0.0.
                ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
                    << std::hex << patterns[i] << " came back as " << Bits(value);
            }
        }
        // This write gives the save a change of its own, while the floats in it are ones that were
        // read from the file. The next round then checks that they survived being read and saved
        // again.
        ASSERT_EQ(WriteInt(repository, "Other", 1), 1);
        ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    }
}

TEST_F(SettingRepositoryTest, StringsAndKeysRoundTripByteForByte) {
    std::string controls;
    // Counting from 1 leaves out NUL. The 31 control characters and the DEL added below make 32
    // bytes.
    for (int c = 1; c < 0x20; ++c) controls += static_cast<char>(c);
    controls += '\x7F';
    std::string mixed;
    // Each turn adds 8 bytes, four ASCII characters and one four-byte character, giving 16000
    // bytes dense with characters that need care in quoting.
    for (int i = 0; i < 2000; ++i) mixed += "a\"\\\n\xF0\x9F\x98\x80";
    // Many keys hold characters that could be taken for file syntax, such as a dot, brackets, an
    // equals sign or a hash, and each must stay one plain key. Keys must differ, because all are
    // written before any is read and a repeat would replace the earlier value.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "Desk view"},
        {"empty", ""},
        {"with space", "quote \" inside"},
        {"dotted.key", "back\\slash and \\u0041 and \\n as text"},
        {"quote\"key", "'''"},
        {"back\\key", "\"\"\""},
        {"[bracket]", "tab\tnew\nline\r\nend"},
        {"=", controls},
        {"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", "\xF0\x9F\x98\x80 astral \xF0\x90\x8D\x88"},
        {"\xF0\x9F\x98\x80", "\xEF\xBB\xBF starts with a byte order mark"},
        {"tab\tkey", "noncharacter \xEF\xBF\xBF and U+FEFF \xEF\xBB\xBF"},
        {"#hash", "# not a comment"},
        {"123", "x\"\ninjected = 1\n[table]\ny = 2"},
        {"-", mixed},
        {"line\nkey", "'literal'"},
    };
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    for (const auto& [key, value] : cases) ASSERT_EQ(WriteText(repository, key, value), 1) << key;
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();

    repository = Reopen();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    for (const auto& [key, value] : cases) {
        VOKString text;
        ASSERT_EQ(repository->ReadSetting(key.c_str(), &text), 1) << key;
        // The string is built from pointer and length, so a wrong stored length fails as well as a
        // wrong byte.
        EXPECT_EQ(std::string(text.CastToCharPtr(), text.GetLengthInByte()), value) << key;
    }
    // The value under "123" contains a quote, line breaks and text shaped like entries. If it
    // broke out of its quotes, these names could appear as settings of their own.
    int injected = 0;
    EXPECT_EQ(repository->ReadSetting("injected", &injected, 1), 0);
    EXPECT_EQ(repository->ReadSetting("y", &injected, 1), 0);
}

TEST_F(SettingRepositoryTest, SnapEntriesMakeAFileAPersonCanRead) {
    Repository* repository = Open("ImmersiveSnap");
    ASSERT_NE(repository, nullptr);
    ASSERT_EQ(WriteText(repository, "NameOfSnap3", "Desk"), 1);
    ASSERT_EQ(WriteText(repository, "Comment3", ""), 1);
    // The file must show the shortest text that gives the float back, 0.1, and not the digits of
    // its double value, 0.10000000149011612.
    ASSERT_EQ(WriteFloat(repository, "UserPositionInModel3_X", 0.1f), 1);
    ASSERT_EQ(WriteFloat(repository, "UserOrientationInModel3_H", -1.5707964f), 1);
    ASSERT_EQ(WriteFloat(repository, "ScaleFromVirtualToReal3", 1.0f), 1);
    ASSERT_EQ(WriteFloat(repository, "ScreenPositionInModel3_Z", 1e-7f), 1);
    ASSERT_EQ(WriteInt(repository, "TypeOfFilter3", 2), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();

    const std::string text = Bytes(File("ImmersiveSnap"));
    // Searching backwards from position 0 can match only at the very start, so the result is 0 or
    // npos.
    EXPECT_EQ(text.rfind('#', 0), 0u) << "starts with a comment that explains the file";
    // The newlines at both ends make each match a whole line, so 0.1 cannot pass as the start of a
    // longer number. A float of 1 keeps its decimal point as 1.0, which sets it apart from an int
    // such as 2.
    for (const char* line :
         {"\nNameOfSnap3 = \"Desk\"\n", "\nComment3 = \"\"\n", "\nUserPositionInModel3_X = 0.1\n",
          "\nUserOrientationInModel3_H = -1.5707964\n", "\nScaleFromVirtualToReal3 = 1.0\n",
          "\nScreenPositionInModel3_Z = 1e-07\n", "\nTypeOfFilter3 = 2\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
}
}  // namespace
