// Saving the settings repository: what others wrote is merged and kept, and a save that has
// nothing to write leaves the file alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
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
    EXPECT_EQ(repository->SaveRepository(nullptr), 1);
    EXPECT_EQ(Bytes(File()), edited);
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
