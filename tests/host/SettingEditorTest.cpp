// The check a save makes before it puts a text in place, and the whole-file rewrite it falls back
// on, on texts made to fail or to test what the rewrite keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VOKToml.h"
#include "detail/VOKSettingCheck.h"
#include "detail/VOKSettingEditor.h"
#include "detail/VOKSettingFormat.h"

namespace {
using Value = VOKSettingFormat::Value;
using Entry = VOKSettingEditor::Entry;

toml::table Parsed(const std::string& text) {
    toml::table table;
    std::string problem;
    EXPECT_TRUE(VOKSettingFormat::Parse(text, "test.toml", table, problem)) << problem;
    return table;
}

// Keys and values kept alive for the entries that point at them.
struct Writes {
    std::vector<std::string> keys;
    std::vector<Value> values;
    std::vector<Entry> Entries() const {
        std::vector<Entry> entries;
        for (std::size_t i = 0; i < keys.size(); ++i) entries.push_back({&keys[i], &values[i]});
        return entries;
    }
};

TEST(SettingCheckTest, ATextThatDoesNotSayWhatTheSaveMeantIsCaughtNamingTheEntry) {
    const Writes writes{{"n", "s"}, {Value(1), Value(std::string("x"))}};
    const struct {
        const char* what;
        std::string before;
        std::string after;
        const char* named;  // null: the text passes
    } cases[] = {
        {"as meant", "# c\n[a.b]\n[a]\n", "n = 1\ns = \"x\"\n[a.b]\n[a]\n", nullptr},
        // What the editor used to write for a table defined after its child.
        {"new entries inside a table", "[a.b]\n[a]\ny = 2\n",
         "[a.b]\nn = 1\ns = \"x\"\n[a]\ny = 2\n", "n"},
        {"an entry of another kind", "", "n = 1.0\ns = \"x\"\n", "n"},
        {"a whole number for a float", "", "n = 1\ns = 1\n", "s"},
        {"another entry changed", "k = 1\n", "k = 2\nn = 1\ns = \"x\"\n", "k"},
        {"another entry lost", "k = 1\n[t]\nz = 1\n", "k = 1\nn = 1\ns = \"x\"\n", "t"},
        {"-0.0 become 0.0", "k = -0.0\n", "k = 0.0\nn = 1\ns = \"x\"\n", "k"},
        {"a nested value changed", "[t]\nu = [1, { v = 2 }]\n",
         "n = 1\ns = \"x\"\n[t]\nu = [1, { v = 3 }]\n", "t"},
        {"an entry added", "", "n = 1\ns = \"x\"\nextra = 1\n", "neither"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem;
        const bool passes = VOKSettingCheck::ReadsBack(Parsed(c.before), writes.Entries(),
                                                       Parsed(c.after), problem);
        if (!c.named) {
            EXPECT_TRUE(passes) << problem;
            continue;
        }
        EXPECT_FALSE(passes);
        EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
    }
}

TEST(SettingEditorTest, TheWholeFileRewriteKeepsTheByteOrderMarkTheLineEndsAndANaNsSign) {
    const std::string text =
        "\xEF\xBB\xBF# mine\r\nx = -nan\r\ny = nan\r\nz = 0x10\r\n[t]\r\nw = 'a\\b'\r\n";
    const toml::table before = Parsed(text);
    const Writes writes{{"new"}, {Value(-0.0f)}};
    const std::string afresh = VOKSettingEditor::Afresh(text, before, writes.Entries());
    EXPECT_EQ(afresh.compare(0, 3, "\xEF\xBB\xBF"), 0) << afresh;
    EXPECT_NE(afresh.find("x = -nan\r\n"), std::string::npos) << afresh;
    EXPECT_NE(afresh.find("y = nan\r\n"), std::string::npos) << afresh;
    for (std::size_t at = afresh.find('\n'); at != std::string::npos;
         at = afresh.find('\n', at + 1))
        EXPECT_EQ(afresh[at - 1], '\r') << "a bare LF at " << at;
    std::string problem;
    EXPECT_TRUE(VOKSettingCheck::ReadsBack(before, writes.Entries(), Parsed(afresh), problem))
        << problem;

    // A file with LF ends and no mark gets neither.
    const std::string plain = "x = -nan\n";
    const std::string fresh = VOKSettingEditor::Afresh(plain, Parsed(plain), writes.Entries());
    EXPECT_EQ(fresh.find('\r'), std::string::npos);
    EXPECT_EQ(fresh.rfind("\xEF\xBB\xBF", 0), std::string::npos);
}
}  // namespace
