// Saving the settings repository: what others wrote is merged and kept, a person's text stays
// as written but for the values that changed, and a save that has nothing to write leaves the
// file alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "SettingRepositoryTest.h"
#include "VOKToml.h"

using namespace vokrepo;

namespace {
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

    toml::parse_result before = toml::parse(others);
    toml::parse_result after = toml::parse(Bytes(File()));
    ASSERT_TRUE(before && after) << Bytes(File());
    toml::table kept = std::move(after).table();
    EXPECT_EQ(kept["Own"].value<std::int64_t>(), 5);
    kept.erase("Own");
    EXPECT_EQ(kept, before.table()) << Bytes(File());
    // Their text too, byte for byte: the new entry follows the last top-level value.
    std::string expected = others;
    expected.insert(expected.find("[section]"), "Own = 5\n");
    EXPECT_EQ(Bytes(File()), expected);

    // Another process changes the file after this one read it: the next save starts from the
    // file as it is now, not from the copy in memory.
    std::string changed = Bytes(File());
    changed.insert(changed.find("Own"), "Later = 7\nhex = 1\n");
    changed.erase(changed.find("hex = 0xFF\n"), 11);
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
    EXPECT_EQ(repository->SaveRepository(nullptr), 1);
    EXPECT_EQ(Bytes(File()), edited);
}

using Value = std::variant<std::string, float, int>;
using Writes = std::vector<std::pair<std::string, Value>>;

long Write(Repository* repository, const std::string& key, const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return WriteText(repository, key, *text);
    if (const auto* number = std::get_if<float>(&value))
        return WriteFloat(repository, key, *number);
    return WriteInt(repository, key, std::get<int>(value));
}

// The file before, the writes of one save in their order, and the file after it.
struct Edit {
    const char* what;
    std::string before;
    Writes writes;
    std::string after;
};

TEST_F(SettingRepositoryTest, SaveChangesOnlyTheTextOfChangedValuesAndAddsNewEntriesInOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Edit edits[] = {
        {"a value replaced in its place",
         "# notes\n\nName   =   \"Desk\"   # mine\nCount = 1\n",
         {{"Name", std::string("Door")}},
         "# notes\n\nName   =   \"Door\"   # mine\nCount = 1\n"},
        {"values the file already holds keep their text",
         "Scale = 2.0\nX = 0.10\nY = 1e0\nZ = nan\nT = 'lit'\nN = 0x10\nB = \"\"\"\nb\"\"\"\n",
         {{"Scale", 2.0f},
          {"X", 0.1f},
          {"Y", 1.0f},
          {"Z", nan},
          {"T", std::string("lit")},
          {"N", 16},
          {"B", std::string("b")}},
         "Scale = 2.0\nX = 0.10\nY = 1e0\nZ = nan\nT = 'lit'\nN = 0x10\nB = \"\"\"\nb\"\"\"\n"},
        {"a float over an equal whole number becomes a float, as it is one from now on",
         "a = 1 # c\nb = -0\n",
         {{"a", 1.0f}, {"b", -0.0f}},
         "a = 1.0 # c\nb = -0.0\n"},
        {"a value of another kind, or another sign of zero",
         "A = \"x\" # c\nZ = 0.0\nW = 2\n",
         {{"A", 3}, {"Z", -0.0f}, {"W", 2.5f}},
         "A = 3 # c\nZ = -0.0\nW = 2.5\n"},
        {"new entries after the last value, before the tables, in the order written",
         "a = 1\n\n# theirs\n[t]\nx = 1\n",
         {{"z", 1}, {"b", std::string("two")}, {"a", 0}},
         "a = 0\nz = 1\nb = \"two\"\n\n# theirs\n[t]\nx = 1\n"},
        {"no value yet: before the first table",
         "# head\n[t]\nx = 1\n",
         {{"a", 1}},
         "# head\na = 1\n[t]\nx = 1\n"},
        {"a dotted key is a table", "d.e = 1\n[t]\n", {{"a", 1}}, "a = 1\nd.e = 1\n[t]\n"},
        // toml++ places a table defined after its children at its own header: the new entries
        // still go before the earliest header.
        {"a sub-table before its table, no top-level value",
         "# head\n[a.b]\nx = 1\n[a]\ny = 2\n",
         {{"n", 1}, {"m", std::string("s")}},
         "# head\nn = 1\nm = \"s\"\n[a.b]\nx = 1\n[a]\ny = 2\n"},
        {"an array of sub-tables before its table",
         "[[a.b]]\nx = 1\n[[a.b]]\nx = 2\n[a]\ny = 2\n",
         {{"n", 1}},
         "n = 1\n[[a.b]]\nx = 1\n[[a.b]]\nx = 2\n[a]\ny = 2\n"},
        {"deeper children first, then other tables, CR LF",
         "# c\r\n\r\n[a.b.c]\r\nz = 1\r\n[t]\r\n[a]\r\n[a.b]\r\nw = 1\r\n",
         {{"n", 1.5f}},
         "# c\r\n\r\nn = 1.5\r\n[a.b.c]\r\nz = 1\r\n[t]\r\n[a]\r\n[a.b]\r\nw = 1\r\n"},
        {"a table whose only content is a dotted key, defined after its child",
         "[x.y]\nk = 1\n[x]\nz.w = 1\n",
         {{"n", 1}},
         "n = 1\n[x.y]\nk = 1\n[x]\nz.w = 1\n"},
        {"a sub-table before its table, after top-level values",
         "v = 1\n# tables\n[a.b]\n[a]\n",
         {{"n", 1}},
         "v = 1\nn = 1\n# tables\n[a.b]\n[a]\n"},
        {"no newline at the end", "a = 1 # c", {{"b", 2}}, "a = 1 # c\nb = 2\n"},
        {"only comments", "# only\n", {{"a", 1}}, "# only\na = 1\n"},
        {"lines ended CR LF",
         "a = 1\r\n# c\r\n",
         {{"a", 5}, {"b", 2}},
         "a = 5\r\nb = 2\r\n# c\r\n"},
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "a = 1 # \xC3\xBC\n",
         {{"a", 2}},
         "\xEF\xBB\xBF"
         "a = 2 # \xC3\xBC\n"},
        {"values over several lines",
         "s = \"\"\"one\ntwo\"\"\"  # c\narr = [\n  1,\n  2,\n]\nafter = 1\n",
         {{"s", std::string("x")}, {"n", 1}},
         "s = \"x\"  # c\narr = [\n  1,\n  2,\n]\nafter = 1\nn = 1\n"},
        {"characters of several bytes before the value",
         "\"\xD0\xBA\xD0\xBB\" = \"\xC3\xA9\xF0\x9F\x98\x80\" # \xC3\xBC\n\"\xC3\xA9\" = 1\n",
         {{"\xD0\xBA\xD0\xBB", std::string("x")}, {"\xC3\xA9", 2}},
         "\"\xD0\xBA\xD0\xBB\" = \"x\" # \xC3\xBC\n\"\xC3\xA9\" = 2\n"},
        {"an inline table or array replaced",
         "p = { x = 1 }\nq = [1, 2] # c\n",
         {{"p", 3}, {"q", std::string("r")}},
         "p = 3\nq = \"r\" # c\n"},
        {"keys that need quotes",
         "a = 1\n",
         {{"with space", 1}, {"a.b", std::string("\n")}},
         "a = 1\n\"with space\" = 1\n\"a.b\" = \"\\n\"\n"},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        Put(File(), edit.before);
        Repository* repository = Reopen();
        ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
        for (const auto& [key, value] : edit.writes) ASSERT_EQ(Write(repository, key, value), 1);
        ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
        EXPECT_EQ(Bytes(File()), edit.after);
    }
}

TEST_F(SettingRepositoryTest, KeyNamingATableIsRefusedNamingItAndAnEmptyFileGetsTheHeader) {
    // A value cannot take the place of a table without losing what a person wrote in it: the
    // save is refused, naming the entry, and the file stays byte for byte, comments and all.
    const char* const tables[] = {
        "# kept\nkept = 'x'\n[a]\nx = 1 # mine\n",
        "# kept\n[[a]]\nx = 1\n[[a]]\n",
        "# kept\na.b = 1 # mine\n",
        "# kept\n[a.b]\nx = 1\n",
    };
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        Put(File(), table);
        Repository* repository = Reopen();
        ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
        ASSERT_EQ(WriteInt(repository, "a", 1), 1);
        ASSERT_EQ(WriteInt(repository, "other", 2), 1);
        EXPECT_EQ(repository->SaveRepository(nullptr), 0);
        const std::string problem = Repository::GetLastProblem();
        EXPECT_NE(problem.find("table under the key a "), std::string::npos) << problem;
        EXPECT_EQ(Bytes(File()), table);
    }

    // A file that is there but empty starts like a new one: with the comment that explains it.
    Put(File(), "");
    Repository* repository = Reopen();
    ASSERT_EQ(WriteInt(repository, "a", 2), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    const std::string fresh = Bytes(File());
    EXPECT_EQ(fresh.rfind('#', 0), 0u) << fresh;
    EXPECT_EQ(fresh.substr(fresh.size() - 6), "a = 2\n") << fresh;
}

TEST_F(SettingRepositoryTest, AReadAfterASaveGivesWhatANewProcessReads) {
    // The file says `1`; the float 1.0 written over it makes it a float literal, so that an
    // integer read fails here and in a new process alike; an integer written over a float the
    // same, the other way round.
    Put(File(), "a = 1\nb = 2.0\n");
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    ASSERT_EQ(WriteFloat(repository, "a", 1.0f), 1);
    ASSERT_EQ(WriteInt(repository, "b", 2), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    EXPECT_EQ(Bytes(File()), "a = 1.0\nb = 2\n");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in the saving process" : "in a new process");
        int whole = 0;
        float number = 0;
        EXPECT_EQ(repository->ReadSetting("a", &whole, 1), 0);
        EXPECT_EQ(repository->ReadSetting("a", &number, 1), 1);
        EXPECT_EQ(number, 1.0f);
        EXPECT_EQ(repository->ReadSetting("b", &whole, 1), 1);
        EXPECT_EQ(whole, 2);
        repository = Reopen();
        ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    }
}

TEST_F(SettingRepositoryTest, APersonsCommentedFileSurvivesSeveralSaves) {
    const std::string byHand =
        "# My snaps, kept by hand.\n"
        "\n"
        "# Desk view\n"
        "NameOfSnap1 = \"Desk\"          # the name I gave it\n"
        "ScaleFromVirtualToReal1 = 2     # twice life size\n"
        "UserPositionInModel1_X = 0.10   # metres\n"
        "\n"
        "LastSnapId = 1\n"
        "\n"
        "# Another module's settings, not ours.\n"
        "[other.module]\n"
        "colour = 'blue'   # theirs\n";
    Put(File("ImmersiveSnap"), byHand);

    // The first save: one value changed, two written again unchanged, one entry new.
    Repository* repository = Open("ImmersiveSnap");
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    ASSERT_EQ(WriteText(repository, "NameOfSnap1", "Desk, left"), 1);
    ASSERT_EQ(WriteFloat(repository, "ScaleFromVirtualToReal1", 2.0f), 1);
    ASSERT_EQ(WriteFloat(repository, "UserPositionInModel1_X", 0.1f), 1);
    ASSERT_EQ(WriteText(repository, "Comment1", "by the window"), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    std::string expected = byHand;
    expected.replace(expected.find("\"Desk\""), 6, "\"Desk, left\"");
    // A float written over a whole number is a float from now on.
    expected.replace(expected.find("= 2     #"), 9, "= 2.0     #");
    expected.insert(expected.find("\n\n# Another") + 1, "Comment1 = \"by the window\"\n");
    ASSERT_EQ(Bytes(File("ImmersiveSnap")), expected);

    // The person edits the file again; then another process saves.
    expected.insert(expected.find("LastSnapId"), "# my latest\n");
    Put(File("ImmersiveSnap"), expected);
    repository = Reopen("ImmersiveSnap");
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    ASSERT_EQ(WriteInt(repository, "LastSnapId", 2), 1);
    ASSERT_EQ(WriteText(repository, "NameOfSnap2", "Door"), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    expected.replace(expected.find("LastSnapId = 1"), 14, "LastSnapId = 2");
    expected.insert(expected.find("\n\n# Another") + 1, "NameOfSnap2 = \"Door\"\n");
    ASSERT_EQ(Bytes(File("ImmersiveSnap")), expected);

    // A third save from the same process, which now holds the file it wrote.
    ASSERT_EQ(WriteFloat(repository, "ScaleFromVirtualToReal1", 0.5f), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    expected.replace(expected.find("= 2.0     #"), 11, "= 0.5     #");
    EXPECT_EQ(Bytes(File("ImmersiveSnap")), expected);
}

// Save after save from one process, each replacing values in place with values of the same kind
// (checked value by value, the values' places in the file then known without a parse), writes
// round after round what a process that opened the file afresh writes from the same text; a
// new process then reads every value as last written. A value over two lines, replaced first,
// moves the lines below it.
TEST_F(SettingRepositoryTest, SavesThatOnlyReplaceValuesWriteWhatAFreshProcessWould) {
    const std::string byHand =
        "# kept by hand\r\n"
        "\"caf\xC3\xA9 \xE2\x82\xAC\" = \"first\"   # a key with accents\r\n"
        "title = 'literal'\r\n"
        "count = 7 # seven\r\n"
        "ratio = 0.5\r\n"
        "note = \"\"\"two\r\nlines\"\"\"\r\n"
        "scale = 1e3\r\n"
        "\r\n"
        "[other]\r\n"
        "colour = 'blue'\r\n";
    Put(File("Chain"), byHand);
    Repository* chain = Open("Chain");
    ASSERT_NE(chain, nullptr) << Repository::GetLastProblem();
    using Written = std::variant<std::string, float, int>;
    const std::vector<std::pair<std::string, char>> keys = {{"caf\xC3\xA9 \xE2\x82\xAC", 's'},
                                                            {"title", 's'},
                                                            {"count", 'i'},
                                                            {"ratio", 'f'},
                                                            {"scale", 'f'},
                                                            {"note", 's'}};
    const std::vector<std::string> texts = {"",
                                            "a \"quote\" and a \\ backslash",
                                            "caf\xC3\xA9 \xE4\xB8\xAD",
                                            "two\nlines",
                                            "tab\there",
                                            std::string(70, 'x'),
                                            "# not a comment"};
    const std::vector<float> floats = {0.0f,
                                       -0.0f,
                                       1e-45f,
                                       3.4028235e38f,
                                       -2.5f,
                                       std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN(),
                                       0.1f,
                                       12345.678f};
    const std::vector<int> ints = {0, -1, 7, 2147483647, -2147483647 - 1, 42};
    std::mt19937 random(20270104);
    std::map<std::string, Written> last;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const std::string before = Bytes(File("Chain"));
        const std::string name = "Fresh" + std::to_string(round);
        Put(File(name.c_str()), before);
        Repository* fresh = Open(name.c_str());
        ASSERT_NE(fresh, nullptr) << Repository::GetLastProblem();
        for (const auto& [key, kind] : keys) {
            // First the value over two lines alone, then the one below it, then any.
            if (round == 0 ? key != "note" : round == 1 ? key != "scale" : random() % 2 != 0)
                continue;
            Written value;
            if (kind == 's') value = round == 0 ? "one line" : texts[random() % texts.size()];
            if (kind == 'f') value = floats[random() % floats.size()];
            if (kind == 'i') value = ints[random() % ints.size()];
            for (Repository* repository : {chain, fresh}) {
                const long written =
                    kind == 's'   ? WriteText(repository, key, std::get<std::string>(value))
                    : kind == 'f' ? WriteFloat(repository, key, std::get<float>(value))
                                  : WriteInt(repository, key, std::get<int>(value));
                ASSERT_EQ(written, 1) << key;
            }
            last[key] = value;
        }
        ASSERT_EQ(chain->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
        ASSERT_EQ(fresh->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
        ASSERT_EQ(Bytes(File("Chain")), Bytes(File(name.c_str())));
    }
    chain = Reopen("Chain");
    ASSERT_NE(chain, nullptr) << Repository::GetLastProblem();
    for (const auto& [key, value] : last) {
        SCOPED_TRACE(key);
        if (const auto* text = std::get_if<std::string>(&value)) {
            VOKString read;
            ASSERT_EQ(chain->ReadSetting(key.c_str(), &read), 1);
            EXPECT_EQ(std::string(read.CastToCharPtr()), *text);
        } else if (const auto* number = std::get_if<float>(&value)) {
            float read = 0;
            ASSERT_EQ(chain->ReadSetting(key.c_str(), &read, 1), 1);
            if (std::isnan(*number))
                EXPECT_TRUE(std::isnan(read));
            else
                EXPECT_EQ(Bits(read), Bits(*number));
        } else {
            int read = 0;
            ASSERT_EQ(chain->ReadSetting(key.c_str(), &read, 1), 1);
            EXPECT_EQ(read, std::get<int>(value));
        }
    }
    EXPECT_NE(Bytes(File("Chain")).find("# kept by hand\r\n"), std::string::npos);
    EXPECT_NE(Bytes(File("Chain")).find("colour = 'blue'\r\n"), std::string::npos);
}

// A dropped write is this process's change no more: the key reads as this process last read or
// saved it, and a later save leaves it as the file then holds it, another process's value or none.
TEST_F(SettingRepositoryTest, ADroppedWriteReadsAsStoredAndNoLaterSaveWritesIt) {
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    ASSERT_EQ(WriteInt(repository, "a", 1), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1);
    ASSERT_EQ(WriteInt(repository, "a", 2), 1);
    ASSERT_EQ(WriteInt(repository, "b", 3), 1);
    ASSERT_EQ(WriteInt(repository, "kept", 4), 1);
    EXPECT_EQ(repository->DropPendingWrite("a"), 1);
    EXPECT_EQ(repository->DropPendingWrite("b"), 1);
    for (const char* none : {"a", "never written", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(repository->DropPendingWrite(none), 0) << (none ? none : "null");
    int a = 0, b = 0;
    EXPECT_EQ(repository->ReadSetting("a", &a, 1), 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(repository->ReadSetting("b", &b, 1), 0);

    // Another process stores a = 5 meanwhile; the next save writes only what is still pending.
    std::string other = Bytes(File());
    const std::size_t at = other.find("a = 1");
    ASSERT_NE(at, std::string::npos) << other;
    other.replace(at, 5, "a = 5");
    Put(File(), other);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    repository = Reopen();
    int kept = 0;
    EXPECT_EQ(repository->ReadSetting("a", &a, 1), 1);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(repository->ReadSetting("b", &b, 1), 0);
    EXPECT_EQ(repository->ReadSetting("kept", &kept, 1), 1);
    EXPECT_EQ(kept, 4);
}

TEST_F(SettingRepositoryTest, SaveRemovesTemporaryFilesLeftByAKilledSaver) {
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
    ASSERT_EQ(WriteInt(repository, "a", 2), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1);
    EXPECT_TRUE(fs::exists(_directory / "Test.toml.lock"));
}
}  // namespace
