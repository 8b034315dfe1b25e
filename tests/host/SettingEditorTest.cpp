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

// EXPECT_TRUE rather than ASSERT_TRUE, since the ASSERT macros need a void function: a text that
// fails to parse marks the test failed, yet the caller goes on with whatever the table holds.
toml::table Parsed(const std::string& text) {
    toml::table table;
    std::string problem;
    EXPECT_TRUE(VOKSettingFormat::Parse(text, "test.toml", table, problem)) << problem;
    return table;
}

// Keys and values kept alive for the entries that point at them.
struct Writes {
    // Paired with values by index; Entries() counts the keys alone, so a key without a value would
    // read past the end of values.
    std::vector<std::string> keys;
    std::vector<Value> values;
    // The entries hold addresses of elements in the two vectors, so the Writes object must outlive
    // them and neither vector may grow or be reassigned meanwhile.
    std::vector<Entry> Entries() const {
        std::vector<Entry> entries;
        for (std::size_t i = 0; i < keys.size(); ++i) entries.push_back({&keys[i], &values[i]});
        return entries;
    }
};

TEST(SettingCheckTest, ATextThatDoesNotSayWhatTheSaveMeantIsCaughtNamingTheEntry) {
    // These two writes are the same for every row: an integer 1 under n and the string x under s,
    // both expected at the root of the new text.
    const Writes writes{{"n", "s"}, {Value(1), Value(std::string("x"))}};
    const struct {
        const char* what;
        std::string before;
        // Judged as a parsed table, so only keys, kinds and values count: the first row loses its
        // comment and still passes. In the second, n and s land under a.b, so the root has no n.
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
        // A passing row ends here, because searching the problem for a null name would be
        // undefined behaviour.
        if (!c.named) {
            EXPECT_TRUE(passes) << problem;
            continue;
        }
        EXPECT_FALSE(passes);
        // The name sought is the top-level key, so a change deep inside t is reported as t; for
        // the added entry it is a word of the message instead.
        EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
    }
}

TEST(SettingEditorTest, TheWholeFileRewriteKeepsTheByteOrderMarkTheLineEndsAndANaNsSign) {
    const std::string text =
        "\xEF\xBB\xBF# mine\r\nx = -nan\r\ny = nan\r\nz = 0x10\r\n[t]\r\nw = 'a\\b'\r\n";
    const toml::table before = Parsed(text);
    // Negative zero equals 0.0 under ==, so the read-back check below is what notices a sign lost
    // in writing this new entry.
    const Writes writes{{"new"}, {Value(-0.0f)}};
    const std::string afresh = VOKSettingEditor::Afresh(text, before, writes.Entries());
    EXPECT_EQ(afresh.compare(0, 3, "\xEF\xBB\xBF"), 0) << afresh;
    // The sign of a NaN is looked for in the text itself, as a NaN compares unequal even to
    // itself.
    EXPECT_NE(afresh.find("x = -nan\r\n"), std::string::npos) << afresh;
    EXPECT_NE(afresh.find("y = nan\r\n"), std::string::npos) << afresh;
    // Visits every LF of the result, those of the new entry's line included, and wants a CR right
    // before it.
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
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the mark.
    EXPECT_EQ(fresh.rfind("\xEF\xBB\xBF", 0), std::string::npos);
}

// A save that only replaces values gets the text Apply gives and where each new value stands;
// any other save is left to Apply and the whole check.
TEST(SettingEditorTest, InPlaceEditingTakesOnlyValuesReplacedByOnesOfTheSameKind) {
    // The accented letter is one character but two bytes, so on that line a byte offset and a
    // character count part before the value is reached.
    const std::string text =
        "# mine\r\n\"caf\xC3\xA9\" = 'old'  # accents\r\nn = 7\r\nf = 0.5\r\nw = 2\r\n"
        "m = \"\"\"two\r\nlines\"\"\"\r\n[t]\r\nu = 1\r\n";
    const toml::table table = Parsed(text);
    const struct {
        const char* what;
        Writes writes;
        bool inPlace;
        // How many values really change: writing 7 over 7 and 0.5 over 0.5 succeeds in place but
        // reports none. Rows that are refused never get as far as comparing it.
        std::size_t replaced;
    } cases[] = {
        {"values of the same kind",
         {{"caf\xC3\xA9", "n", "f"}, {Value(std::string("new \"q\"")), Value(-8), Value(0.25f)}},
         true,
         3},
        {"a value written again as it is", {{"n", "f"}, {Value(7), Value(0.5f)}}, true, 0},
        {"a new key", {{"n", "new"}, {Value(8), Value(1)}}, false, 0},
        {"a float over a whole number", {{"w"}, {Value(2.5f)}}, false, 0},
        {"an integer over a float", {{"f"}, {Value(1)}}, false, 0},
        {"a value over two lines", {{"m"}, {Value(std::string("one"))}}, false, 0},
        {"a key naming a table", {{"t"}, {Value(1)}}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out, applied, problem;
        std::vector<VOKSettingEditor::Replaced> replaced;
        const std::vector<Entry> entries = c.writes.Entries();
        ASSERT_EQ(VOKSettingEditor::ApplyInPlace(text, table, entries, out, replaced), c.inPlace);
        // After a refusal neither the text nor the list of places is looked at, so the test asks
        // nothing of them.
        if (!c.inPlace) continue;
        ASSERT_TRUE(VOKSettingEditor::Apply(text, table, entries, applied, problem)) << problem;
        // Apply serves as the reference: the shortcut must give the same text byte for byte,
        // comments and line ends included.
        EXPECT_EQ(out, applied);
        ASSERT_EQ(replaced.size(), c.replaced);
        std::vector<toml::table> readBack;
        EXPECT_TRUE(
            VOKSettingCheck::ReadsBackInPlace(out, replaced, "test.toml", readBack, problem))
            << problem;
        // Each value read back is the whole new text's own, source position and all.
        const toml::table whole = Parsed(out);
        // Runs once for each replaced value, and not at all for the row that rewrites values as
        // they are.
        for (std::size_t i = 0; i < replaced.size(); ++i) {
            const toml::node* mine = nullptr;
            for (const toml::table& read : readBack)
                mine = mine ? mine : read.get(*replaced[i].entry->key);
            const toml::node* theirs = whole.get(*replaced[i].entry->key);
            ASSERT_TRUE(mine && theirs);
            EXPECT_TRUE(VOKSettingCheck::Same(*mine, *theirs));
            EXPECT_EQ(mine->source().begin, theirs->source().begin);
            EXPECT_EQ(mine->source().end, theirs->source().end);
        }
    }
}

// The value-by-value check refuses a value that is not where the editor says, that does not end
// its line, or that does not hold what was written.
TEST(SettingCheckTest, AValueReadBackInItsPlaceMustStandThereAloneAndHoldWhatWasWritten) {
    const std::string key = "n";
    const struct {
        const char* what;
        std::string text;
        Value value;
        // Line and column of the value's first character, both counted from 1: in "a = 1\nn = 5"
        // the 5 stands at {2, 5}. A byte-order mark takes up no column, so the third row has {1,
        // 5}.
        toml::source_position at;
        bool passes;
    } cases[] = {
        {"in its place", "a = 1\r\nn = 5 # c\r\nb = 2", Value(5), {2, 5}, true},
        {"on the last line, no line end", "a = 1\nn = 5", Value(5), {2, 5}, true},
        {"after a byte-order mark", "\xEF\xBB\xBFn = 5\n", Value(5), {1, 5}, true},
        {"a column off", "a = 1\nn = 5\n", Value(5), {2, 6}, false},
        {"a line off", "a = 1\nn = 5\n", Value(5), {1, 5}, false},
        {"beyond the text", "n = 5\n", Value(5), {3, 5}, false},
        {"another key there", "a = 1\nm = 5\n", Value(5), {2, 5}, false},
        {"more on its line", "n = 5 6\n", Value(5), {1, 5}, false},
        {"another value", "n = 6\n", Value(5), {1, 5}, false},
        {"another kind", "n = 5.0\n", Value(5), {1, 5}, false},
        {"a string left open", "n = \"5\n", Value(std::string("5")), {1, 5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only points at the key and the row's value, both of which outlive the call below.
        const Entry entry{&key, &c.value};
        std::vector<toml::table> readBack;
        std::string problem;
        EXPECT_EQ(VOKSettingCheck::ReadsBackInPlace(c.text, {{&entry, c.at}}, "test.toml", readBack,
                                                    problem),
                  c.passes)
            << problem;
        if (!c.passes) {
            // The space after n makes the whole key match, not a longer one starting with n. The
            // message must name the entry that was written, even where the text holds m in its
            // place.
            EXPECT_NE(problem.find("entry n "), std::string::npos) << problem;
        }
    }
}
}  // namespace
