// The settings repository on disk: one TOML file per repository in a fresh directory per test.
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "VOKToml.h"

#include "VOKChildProcess.h"
#include "VOKSettingRepository.h"
#include "VOKString.h"
#include "detail/VOKSettingFileSystem.h"

// <windows.h>, or <unistd.h> on Linux, comes with VOKChildProcess.h.

namespace fs = std::filesystem;
using Repository = VOKSettingRepository;
using Call = VOKSettingFileSystem::Call;

namespace {
// The number goes into the test directory's name, so that test processes running at the same time
// keep apart. The Linux call returns a signed type, hence the cast.
unsigned long ProcessId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

// Asks for the effective user, since that is the one permission checks go by. The Windows answer
// is a placeholder: the one caller skips there before asking.
bool IsRoot() {
#ifdef _WIN32
    return false;
#else
    return geteuid() == 0;
#endif
}

// UTF-8 whatever the system's code page is; on Windows, path::string() would go through the narrow
// encoding instead. The return type needs C++17, where u8string() still gives a std::string.
std::string Utf8(const fs::path& path) {
    return path.u8string();
}

// Binary, so that line ends compare as they are on disk. A file that cannot be opened gives an
// empty string rather than an error; the two-process test relies on this while it waits for the
// file to appear.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The assertion returns from this function only: on a failed write the
// test is marked failed, but the caller's next line still runs.
void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << Utf8(path);
}

// Copies the bytes instead of casting the pointer, which would break the aliasing rules.
std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The inverse of Bits. It makes values by pattern that a literal cannot spell exactly, such as a
// particular NaN.
float FromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The pointer's type selects the overload and with it the kind that is stored; the 1 after it is
// the count, and the tests below expect 0 and 2 to be refused. Returns 1 when the value was taken,
// otherwise 0.
long WriteFloat(Repository* repository, const std::string& key, float value) {
    return repository->WriteSetting(key.c_str(), &value, 1, 0);
}
long WriteInt(Repository* repository, const std::string& key, int value) {
    return repository->WriteSetting(key.c_str(), &value, 1, 0);
}
// Passes no length, so the text ends at its first NUL. Test values must therefore contain none.
long WriteText(Repository* repository, const std::string& key, const std::string& value) {
    VOKString text(value.c_str());
    return repository->WriteSetting(key.c_str(), &text, 0);
}

// Sets or removes an environment variable for the life of the guard.
class EnvironmentGuard {
public:
    // Copies the old value, because the pointer from getenv may become invalid as soon as the
    // variable is changed.
    explicit EnvironmentGuard(const char* name) : _name(name) {
        const char* value = std::getenv(name);
        // Kept apart from the value, so that a variable that was set but empty is not mistaken for
        // one that was absent.
        _had = value != nullptr;
        if (value) _value = value;
    }
    // Runs also when a failed ASSERT leaves the test early, so a changed HOME does not leak into
    // the tests that follow.
    ~EnvironmentGuard() {
        if (_had)
            Set(_value.c_str());
        else
            Set(nullptr);
    }
    // Null removes the variable. It may be called many times, since the destructor goes back to
    // the value found at construction, not to the previous Set.
    void Set(const char* value) {
#ifdef _WIN32
        // Here an empty string removes the variable, so on Windows an empty value and an absent
        // one cannot be told apart.
        _putenv_s(_name.c_str(), value ? value : "");
#else
        if (value)
            setenv(_name.c_str(), value, 1);
        else
            unsetenv(_name.c_str());
#endif
    }

private:
    std::string _name;
    std::string _value;
    bool _had = false;
};

// Gives each test an empty directory of its own and a Repository with nothing open. Both matter
// because Repository keeps its open objects, storage directory and injected faults for the whole
// process, not per test.
class SettingRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, because the framework builds a new fixture object for each test. It is raised
        // before use: the first test in process 4711 gets vok-repository-test-4711-1, the second
        // one ends in -2.
        static int counter = 0;
        _directory =
            fs::temp_directory_path() / ("vok-repository-test-" + std::to_string(ProcessId()) +
                                         "-" + std::to_string(++counter));
        // Process ids are reused, so a run that was killed before its TearDown may have left a
        // directory of this very name.
        fs::remove_all(_directory);
        fs::create_directories(_directory);
        // An object still open from before would answer from its memory instead of from this
        // test's directory.
        Repository::CloseAll();
        Repository::SetStorageDirectory(Utf8(_directory).c_str());
    }

    // The hook goes first, so that no later step here can be refused by it. Everything that is
    // process-wide is put back, whatever state a failed test stopped in.
    void TearDown() override {
        VOKSettingFileSystem::SetHook(nullptr);
        Repository::CloseAll();
        Repository::ClearInjectedFaults();
        Repository::SetStorageDirectory(nullptr);
        std::error_code ignored;
        // The read-only test may stop before it gives the write permission back, and without it
        // the files could not be removed. The error_code overloads keep a failed clean-up from
        // throwing.
        fs::permissions(_directory, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(_directory, ignored);
    }

    // Static, so that the capture-free lambda in the environment test can reach it through Reopen.
    // The caller does not own the result, and must not use it after CloseAll.
    static Repository* Open(const char* name = "Test") {
        return Repository::GetRepository(name, 0, Repository::ReadWriteAccess, nullptr);
    }
    // As a new process would see it.
    static Repository* Reopen(const char* name = "Test") {
        // Without this, Open would return the object already in memory, and a read would prove
        // nothing about the file.
        Repository::CloseAll();
        return Open(name);
    }
    fs::path File(const char* name = "Test") const {
        return _directory / (std::string(name) + ".toml");
    }
    // The names in the storage directory that contain `part`.
    std::vector<std::string> NamesWith(const std::string& part) const {
        // Directory order is unspecified, so compare the result as a whole only where at most one
        // name is expected; otherwise sort it first.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_directory)) {
            const std::string name = Utf8(entry.path().filename());
            if (name.find(part) != std::string::npos) names.push_back(name);
        }
        return names;
    }

    fs::path _directory;
};

TEST_F(SettingRepositoryTest, SameNameGivesTheSameObjectUntilCloseAll) {
    Repository* first = Open("First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Open("First"), first);
    EXPECT_NE(Open("Second"), first);

    // What one caller writes, the next one reads, before any save.
    ASSERT_EQ(WriteInt(first, "Key", 7), 1);
    int value = 0;
    EXPECT_EQ(Open("First")->ReadSetting("Key", &value, 1), 1);
    EXPECT_EQ(value, 7);

    // CloseAll drops unsaved writes: the next open reads storage afresh.
    value = -1;
    // The value is set to -1 beforehand, so this also shows that a failed read leaves its
    // destination alone.
    EXPECT_EQ(Reopen("First")->ReadSetting("Key", &value, 1), 0);
    EXPECT_EQ(value, -1);
    // Nothing here called SaveRepository, so neither First nor Second may have a file.
    EXPECT_TRUE(NamesWith(".toml").empty()) << "opening alone writes nothing";
}

TEST_F(SettingRepositoryTest, BadNamesGiveNullAndNeverReachTheFileSystem) {
    // One character over the limit; the name of 64 characters below is the longest that is
    // accepted.
    const std::string tooLong(65, 'a');
    for (const char* name : {"", "../x", "a/b", "a\\b", "..", ".", "a.b", "a b", "C:x", "x\n",
                             "\xC3\xA9", tooLong.c_str()}) {
        EXPECT_EQ(Open(name), nullptr) << '"' << name << '"';
        EXPECT_STRNE(Repository::GetLastProblem(), "") << '"' << name << '"';
    }
    EXPECT_EQ(Open(nullptr), nullptr);

    const std::string longest(64, 'z');
    // Letters, digits, hyphen and underscore are accepted, also a hyphen or underscore alone. Each
    // name is saved as well, to show that it works as a file name and not only as a key in memory.
    for (const char* name : {"A-z_09", "-", "_", longest.c_str()}) {
        Repository* repository = Open(name);
        ASSERT_NE(repository, nullptr) << name;
        ASSERT_EQ(WriteInt(repository, "k", 1), 1);
        ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
        EXPECT_TRUE(fs::exists(File(name))) << name;
    }
    EXPECT_FALSE(fs::exists(_directory.parent_path() / "x.toml"));
}

TEST_F(SettingRepositoryTest, EachKindReadsBackOnlyAsItsOwnKind) {
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    ASSERT_EQ(WriteText(repository, "Text", "hello"), 1);
    ASSERT_EQ(WriteFloat(repository, "Float", 2.5f), 1);
    ASSERT_EQ(WriteInt(repository, "Int", -42), 1);
    ASSERT_EQ(WriteInt(repository, "Replaced", 1), 1);
    ASSERT_EQ(WriteFloat(repository, "Replaced", 0.5f), 1);  // a write may change the kind

    // First from the writes in memory, then from the file as a new process reads it.
    for (const char* phase : {"in memory", "from the file"}) {
        // The save and Reopen at the end of the first pass turn the second into a read from disk.
        // The same checks in both passes make sure memory is no more lenient than the file.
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

        // Another kind, a missing key, and bad arguments leave the destination.
        text = "untouched";
        // Values that no entry holds, so that any of the failing reads below that wrote to its
        // destination would show in the three checks after them.
        number = -1.0f;
        integer = -1;
        EXPECT_EQ(repository->ReadSetting("Float", &text), 0);
        EXPECT_EQ(repository->ReadSetting("Int", &text), 0);
        EXPECT_EQ(repository->ReadSetting("Text", &number, 1), 0);
        // No conversion even where it would be exact: -42 is not readable as a float, just as 2.5
        // is not readable as an integer.
        EXPECT_EQ(repository->ReadSetting("Int", &number, 1), 0);
        EXPECT_EQ(repository->ReadSetting("Text", &integer, 1), 0);
        EXPECT_EQ(repository->ReadSetting("Float", &integer, 1), 0);
        EXPECT_EQ(repository->ReadSetting("Replaced", &integer, 1), 0);
        EXPECT_EQ(repository->ReadSetting("Missing", &text), 0);
        EXPECT_EQ(repository->ReadSetting("Missing", &number, 1), 0);
        EXPECT_EQ(repository->ReadSetting("Missing", &integer, 1), 0);
        EXPECT_EQ(repository->ReadSetting(nullptr, &integer, 1), 0);
        EXPECT_EQ(repository->ReadSetting("", &integer, 1), 0);
        // The count must be exactly 1; both 0 and 2 are refused even though the key and its kind
        // are right.
        EXPECT_EQ(repository->ReadSetting("Int", &integer, 0), 0);
        EXPECT_EQ(repository->ReadSetting("Int", &integer, 2), 0);
        EXPECT_EQ(repository->ReadSetting("Float", &number, 2), 0);
        // A bare nullptr would fit several overloads; the cast picks the one to test.
        EXPECT_EQ(repository->ReadSetting("Int", static_cast<int*>(nullptr), 1), 0);
        EXPECT_EQ(repository->ReadSetting("Text", static_cast<VOKString*>(nullptr)), 0);
        EXPECT_STREQ(text.CastToCharPtr(), "untouched");
        EXPECT_EQ(number, -1.0f);
        EXPECT_EQ(integer, -1);

        ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
        repository = Reopen();
        ASSERT_NE(repository, nullptr);
    }
}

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
    // A save with nothing pending counts as a success, yet creates no file. Had one of the refused
    // writes been kept, the file would exist.
    ASSERT_EQ(repository->SaveRepository(nullptr), 1);
    EXPECT_FALSE(fs::exists(File())) << "nothing was stored, so nothing is saved";
}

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
        "decimal = 1.0\n"
        "text = \"1\"\n"
        "flag = true\n"
        "list = [1]\n"
        "[table]\n"
        "x = 1\n");
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();

    // The limits themselves are read, and one step beyond fails: 2147483647 is accepted,
    // 2147483648 is not. Out of range means a refusal, never a wrapped or clamped value.
    const struct {
        const char* key;
        bool ok;
        int value;
    } ints[] = {{"intMax", true, INT32_MAX}, {"intMin", true, INT32_MIN}, {"intOver", false, 0},
                {"intUnder", false, 0},      {"intHuge", false, 0},       {"decimal", false, 0},
                {"text", false, 0},          {"flag", false, 0},          {"list", false, 0},
                {"table", false, 0}};
    for (const auto& c : ints) {
        // A marker that no entry holds; a failed read must leave it in place.
        int value = 12345;
        EXPECT_EQ(repository->ReadSetting(c.key, &value, 1), c.ok ? 1 : 0) << c.key;
        EXPECT_EQ(value, c.ok ? c.value : 12345) << c.key;
    }

    // Range is judged after rounding to float. 3.4028235e38 lies slightly above FLT_MAX, about
    // 3.40282347e38, but rounds down to it and is read. 3.4028236e38 lies past the halfway point,
    // about 3.40282357e38, and would round to infinity, so it fails. An infinity written as such
    // is read, and 1e-50 quietly becomes 0.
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
                  {"wholeNumber", false, 0},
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
    for (const char* bad :
         {"\xFF", "\x80", "a\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
          "\xF8\x88\x80\x80\x80", "\xE2\x82", "ok\xE2\x28\xA1"}) {
        EXPECT_EQ(WriteText(repository, "Text", bad), 0) << "value";
        // A key is held to the same rule as a value. The valid start "Key" makes sure the whole
        // key is checked, not just its first byte.
        EXPECT_EQ(WriteInt(repository, std::string("Key") + bad, 1), 0) << "key";
    }
    // The largest code point and the ones beside the surrogates are fine.
    EXPECT_EQ(WriteText(repository, "Edges", "\xF4\x8F\xBF\xBF\xED\x9F\xBF\xEE\x80\x80"), 1);
    // The refused writes must leave nothing behind that would make this save fail or produce a
    // file that does not parse.
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    repository = Reopen();
    VOKString text;
    ASSERT_EQ(repository->ReadSetting("Text", &text), 1);
    EXPECT_STREQ(text.CastToCharPtr(), "before");
}

TEST_F(SettingRepositoryTest, FloatBitPatternsRoundTripThroughTheFile) {
    // The hand-picked patterns are the edges of the format; random ones fill the list up to 20000.
    // Duplicates do no harm, because the key comes from the index and not from the value.
    std::vector<std::uint32_t> patterns = {
        0x00000000u, 0x80000000u,                                        // zeros
        0x7F800000u, 0xFF800000u,                                        // infinities
        0x7FC00000u, 0xFFC00000u,       0x7F800001u,       0x7FBFFFFFu,  // NaNs
        0x00000001u, 0x80000001u,       0x007FFFFFu,       0x00400000u,  // subnormals
        0x00800000u, 0x7F7FFFFFu,       0xFF7FFFFFu,                     // smallest normal, largest
        Bits(0.1f),  Bits(1.0f / 3.0f), Bits(16777217.0f), 0x15AE43FDu,
        0x95AE43FDu,  // the float whose shortest text rounds away through double
    };
    // A fixed seed, so that a failing pattern turns up again on the next run.
    std::mt19937 random(20240613u);
    std::uniform_int_distribution<std::uint32_t> any;
    while (patterns.size() < 20000) patterns.push_back(any(random));

    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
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
            // TOML's nan carries no payload, so a NaN need only come back as some NaN; its exact
            // bits are not compared.
            if (std::isnan(expected)) {
                ASSERT_TRUE(std::isnan(value)) << std::hex << patterns[i];
            } else {
                // Compares bytes, since 0.0 == -0.0 is true and would hide a lost sign.
                ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
                    << std::hex << patterns[i] << " came back as " << Bits(value);
            }
        }
        // Gives the save something to write. With nothing pending it would leave the file alone,
        // and the second round would read the same text again instead of floats carried through
        // another save.
        ASSERT_EQ(WriteInt(repository, "Other", 1), 1);
        ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    }
}

TEST_F(SettingRepositoryTest, StringsAndKeysRoundTripByteForByte) {
    std::string controls;
    // Starts at 1, because a NUL would end the string on its way through c_str().
    for (int c = 1; c < 0x20; ++c) controls += static_cast<char>(c);
    controls += '\x7F';
    std::string mixed;
    // Eight bytes a time, 16000 in all: a long value mixing characters that need an escape with
    // one of several bytes.
    for (int i = 0; i < 2000; ++i) mixed += "a\"\\\n\xF0\x9F\x98\x80";
    // Keys and values that would change the meaning of the file if they were written without
    // quotes or escapes: dots, brackets, equals signs, hashes, line ends and runs of quotes.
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
        // Built with the stored length, so that a wrong length fails too and not only wrong
        // characters.
        EXPECT_EQ(std::string(text.CastToCharPtr(), text.GetLengthInByte()), value) << key;
    }
    // The text under the key 123 contains a quote followed by lines that look like entries. Were
    // the quote not escaped, the string would end after the x and "injected = 1" would become a
    // real setting.
    int injected = 0;
    EXPECT_EQ(repository->ReadSetting("injected", &injected, 1), 0);
    EXPECT_EQ(repository->ReadSetting("y", &injected, 1), 0);
}

TEST_F(SettingRepositoryTest, SnapEntriesMakeAFileAPersonCanRead) {
    Repository* repository = Open("ImmersiveSnap");
    ASSERT_NE(repository, nullptr);
    ASSERT_EQ(WriteText(repository, "NameOfSnap3", "Desk"), 1);
    ASSERT_EQ(WriteText(repository, "Comment3", ""), 1);
    ASSERT_EQ(WriteFloat(repository, "UserPositionInModel3_X", 0.1f), 1);
    ASSERT_EQ(WriteFloat(repository, "UserOrientationInModel3_H", -1.5707964f), 1);
    ASSERT_EQ(WriteFloat(repository, "ScaleFromVirtualToReal3", 1.0f), 1);
    ASSERT_EQ(WriteFloat(repository, "ScreenPositionInModel3_Z", 1e-7f), 1);
    ASSERT_EQ(WriteInt(repository, "TypeOfFilter3", 2), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();

    const std::string text = Bytes(File("ImmersiveSnap"));
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test.
    EXPECT_EQ(text.rfind('#', 0), 0u) << "starts with a comment that explains the file";
    // The leading line end demands that each entry begins its own line. The numbers are the
    // shortest text that gives the same float: 0.1f appears as 0.1, not as the longer decimal it
    // really holds. 1.0 keeps its fraction, as a plain 1 would read back as an integer.
    for (const char* line :
         {"\nNameOfSnap3 = \"Desk\"\n", "\nComment3 = \"\"\n", "\nUserPositionInModel3_X = 0.1\n",
          "\nUserOrientationInModel3_H = -1.5707964\n", "\nScaleFromVirtualToReal3 = 1.0\n",
          "\nScreenPositionInModel3_Z = 1e-07\n", "\nTypeOfFilter3 = 2\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
}

TEST_F(SettingRepositoryTest, SaveKeepsWhatOthersWroteIncludingLaterChanges) {
    const std::string others =
        "flag = true\n"
        "when = 1979-05-27T07:32:00Z\n"
        "offset = 1979-05-27T00:32:00.5-07:30\n"
        "localMoment = 1979-05-27T07:32:00.000001\n"
        "day = 0001-01-01\n"
        "clock = 23:59:59.999999999\n"
        "nothing = []\n"
        "empty = {}\n"
        "list = [1, 2.5, \"three\"]\n"
        "point = { x = 1, y = 2 }\n"
        "precise = 0.1\n"
        "hex = 0xFF\n"
        "\"quoted key\" = 'literal \\ string'\n"
        "[section]\n"
        "inner = \"kept\"\n"
        "nested.deep = 42\n"
        // Strings that a literal or multi-line form would not keep.
        "apostrophes = \"'''a''''\"\n"
        "leadingNewline = \"\\nline\\ttab\"\n"
        "quotes = [\"\\\"\\\"\\\"\", '\\', \"\\u007F\", -0.0, 1e300, inf]\n"
        "\"odd key'''\" = { \"x'\" = '\"' }\n"
        "[emptySection]\n"
        "[[items]]\n"
        "id = 1\n"
        "[items.sub]\n"
        "deeper = [[1, 2], [{ a = 1 }]]\n"
        "[[items]]\n"
        "id = 2\n";
    Put(File(), others);
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    ASSERT_EQ(WriteInt(repository, "Own", 5), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();

    // Compares parsed tables, so this check is about values and types such as dates, nested arrays
    // and the sign of zero, not about layout.
    toml::parse_result before = toml::parse(others);
    toml::parse_result after = toml::parse(Bytes(File()));
    ASSERT_TRUE(before && after) << Bytes(File());
    toml::table kept = std::move(after).table();
    EXPECT_EQ(kept["Own"].value<std::int64_t>(), 5);
    // With the one new entry taken out, what remains must equal the table the others wrote.
    kept.erase("Own");
    EXPECT_EQ(kept, before.table()) << Bytes(File());

    // Another process changes the file after this one read it: the next save starts from the
    // file as it is now, not from the copy in memory.
    std::string changed = Bytes(File());
    changed.insert(changed.find("Own"), "Later = 7\nhex = 1\n");
    changed.erase(changed.find("hex = 255\n"), 10);
    Put(File(), changed);
    ASSERT_EQ(WriteInt(repository, "Own2", 6), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();

    repository = Reopen();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    for (const auto& [key, expected] :
         {std::pair<const char*, int>{"Later", 7}, {"hex", 1}, {"Own", 5}, {"Own2", 6}}) {
        int value = 0;
        EXPECT_EQ(repository->ReadSetting(key, &value, 1), 1) << key;
        EXPECT_EQ(value, expected) << key;
    }
}

TEST_F(SettingRepositoryTest, SaveWithNothingWrittenLeavesAHandEditedFileAlone) {
    const std::string edited = "# my notes\nLastSnapId = 4   # by hand\n";
    Put(File(), edited);
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    int value = 0;
    ASSERT_EQ(repository->ReadSetting("LastSnapId", &value, 1), 1);
    EXPECT_EQ(value, 4);
    // With no write pending the save succeeds without touching the file, so the person's comments
    // and spacing survive.
    EXPECT_EQ(repository->SaveRepository(nullptr), 1);
    EXPECT_EQ(Bytes(File()), edited);
}

TEST_F(SettingRepositoryTest, FileThatDoesNotParseMakesTheRepositoryUnavailable) {
    const struct {
        // A std::string and not a C string, because one case begins with a NUL; it is given its
        // length of 4, or it would be empty and parse without complaint.
        std::string text;
        // The line the message has to name, counted from 1. For "a = 1\na = 2\n" it is 2, where
        // the key is repeated, not where it first stood.
        int line;
    } cases[] = {
        {"a = 1\nb = \n", 2},
        {"a = \"unterminated\n", 1},
        {"a = 1\nb = 2\nNameOfSnap1 = \"Des", 3},  // cut short
        {"a = 1\na = 2\n", 2},
        {"a = 1\nb = \"\xFF\"\n", 2},
        {std::string("\x00\x01\x02\x03", 4), 1},
        {"[t]\nx = 1\n[t]\n", 3},
        {"a = 1.5.2\n", 1},
        {"a = 1\n[(x]\n", 2},  // once a failed assertion inside the parser
    };
    const std::string path = Utf8(File());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Put(File(), c.text);
        // Asked twice: nothing is kept of a file that did not parse.
        for (int ask = 0; ask < 2; ++ask) {
            Repository::CloseAll();
            EXPECT_EQ(Open(), nullptr);
            const std::string problem = Repository::GetLastProblem();
            // The problem has to tell a person which file to mend and where: full path, line
            // number, and all of it on a single line.
            EXPECT_NE(problem.find(path), std::string::npos) << problem;
            EXPECT_NE(problem.find("line " + std::to_string(c.line)), std::string::npos) << problem;
            EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
        }
        // A file that cannot be read is left for its owner to repair, not replaced by an empty
        // one.
        EXPECT_EQ(Bytes(File()), c.text);
    }
    EXPECT_TRUE(NamesWith(".tmp-").empty());

    // Once the file is mended, the repository opens without CloseAll.
    Put(File(), "a = 1\n");
    // Works only if a failed open leaves no object and no remembered failure under the name.
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    int value = 0;
    EXPECT_EQ(repository->ReadSetting("a", &value, 1), 1);

    // A directory in the file's place cannot be read either.
    fs::create_directory(File("Folder"));
    EXPECT_EQ(Open("Folder"), nullptr);
    EXPECT_NE(std::string(Repository::GetLastProblem()).find("Folder.toml"), std::string::npos);
}

TEST_F(SettingRepositoryTest, NonAsciiWhereWhitespaceMayStandIsParsedSafely) {
    // Code points that toml++ 3.3.0's whitespace test did not expect (U+00A7, U+00E9, U+0326,
    // U+3001, U+FEFE), outside strings: the file does not parse, and nothing undefined happens.
    for (const char* text :
         {"\xCC\xA6", "caf\xC3\xA9 = 1\n", "a = 1\xC2\xA7\n", "a = 1\n\xE3\x80\x81\n",
          "a = [1,\xEF\xBB\xBE]\n", "a = \"\"\"\\\xC2\xA7\"\"\"\n"}) {
        SCOPED_TRACE(text);
        Put(File(), text);
        Repository::CloseAll();
        // A null result is the lesser half of the check: reaching it without a crash or a failed
        // assertion in the parser is the point.
        EXPECT_EQ(Open(), nullptr);
        EXPECT_NE(std::string(Repository::GetLastProblem()).find("line "), std::string::npos);
        EXPECT_EQ(Bytes(File()), text);
    }
    // A line-ending backslash followed by such a code point is valid.
    Put(File(), "s = \"\"\"\\\n  \xC2\xA7 \xC3\xA9\"\"\"\n");
    Repository::CloseAll();
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    VOKString text;
    ASSERT_EQ(repository->ReadSetting("s", &text), 1);
    // The backslash at the line's end removes the line break and the two spaces after it, and must
    // stop at the first character that is not whitespace, although that one is not ASCII.
    EXPECT_STREQ(text.CastToCharPtr(), "\xC2\xA7 \xC3\xA9");
}

TEST_F(SettingRepositoryTest, FileDamagedAfterOpenFailsTheSaveAndIsLeftAlone) {
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    ASSERT_EQ(WriteInt(repository, "a", 1), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1);

    // The array is never closed, so the file no longer parses.
    const std::string damaged = "a = 1\nb = [\n";
    Put(File(), damaged);
    ASSERT_EQ(WriteInt(repository, "b", 2), 1);
    // The save reads the file again before it writes, which is how it notices the damage. Going by
    // the copy in memory would overwrite whatever the person was in the middle of editing.
    EXPECT_EQ(repository->SaveRepository(nullptr), 0);
    const std::string problem = Repository::GetLastProblem();
    EXPECT_NE(problem.find(Utf8(File())), std::string::npos) << problem;
    EXPECT_NE(problem.find("line "), std::string::npos) << problem;
    EXPECT_EQ(Bytes(File()), damaged);
    EXPECT_TRUE(NamesWith(".tmp-").empty());

    // Mended by hand: the pending write joins what the file holds now.
    Put(File(), "c = 3\n");
    // The write of b was kept when the save failed, so it needs no repeating. The result holds b
    // from memory and c from the mended file.
    EXPECT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    repository = Reopen();
    int b = 0, c = 0;
    EXPECT_EQ(repository->ReadSetting("b", &b, 1), 1);
    EXPECT_EQ(repository->ReadSetting("c", &c, 1), 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
}

TEST_F(SettingRepositoryTest, FailedSaveKeepsTheFileAndThePendingWrites) {
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    ASSERT_EQ(WriteInt(repository, "a", 1), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1);
    const std::string saved = Bytes(File());

    ASSERT_EQ(WriteInt(repository, "a", 2), 1);
    // Stays in force until it is called with 0; it is not used up by one failed save.
    Repository::FailSaves(1);
    EXPECT_EQ(repository->SaveRepository(nullptr), 0);
    EXPECT_STRNE(Repository::GetLastProblem(), "");
    EXPECT_EQ(Bytes(File()), saved);
    Repository::FailSaves(0);
    // No new write in between: the 2 written before the failure must still be pending.
    EXPECT_EQ(repository->SaveRepository(nullptr), 1);
    int value = 0;
    EXPECT_EQ(Reopen()->ReadSetting("a", &value, 1), 1);
    EXPECT_EQ(value, 2);

    // A storage directory that cannot be created: a file stands where a parent should be.
    Put(_directory / "blocker", "not a directory");
    const std::string blocked = Utf8(_directory / "blocker" / "settings");
    Repository::CloseAll();
    Repository::SetStorageDirectory(blocked.c_str());
    // Opening succeeds although the directory can never be made at this point, since a missing
    // file is simply an empty repository and the directory is needed only by a save.
    repository = Open();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    ASSERT_EQ(WriteInt(repository, "b", 3), 1);
    EXPECT_EQ(repository->SaveRepository(nullptr), 0);
    EXPECT_NE(std::string(Repository::GetLastProblem()).find("blocker"), std::string::npos)
        << Repository::GetLastProblem();
    fs::remove(_directory / "blocker");
    // The same object saves once the obstacle is gone; the failure must not have been remembered,
    // nor the write of b dropped.
    EXPECT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    EXPECT_TRUE(fs::exists(_directory / "blocker" / "settings" / "Test.toml"));
}

TEST_F(SettingRepositoryTest, ReadOnlyDirectoryFailsTheSaveAndKeepsTheFile) {
#ifdef _WIN32
    GTEST_SKIP() << "directory permissions do not stop writes on Windows";
#endif
    // Root passes permission checks, so the save would succeed and the test would fail for no
    // reason.
    if (IsRoot()) GTEST_SKIP() << "permissions do not stop root";
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    ASSERT_EQ(WriteInt(repository, "a", 1), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1);
    const std::string saved = Bytes(File());

    ASSERT_EQ(WriteInt(repository, "a", 2), 1);
    // The directory loses write permission, not the file: creating and renaming entries depends on
    // the directory, so a file that is itself writable still cannot be replaced.
    fs::permissions(_directory,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(repository->SaveRepository(nullptr), 0);
    EXPECT_STRNE(Repository::GetLastProblem(), "");
    // Restored before the checks, because the next save has to work.
    fs::permissions(_directory, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(Bytes(File()), saved);
    EXPECT_TRUE(NamesWith(".tmp-").empty());
    EXPECT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    int value = 0;
    EXPECT_EQ(Reopen()->ReadSetting("a", &value, 1), 1);
    EXPECT_EQ(value, 2);
}

// One file-system call of a save fails; what the save answers and leaves behind.
struct Fault {
    // The call to refuse; every other call of that save goes through.
    Call call;
    bool saveFails;  // false: the save goes on without it
    bool fileKept;   // the old file is still there, byte for byte
};
// Runs the one test below once per Fault. The hook is a plain function without a context argument,
// so what it needs is kept in static members, which the test sets before each use.
class SettingRepositoryFaultTest : public SettingRepositoryTest,
                                   public ::testing::WithParamInterface<Fault> {
protected:
    // Called with each file-system call: 0 lets it proceed, anything else here makes it fail. It
    // refuses every call of the chosen kind, not only the first.
    static int Refuse(Call call, const char*) {
        if (call != _failing) return 0;
        ++_refused;
        return 1;
    }
    static Call _failing;
    // Tells a save that survived the fault from one that never made the call; must be set to 0
    // before the hook goes in.
    static int _refused;
};
Call SettingRepositoryFaultTest::_failing;
int SettingRepositoryFaultTest::_refused;

TEST_P(SettingRepositoryFaultTest, FailedCallLeavesTheOldFileAndNoTemporaryFile) {
    const Fault fault = GetParam();
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    ASSERT_EQ(WriteInt(repository, "a", 1), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1);
    const std::string saved = Bytes(File());
    // Gives the clean-up something to find; without a stale file the save would have no reason to
    // call Remove, and that case would be skipped.
    Put(_directory / "Test.toml.tmp-1-1", "left by a killed saver");

    ASSERT_EQ(WriteInt(repository, "a", 2), 1);
    _failing = fault.call;
    _refused = 0;
    // In force for this one save only, so that the reads, checks and later save below meet a
    // working file system.
    VOKSettingFileSystem::SetHook(&SettingRepositoryFaultTest::Refuse);
    const long result = repository->SaveRepository(nullptr);
    VOKSettingFileSystem::SetHook(nullptr);
    // Not every platform makes every call, such as syncing a directory. A case in which nothing
    // was refused proves nothing, so it is skipped rather than passed.
    if (_refused == 0) GTEST_SKIP() << "this platform makes no such call";

    const std::string problem = Repository::GetLastProblem();
    if (fault.saveFails) {
        EXPECT_EQ(result, 0);
        EXPECT_NE(problem.find("injected fault"), std::string::npos) << problem;
    } else {
        EXPECT_EQ(result, 1) << problem;
    }
    if (fault.fileKept) {
        EXPECT_EQ(Bytes(File()), saved);
    }
    // Holds for each fault, also where the new content has already taken the old file's place:
    // there is no moment at which a reader finds no file.
    EXPECT_TRUE(fs::exists(File()));
    for (const std::string& name : NamesWith(".tmp-"))
        EXPECT_EQ(name, "Test.toml.tmp-1-1")
            << "only a stale file the faulty save could not remove";

    // The next save writes what is pending and removes the stale file.
    ASSERT_EQ(WriteInt(repository, "b", 3), 1);
    EXPECT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    EXPECT_TRUE(NamesWith(".tmp-").empty());
    repository = Reopen();
    int a = 0, b = 0;
    EXPECT_EQ(repository->ReadSetting("a", &a, 1), 1);
    EXPECT_EQ(repository->ReadSetting("b", &b, 1), 1);
    // 2 in every case: either the faulty save wrote it, or it stayed pending and this one did.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
}

const char* NameOf(Call call) {
    // Indexed by the enumerator's value, so the order must match that of Call. A new call needs
    // its name here at the same place, or the lookup gives a wrong name or runs past the end.
    static const char* const names[] = {"MakeDirectory", "Lock",  "Unlock", "List",
                                        "Remove",        "Read",  "Create", "Write",
                                        "Sync",          "Close", "Rename", "SyncDirectory"};
    return names[static_cast<int>(call)];
}
// Found by GoogleTest through its name and argument type; without it a failing parameter would be
// printed as raw bytes.
void PrintTo(const Fault& fault, std::ostream* out) {
    *out << NameOf(fault.call);
}
// Becomes the last part of the test's name, as in
// EveryCall/...FailedCallLeavesTheOldFileAndNoTemporaryFile/Rename. GoogleTest requires these
// names to be unique and without spaces or punctuation, so each call may appear once in the list
// below.
std::string CallName(const ::testing::TestParamInfo<Fault>& info) {
    return NameOf(info.param.call);
}

// Up to and including Rename, a failed essential step leaves the old file whole. List, Remove and
// Unlock are housekeeping, so the save succeeds without them and the file is new. SyncDirectory is
// the odd one: it comes after the rename, so the save reports failure although the new content is
// already in place.
INSTANTIATE_TEST_SUITE_P(
    EveryCall, SettingRepositoryFaultTest,
    ::testing::Values(Fault{Call::MakeDirectory, true, true}, Fault{Call::Lock, true, true},
                      Fault{Call::List, false, false}, Fault{Call::Remove, false, false},
                      Fault{Call::Read, true, true}, Fault{Call::Create, true, true},
                      Fault{Call::Write, true, true}, Fault{Call::Sync, true, true},
                      Fault{Call::Close, true, true}, Fault{Call::Rename, true, true},
                      Fault{Call::SyncDirectory, true, false}, Fault{Call::Unlock, false, false}),
    CallName);

TEST_F(SettingRepositoryTest, SaveRemovesTemporaryFilesLeftByAKilledSaver) {
    // Names made of the file's own name, ".tmp-" and two numbers. Only those that belong to
    // Test.toml may go; the one for Other.toml could be in use by another saver.
    Put(_directory / "Test.toml.tmp-99999-1", "half a file");
    Put(_directory / "Test.toml.tmp-1-2", "");
    Put(_directory / "Other.toml.tmp-1-1", "another repository's");
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    ASSERT_EQ(WriteInt(repository, "a", 1), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    EXPECT_EQ(NamesWith(".tmp-"), std::vector<std::string>{"Other.toml.tmp-1-1"});
    // The lock file stays, so that every saver always locks the same file.
    EXPECT_TRUE(fs::exists(_directory / "Test.toml.lock"));
    // A second save, to show that the lock file also survives being found in place, not just being
    // created.
    ASSERT_EQ(WriteInt(repository, "a", 2), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1);
    EXPECT_TRUE(fs::exists(_directory / "Test.toml.lock"));
}

TEST_F(SettingRepositoryTest, InjectedFaultsActAndClear) {
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    // Hides every repository, including one that is already open, but destroys nothing: the first
    // pointer is returned again once this is lifted.
    Repository::SetUnavailable(1);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(Open("Another"), nullptr);
    EXPECT_STRNE(Repository::GetLastProblem(), "");
    Repository::SetUnavailable(0);
    EXPECT_EQ(Open(), repository);

    Repository::FailWritesOfKey("Bad");
    // Adds to the keys that fail instead of replacing the first one, as the next two writes show.
    Repository::FailWritesOfKey("Worse");
    EXPECT_EQ(WriteInt(repository, "Bad", 1), 0);
    EXPECT_EQ(WriteText(repository, "Worse", "x"), 0);
    // The whole key must match, and its case: neither "Bad1" nor "bad" is affected by the fault on
    // "Bad".
    EXPECT_EQ(WriteInt(repository, "Bad1", 1), 1);
    EXPECT_EQ(WriteInt(repository, "bad", 1), 1);
    int value = -1;
    EXPECT_EQ(repository->ReadSetting("Bad", &value, 1), 0);
    EXPECT_EQ(value, -1);

    Repository::SetUnavailable(1);
    Repository::FailSaves(1);
    // Has to undo all three kinds at once: unavailability, failing saves and the two failing keys
    // set further up. The three lines after it check one each.
    Repository::ClearInjectedFaults();
    EXPECT_EQ(Open(), repository);
    EXPECT_EQ(WriteInt(repository, "Bad", 1), 1);
    EXPECT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
}

TEST_F(SettingRepositoryTest, DirectoryComesFromTheEnvironmentWhenNoneIsSet) {
    // The guards come before any change and restore the variables on every way out, so the user's
    // real settings folder is neither used by later tests nor lost.
    EnvironmentGuard settings("VOK_SETTINGS_DIR");
#ifdef _WIN32
    EnvironmentGuard appData("APPDATA");
#else
    EnvironmentGuard config("XDG_CONFIG_HOME");
    EnvironmentGuard home("HOME");
#endif
    // Saves one key to the repository as the environment places it now.
    const auto saveOne = [] {
        // The repository has to be opened anew each time, or the object from the previous place
        // would be saved again.
        Repository* repository = Reopen();
        ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
        ASSERT_EQ(WriteInt(repository, "a", 1), 1);
        ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    };
    const std::string explicitDir = Utf8(_directory / "explicit");
    const std::string fromVariable = Utf8(_directory / "variable");
    settings.Set(fromVariable.c_str());
    // Both places are set now, so the file's position shows that the explicit directory wins over
    // the variable.
    Repository::SetStorageDirectory(explicitDir.c_str());
    saveOne();
    EXPECT_TRUE(fs::exists(_directory / "explicit" / "Test.toml"));

    // Null withdraws the explicit directory, and the variable that was set all along takes effect.
    Repository::SetStorageDirectory(nullptr);
    saveOne();
    EXPECT_TRUE(fs::exists(_directory / "variable" / "Test.toml"));

    settings.Set(nullptr);
#ifdef _WIN32
    appData.Set(Utf8(_directory / "appdata").c_str());
    saveOne();
    EXPECT_TRUE(fs::exists(_directory / "appdata" / "VOK" / "Test.toml"));
#else
    config.Set(Utf8(_directory / "xdg").c_str());
    saveOne();
    EXPECT_TRUE(fs::exists(_directory / "xdg" / "vok" / "Test.toml"));

    // A relative path here is passed over, not reported: the search goes on to HOME, and no folder
    // named relative may appear in the working directory.
    config.Set("relative/ignored");
    home.Set(Utf8(_directory / "home").c_str());
    saveOne();
    EXPECT_TRUE(fs::exists(_directory / "home" / ".config" / "vok" / "Test.toml"));
    EXPECT_FALSE(fs::exists("relative"));

    config.Set(nullptr);
    home.Set(nullptr);
    // With no variable left there is no place to store anything, and opening fails with a reason
    // instead of falling back to the working directory.
    Repository::CloseAll();
    EXPECT_EQ(Open(), nullptr);
    EXPECT_STRNE(Repository::GetLastProblem(), "");
#endif
}

// The helper executable sits beside this one.
fs::path WriterPath() {
#ifdef _WIN32
    wchar_t self[MAX_PATH * 4];
    // The returned length bounds the string, so the rest of the buffer is never looked at.
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    return fs::path(std::wstring(self, length)).parent_path() / VOK_SETTING_WRITER;
#else
    // The link leads to the running executable itself, so the helper is found whatever the working
    // directory is.
    return fs::read_symlink("/proc/self/exe").parent_path() / VOK_SETTING_WRITER;
#endif
}

// Starts the helper with `arguments`; Wait gives its exit status.
class Child {
public:
    bool Start(const std::vector<std::string>& arguments) {
        return _process.Start(WriterPath(), arguments);
    }
    // Blocks until the helper ends; the test expects 0 for success.
    int Wait() { return _process.Wait(); }

private:
    voktest::ChildProcess _process;
};

TEST_F(SettingRepositoryTest, TwoProcessesSavingDifferentKeysBothKeepTheirs) {
    // Both sides save this many times, so that many chances arise for one to overwrite the other's
    // keys.
    const int rounds = 60;
    Child child;
    // The arguments are the directory, the repository's name, the prefix of the keys and the
    // number of rounds; the helper is expected to leave child0 to child59.
    ASSERT_TRUE(child.Start({Utf8(_directory), "Test", "child", std::to_string(rounds)}))
        << Utf8(WriterPath());
    // Begin once the other process is saving, so that the two overlap.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The space after child0 ends the key, so no longer key can match. Until the file exists,
    // Bytes gives an empty string and the loop goes on. Passing the deadline is not a failure by
    // itself; it keeps a broken helper from hanging the test, and the checks below then report it.
    while (Bytes(File()).find("child0 ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    Repository* repository = Open();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    // Saves after every single write, so each save has to take in what the other process added
    // since the last one. One that wrote only its own memory would lose the helper's keys.
    for (int n = 0; n < rounds; ++n) {
        ASSERT_EQ(WriteInt(repository, "parent" + std::to_string(n), n), 1);
        ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    }
    // Must come before the reopening, or the helper's last keys might not be in the file yet.
    ASSERT_EQ(child.Wait(), 0);

    repository = Reopen();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    for (const char* who : {"child", "parent"}) {
        for (int n = 0; n < rounds; ++n) {
            const std::string key = who + std::to_string(n);
            int value = -1;
            EXPECT_EQ(repository->ReadSetting(key.c_str(), &value, 1), 1) << key;
            EXPECT_EQ(value, n) << key;
        }
    }
    // Neither side may leave a temporary file, nor may either have failed because the other
    // cleaned up while it was saving.
    EXPECT_TRUE(NamesWith(".tmp-").empty());
}
}  // namespace
