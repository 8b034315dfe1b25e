// Hostile settings files, as a table: the host's repository, the library and the tool read each
// one without crashing. A file that does not parse makes the repository unavailable, with the
// file and line named, and is never written; where one value is of the wrong kind or out of
// range only that read fails; no file is rewritten unless a save was asked for and it parsed,
// and a save changes nothing but the value it saves, in its place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "VOKReliability.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace vokrel;

namespace {
// The empty file is listed as Opens although it holds no slot 1; RunCase makes an exception for it
// by looking at the bytes.
enum class Outcome {
    Unavailable,   // does not parse
    Opens,         // parses, slot 1 loads
    OneReadFails,  // parses, one read of slot 1 fails, so slot 1 does not load
};
enum class Kind { None, String, Float, Int };

// One row of the table. The text in what is more than a label: ExpectTheOddValue and RunCase
// compare against it, so renaming a case means changing it there too.
struct Hostile {
    std::string what;
    std::string bytes;
    Outcome outcome;
    const char* key = nullptr;  // the odd entry, for Opens and OneReadFails
    Kind kind = Kind::None;     // the kind the library reads it as
};

std::string Repeat(const std::string& part, std::size_t times) {
    std::string text;
    text.reserve(part.size() * times);
    for (std::size_t n = 0; n < times; ++n) text += part;
    return text;
}

// The file with the line of `key` replaced.
std::string WithLine(const std::string& file, const std::string& key, const std::string& line) {
    // The newline in front ties the match to the start of a line, and " = " keeps Comment1 from
    // matching Comment10. A key on the very first line is not found, and the file then comes back
    // unchanged.
    const std::size_t at = file.find("\n" + key + " = ");
    if (at == std::string::npos) return file;
    const std::size_t end = file.find('\n', at + 1);
    // The newlines on both sides of the old line are kept, so the new line is passed without one.
    // The replaced line must end in a newline, because end is used as a position.
    return file.substr(0, at + 1) + line + file.substr(end);
}

std::vector<Hostile> Cases(const std::string& valid) {
    // Far beyond the 256 levels that still open in NestingLimitCountsOnlyRealLevels, and enough to
    // exhaust the stack of a parser that recurses without a limit.
    const std::size_t deep = 100000;
    // The searched text is 15 characters long, so cutting at name + 18 ends the file three
    // characters into the snap's name, before the closing quote.
    const std::size_t name = valid.find("NameOfSnap1 = \"");
    // Some values are chosen to catch a careless conversion. 4294967298 is 2^32 + 2 and would
    // become a plausible 2 if cut to 32 bits; 1e300 is far above the largest float, about 3.4e38;
    // 0xC3 opens a two-byte UTF-8 sequence that 0x28 cannot continue.
    return {
        {"empty", "", Outcome::Opens},
        {"truncated in a string", valid.substr(0, name + 18), Outcome::Unavailable},
        {"leading NUL bytes", std::string(16, '\0') + valid, Outcome::Unavailable},
        {"invalid UTF-8 in a string",
         WithLine(valid, "NameOfSnap1", "NameOfSnap1 = \"sn\xC3\x28p\""), Outcome::Unavailable},
        {"byte-order mark", "\xEF\xBB\xBF" + valid, Outcome::Opens},
        {"deep dotted key", Repeat("a.", deep) + "b = 1\n" + valid, Outcome::Unavailable},
        {"deep table header", valid + "[" + Repeat("a.", deep) + "b]\n", Outcome::Unavailable},
        {"deep inline tables", valid + "x = " + Repeat("{a=", deep) + "1" + Repeat("}", deep),
         Outcome::Unavailable},
        {"deep dotted key in an inline table", valid + "x = {" + Repeat("a.", deep) + "b = 1}\n",
         Outcome::Unavailable},
        {"deep arrays", valid + "x = " + Repeat("[", deep) + Repeat("]", deep) + "\n",
         Outcome::Unavailable},
        {"one-megabyte string",
         WithLine(valid, "Comment1", "Comment1 = \"" + std::string(1 << 20, 'm') + "\""),
         Outcome::Opens, "Comment1", Kind::String},
        {"duplicate key", valid + "NameOfSnap1 = \"again\"\n", Outcome::Unavailable},
        {"a key of the wrong kind", WithLine(valid, "NameOfSnap1", "NameOfSnap1 = 5"),
         Outcome::OneReadFails, "NameOfSnap1", Kind::String},
        {"an integer outside 32 bits",
         WithLine(valid, "TypeOfFilter1", "TypeOfFilter1 = 4294967298"), Outcome::OneReadFails,
         "TypeOfFilter1", Kind::Int},
        {"a float of 1e300",
         WithLine(valid, "UserPositionInModel1_X", "UserPositionInModel1_X = 1e300"),
         Outcome::OneReadFails, "UserPositionInModel1_X", Kind::Float},
        {"a whole number where a float is stored",
         WithLine(valid, "ScaleFromVirtualToReal1", "ScaleFromVirtualToReal1 = 2"), Outcome::Opens,
         "ScaleFromVirtualToReal1", Kind::Float},
        {"a float where a whole number is stored",
         WithLine(valid, "TypeOfFilter1", "TypeOfFilter1 = 1.0"), Outcome::OneReadFails,
         "TypeOfFilter1", Kind::Int},
        {"nan", WithLine(valid, "UserPositionInModel1_X", "UserPositionInModel1_X = nan"),
         Outcome::Opens, "UserPositionInModel1_X", Kind::Float},
        {"-0.0", WithLine(valid, "UserPositionInModel1_X", "UserPositionInModel1_X = -0.0"),
         Outcome::Opens, "UserPositionInModel1_X", Kind::Float},
    };
}

// Callers run CloseAll first, so that the file just written is read and not a repository still
// open. They do not delete the result, and must not use it after the next CloseAll.
VOKSettingRepository* Open() {
    return VOKSettingRepository::GetRepository("ImmersiveSnap", 0,
                                               VOKSettingRepository::ReadWriteAccess, nullptr);
}

// The odd entry as the host reads it: whether the read succeeds, and what it gave.
struct Read {
    bool ok = false;
    std::string text;
    // The float's raw bits, since -0.0f == 0.0f is true and a comparison of values would miss a
    // lost sign.
    std::uint32_t bits = 0;
    int integer = 0;
};
// Each destination starts with a value the file does not hold, so a failed read that still wrote
// to it shows up. A return of 1 counts as success; anything else is a refused read.
Read ReadOdd(VOKSettingRepository& repository, const Hostile& c) {
    Read r;
    if (c.kind == Kind::String) {
        VOKString text("untouched");
        r.ok = repository.ReadSetting(c.key, &text) == 1;
        r.text = text.CastToCharPtr();
        if (!r.ok) {
            EXPECT_EQ(r.text, "untouched") << "a failed read changed its destination";
        }
    } else if (c.kind == Kind::Float) {
        // 12.5 is exact in binary, so the comparison after a failed read can be exact too.
        float value = 12.5f;
        r.ok = repository.ReadSetting(c.key, &value, 1) == 1;
        std::memcpy(&r.bits, &value, sizeof value);
        if (!r.ok) {
            EXPECT_EQ(value, 12.5f) << "a failed read changed its destination";
        }
    } else if (c.kind == Kind::Int) {
        int value = -7;
        r.ok = repository.ReadSetting(c.key, &value, 1) == 1;
        r.integer = value;
        if (!r.ok) {
            EXPECT_EQ(value, -7) << "a failed read changed its destination";
        }
    }
    return r;
}

// RunCase calls this before and after its save, which shows that the save left the odd value
// alone. Cases are picked by name first and by outcome last, so a new case that opens and has a
// key needs its own branch, or nothing about its value is checked.
void ExpectTheOddValue(const Hostile& c, const Read& r) {
    const std::string what = c.what;
    if (what == "one-megabyte string") {
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.text, std::string(1 << 20, 'm'));
    } else if (what == "nan") {
        float value;
        std::memcpy(&value, &r.bits, sizeof value);
        // nan is unequal even to itself, so EXPECT_EQ on the value could not pass.
        EXPECT_TRUE(r.ok && std::isnan(value));
    } else if (what == "a whole number where a float is stored") {
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.bits, 0x40000000u);  // 2.0f
    } else if (what == "-0.0") {
        EXPECT_TRUE(r.ok);
        // The sign bit alone, which is negative zero as a 32-bit float.
        EXPECT_EQ(r.bits, 0x80000000u);
    } else if (c.outcome == Outcome::OneReadFails) {
        EXPECT_FALSE(r.ok);
    }
}

// A case that gets past its opening check adds to exactly one of unavailable, refusedReads and
// opened. toolRuns grows by four for each case that reaches the tool, and stays 0 when
// VOK_SNAP_EXE is not defined.
struct Tally {
    int cases = 0;
    int unavailable = 0;
    int refusedReads = 0;
    int opened = 0;
    int toolRuns = 0;
};

// All cases share one directory, and each puts its own bytes in place first. Reading comes before
// saving, because the byte comparisons in between rely on a file that nothing has touched. A
// failed ASSERT leaves only this function; the test goes on with the next case.
void RunCase(const Hostile& c, const fs::path& dir, Tally& tally) {
    SCOPED_TRACE(c.what);
    ++tally.cases;
    const fs::path file = SnapFile(dir);
    ASSERT_TRUE(Put(file, c.bytes));
    const std::string path = Utf8(file);

    // The host's repository.
    VOKSettingRepository::CloseAll();
    VOKSettingRepository* repository = Open();
    if (c.outcome == Outcome::Unavailable) {
        ++tally.unavailable;
        EXPECT_EQ(repository, nullptr);
        const std::string problem = VOKSettingRepository::GetLastProblem();
        // The message must name the file's full path and a line, and stay on a single line itself.
        EXPECT_NE(problem.find(path), std::string::npos) << problem;
        EXPECT_NE(problem.find("line "), std::string::npos) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    } else {
        ASSERT_NE(repository, nullptr) << VOKSettingRepository::GetLastProblem();
        if (c.key) ExpectTheOddValue(c, ReadOdd(*repository, c));
        int last = 0;
        // An empty file opens but holds no LastSnapId to read. In the others this read must
        // succeed even beside an odd value, which shows that one bad entry does not spoil its
        // neighbours.
        if (!c.bytes.empty()) {
            EXPECT_EQ(repository->ReadSetting("LastSnapId", &last, 1), 1);
            EXPECT_EQ(last, 1);
        }
        if (c.outcome == Outcome::OneReadFails)
            ++tally.refusedReads;
        else
            ++tally.opened;
    }

    // The library: reads and scans never write; saves only where the file parsed.
    VOKImmersiveSnapManager* manager = nullptr;
    ASSERT_NE(FreshManager(manager), nullptr);
    VOKImmersiveSnap* snap = nullptr;
    VOKImmersiveRestoreFilter* filter = nullptr;
    VOKString name, comment;
    const HRESULT loaded = manager->GetSettingsImmersiveSnap(1, &snap, &filter, name, comment);
    // A slot loads whole or not at all: one refused read, such as a name stored as 5, makes the
    // load fail, and IsSnapAtIndex must agree with it.
    const bool slotLoads = c.outcome == Outcome::Opens && !c.bytes.empty();
    EXPECT_EQ(loaded, slotLoads ? S_OK : E_FAIL);
    EXPECT_EQ(manager->IsSnapAtIndex(1), slotLoads ? S_OK : E_FAIL);
    // The load may hand back a snap and a filter, and this code must release each one it was
    // given; both stay null if nothing was set.
    if (snap) snap->Release();
    if (filter) filter->Release();
    int last = -1;
    // A missing identifier is no failure: the empty file gives S_OK here, although it has no
    // LastSnapId. Only a file that does not parse gives E_FAIL.
    EXPECT_EQ(manager->GetSettingsLastImmersiveSnapId(last),
              c.outcome == Outcome::Unavailable ? E_FAIL : S_OK);
    EXPECT_EQ(Bytes(file), c.bytes) << "rewritten though no save was asked for";

#ifdef VOK_SNAP_EXE
    // The tool reads it too, as a person would ask it to.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"check"}, {"list"}, {"show", "1"}, {"list", "--json"}}) {
        std::vector<std::string> arguments = command;
        arguments.push_back("--settings-dir");
        arguments.push_back(Utf8(dir));
        const int status = RunToEnd(Sibling(VOK_SNAP_EXE), arguments, true);
        ++tally.toolRuns;
        // Which of the three statuses comes back is left open; any other one, as after a crash,
        // fails the case.
        EXPECT_TRUE(status == 0 || status == 1 || status == 2)
            << "vok-snap " << command[0] << " ended with status " << status;
    }
    EXPECT_EQ(Bytes(file), c.bytes) << "the tool rewrote the file";
#endif

    // Storing a snap, storing the identifier and removing a snap must each be refused, since
    // writing a new file here would destroy whatever the user could still repair by hand.
    if (c.outcome == Outcome::Unavailable) {
        VOKString snapName("mine");
        VOKImmersiveViewpointRestoreFilter viewpoint;
        VOKImmersiveSnap mine;
        EXPECT_EQ(manager->SetSettingsImmersiveSnap(2, &mine, &viewpoint, snapName, comment),
                  E_FAIL);
        EXPECT_EQ(manager->SetSettingsLastImmersiveSnapId(3), E_FAIL);
        EXPECT_EQ(manager->RemoveSettingsImmersiveSnap(1), E_FAIL);
        EXPECT_EQ(Bytes(file), c.bytes) << "a file that does not parse was written";
    } else {
        // A save asked for: only the value saved changes, in its place; every other byte of
        // the file, the odd value's included, stays as it was.
        EXPECT_EQ(manager->SetSettingsLastImmersiveSnapId(3), S_OK)
            << VOKSettingRepository::GetLastProblem();
        if (!c.bytes.empty()) {
            // The expected file is built from the original bytes with one line exchanged, so a
            // reordered key, a changed number format or a dropped byte-order mark would fail.
            EXPECT_EQ(Bytes(file), WithLine(c.bytes, "LastSnapId", "LastSnapId = 3"));
        }
        // Reopened so that the values come from the saved file and not from memory.
        VOKSettingRepository::CloseAll();
        repository = Open();
        ASSERT_NE(repository, nullptr) << VOKSettingRepository::GetLastProblem();
        int kept = 0;
        EXPECT_EQ(repository->ReadSetting("LastSnapId", &kept, 1), 1);
        EXPECT_EQ(kept, 3);
        if (c.key) ExpectTheOddValue(c, ReadOdd(*repository, c));
        // The name was refused as a string but must still be the integer 5 after the save, neither
        // dropped nor turned into text.
        if (std::string(c.what) == "a key of the wrong kind") {
            int five = 0;
            EXPECT_EQ(repository->ReadSetting(c.key, &five, 1), 1);
            EXPECT_EQ(five, 5);
        }
    }
    delete manager;
    VOKSettingRepository::CloseAll();
}
}  // namespace

// The library writes the valid file itself, with slot 1 and identifier 1, so the table's edits
// start from the layout it really produces. RunCase relies on both numbers.
TEST(HostileFileTest, NoCrashNoWriteWithoutASaveAndOnlyTheOddReadFails) {
    ScratchDirectory scratch("hostile");
    VOKSettingRepository::SetStorageDirectory(Utf8(scratch.Path()).c_str());
    VOKImmersiveSnapManager* manager = nullptr;
    ASSERT_NE(FreshManager(manager), nullptr);
    ASSERT_EQ(SaveSnap(*manager, {1, 1, 1}), S_OK);
    ASSERT_EQ(manager->SetSettingsLastImmersiveSnapId(1), S_OK);
    delete manager;
    const std::string valid = Bytes(SnapFile(scratch.Path()));

    Tally tally;
    for (const Hostile& c : Cases(valid)) RunCase(c, scratch.Path(), tally);
    VOKSettingRepository::SetStorageDirectory(nullptr);
    // The figure states that nothing crashed or was rewritten, so it is recorded only if no check
    // failed.
    if (HasFailure()) return;
    Figure("5-hostile-files",
           "hostile files: " + std::to_string(tally.cases) + " cases, no crash in the host, " +
               "the library or the tool (" + std::to_string(tally.toolRuns) + " runs); " +
               std::to_string(tally.unavailable) +
               " unavailable with file and line named and never written, " +
               std::to_string(tally.refusedReads) + " with one read refused, " +
               std::to_string(tally.opened) +
               " opened; no file rewritten without a save, and a save changed nothing but the "
               "value it saved, in its place");
}

// What stands where the settings file should be, made in `file`; false with `why` when this
// system cannot make it.
struct OddFile {
    const char* what;
    // why is read only when the result is false; some makers fill it on success as well.
    bool (*make)(const fs::path& file, std::string& why);
};

bool MakeTooLarge(const fs::path& file, std::string& why) {
    // Sparse: a gigabyte that takes no room, and would take a gigabyte of memory to read.
    if (!Put(file, "LastSnapId = 1\n")) return false;
    // Growing the file fills it with zero bytes up to 2^30, behind a first line that would parse
    // by itself. The error code keeps a file system that refuses the size from throwing, so the
    // case can be skipped.
    std::error_code error;
    fs::resize_file(file, std::uintmax_t(1) << 30, error);
    why = error.message();
    return !error;
}
bool MakeDirectory(const fs::path& file, std::string&) {
    return fs::create_directory(file);
}
// gone.toml is never made, so the link points at nothing. Some systems refuse links to ordinary
// users, and the case is then skipped.
bool MakeDanglingLink(const fs::path& file, std::string& why) {
    std::error_code error;
    fs::create_symlink(file.parent_path() / "gone.toml", file, error);
    why = error.message();
    return !error;
}
#ifndef _WIN32
// A plain blocking open of a FIFO for reading waits until a writer comes, and none does here. Code
// that opened it that way would hang the test and not merely fail it.
bool MakeFifo(const fs::path& file, std::string& why) {
    why = "mkfifo failed";
    return ::mkfifo(file.c_str(), 0600) == 0;
}
#endif

TEST(HostileFileTest, OddFilesMakeTheSettingsUnavailableAtOnceAndStayAsTheyAre) {
    std::vector<OddFile> odds = {{"a sparse file of 1 GiB", &MakeTooLarge},
                                 {"a directory", &MakeDirectory},
                                 {"a symbolic link to nothing", &MakeDanglingLink}};
#ifndef _WIN32
    odds.push_back({"a FIFO with no writer", &MakeFifo});
#endif
    for (const OddFile& odd : odds) {
        SCOPED_TRACE(odd.what);
        // A new directory for each kind, so that no odd file is left in the way of the next.
        ScratchDirectory scratch("odd");
        VOKSettingRepository::SetStorageDirectory(Utf8(scratch.Path()).c_str());
        const fs::path file = SnapFile(scratch.Path());
        std::string why;
        // A system that cannot make this kind skips it with a printed line; the test does not fail
        // for it.
        if (!odd.make(file, why)) {
            std::printf("skipped %s: %s\n", odd.what, why.c_str());
            continue;
        }
        // symlink_status looks at the link itself. fs::status would follow it and report a missing
        // file, and a link replaced by a regular file could not be told by its type.
        const fs::file_status before = fs::symlink_status(file);
        VOKImmersiveSnapManager* manager = nullptr;
        ASSERT_NE(FreshManager(manager), nullptr);
        EXPECT_EQ(manager->IsSnapAtIndex(1), E_FAIL);
        EXPECT_EQ(SaveSnap(*manager, {1, 1, 1}), E_FAIL);
        int last = -1;
        // Unlike with an empty file, which gives S_OK, the identifier cannot be read at all here.
        EXPECT_EQ(manager->GetSettingsLastImmersiveSnapId(last), E_FAIL);
        EXPECT_EQ(manager->SetSettingsLastImmersiveSnapId(2), E_FAIL);
        EXPECT_STRNE(VOKSettingRepository::GetLastProblem(), "");
        delete manager;
        EXPECT_EQ(fs::symlink_status(file).type(), before.type()) << "replaced";
        // Only the sparse file is regular. The type would not show that it had been rewritten, so
        // its size is checked as well.
        if (fs::is_regular_file(before)) {
            EXPECT_EQ(fs::file_size(file), std::uintmax_t(1) << 30);
        }
        // A refused save must not leave its temporary file behind either.
        EXPECT_TRUE(NamesWith(scratch.Path(), ".tmp-").empty());
        VOKSettingRepository::CloseAll();
    }
    VOKSettingRepository::SetStorageDirectory(nullptr);
}

TEST(HostileFileTest, NestingLimitCountsOnlyRealLevels) {
    ScratchDirectory scratch("nesting");
    VOKSettingRepository::SetStorageDirectory(Utf8(scratch.Path()).c_str());
    // With the last 2.5 this makes 100,001 dots inside a single array. A check that took each dot
    // for a level would refuse it, though the real depth is one.
    std::string floats = "x = [";
    for (int n = 0; n < 100000; ++n) floats += "1.5, ";
    floats += "2.5]\n";
    // The limit lies between 256 and 257 levels above the value. Header and key add up: 128 a's, b
    // and 128 c's make 257 levels above d, though neither part is too deep alone. In the strings
    // an escaped quote must not end the text, and of the four quotes closing the multi-line one
    // the first belongs to its content.
    const struct {
        const char* what;
        std::string text;
        bool opens;
    } cases[] = {
        {"256 levels of dotted key", Repeat("a.", 256) + "b = 1\n", true},
        {"257 levels of dotted key", Repeat("a.", 257) + "b = 1\n", false},
        {"header and key adding up to 257",
         "[" + Repeat("a.", 128) + "b]\n" + Repeat("c.", 128) + "d = 1\n", false},
        {"dots in a quoted key", "\"" + std::string(1000, '.') + "\" = 1\n", true},
        {"brackets and dots in a string", "s = \"" + Repeat("[{.\\\"", 1000) + "\"\n", true},
        {"brackets in a multi-line string", "s = \"\"\"" + Repeat("[[{{.\n", 1000) + "\"\"\"\"\n",
         true},
        {"brackets in a literal string", "s = '" + Repeat("[{.", 1000) + "'\n", true},
        {"brackets in a comment", "# " + Repeat("[{.", 1000) + "\na = 1\n", true},
        {"100,000 floats in one array", floats, true},
        {"headers, dotted keys, inline tables and arrays",
         "[t.u]\nv.w = 1\n[[x.y]]\nz = {a.b = [1, {c.d = 2}]}\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Put(SnapFile(scratch.Path()), c.text));
        // Each case overwrites the same file, so the repository of the case before has to be
        // closed for Open to read the new text.
        VOKSettingRepository::CloseAll();
        EXPECT_EQ(Open() != nullptr, c.opens) << VOKSettingRepository::GetLastProblem();
    }
    VOKSettingRepository::CloseAll();
    VOKSettingRepository::SetStorageDirectory(nullptr);
}
