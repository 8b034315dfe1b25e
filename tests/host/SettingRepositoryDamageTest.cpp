// Damaged and odd settings files and failing file-system calls: the repository is unavailable or
// the save fails, and the file is left as it was. Only a regular file of bounded size is a
// settings file; a symbolic link stays one; a file its owner may not write is read-only.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "SettingRepositoryTest.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#endif

using namespace vokrepo;

namespace {
TEST_F(SettingRepositoryTest, FileThatDoesNotParseMakesTheRepositoryUnavailable) {
    const struct {
        std::string text;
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
            EXPECT_NE(problem.find(path), std::string::npos) << problem;
            EXPECT_NE(problem.find("line " + std::to_string(c.line)), std::string::npos) << problem;
            EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
        }
        EXPECT_EQ(Bytes(File()), c.text);
    }
    EXPECT_TRUE(NamesWith(".tmp-").empty());

    // Once the file is mended, the repository opens without CloseAll.
    Put(File(), "a = 1\n");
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
    EXPECT_STREQ(text.CastToCharPtr(), "\xC2\xA7 \xC3\xA9");
}

TEST_F(SettingRepositoryTest, FileDamagedAfterOpenFailsTheSaveAndIsLeftAlone) {
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    ASSERT_EQ(WriteInt(repository, "a", 1), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1);

    const std::string damaged = "a = 1\nb = [\n";
    Put(File(), damaged);
    ASSERT_EQ(WriteInt(repository, "b", 2), 1);
    EXPECT_EQ(repository->SaveRepository(nullptr), 0);
    const std::string problem = Repository::GetLastProblem();
    EXPECT_NE(problem.find(Utf8(File())), std::string::npos) << problem;
    EXPECT_NE(problem.find("line "), std::string::npos) << problem;
    EXPECT_EQ(Bytes(File()), damaged);
    EXPECT_TRUE(NamesWith(".tmp-").empty());

    // Mended by hand: the pending write joins what the file holds now.
    Put(File(), "c = 3\n");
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
    Repository::FailSaves(1);
    EXPECT_EQ(repository->SaveRepository(nullptr), 0);
    EXPECT_STRNE(Repository::GetLastProblem(), "");
    EXPECT_EQ(Bytes(File()), saved);
    Repository::FailSaves(0);
    EXPECT_EQ(repository->SaveRepository(nullptr), 1);
    int value = 0;
    EXPECT_EQ(Reopen()->ReadSetting("a", &value, 1), 1);
    EXPECT_EQ(value, 2);

    // A storage directory that cannot be created: a file stands where a parent should be.
    Put(_directory / "blocker", "not a directory");
    const std::string blocked = Utf8(_directory / "blocker" / "settings");
    Repository::CloseAll();
    Repository::SetStorageDirectory(blocked.c_str());
    repository = Open();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    ASSERT_EQ(WriteInt(repository, "b", 3), 1);
    EXPECT_EQ(repository->SaveRepository(nullptr), 0);
    EXPECT_NE(std::string(Repository::GetLastProblem()).find("blocker"), std::string::npos)
        << Repository::GetLastProblem();
    fs::remove(_directory / "blocker");
    EXPECT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    EXPECT_TRUE(fs::exists(_directory / "blocker" / "settings" / "Test.toml"));
}

TEST_F(SettingRepositoryTest, ReadOnlyDirectoryFailsTheSaveAndKeepsTheFile) {
#ifdef _WIN32
    GTEST_SKIP() << "directory permissions do not stop writes on Windows";
#endif
    if (IsRoot()) GTEST_SKIP() << "permissions do not stop root";
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    ASSERT_EQ(WriteInt(repository, "a", 1), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1);
    const std::string saved = Bytes(File());

    ASSERT_EQ(WriteInt(repository, "a", 2), 1);
    fs::permissions(_directory,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(repository->SaveRepository(nullptr), 0);
    EXPECT_STRNE(Repository::GetLastProblem(), "");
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
    Call call;
    bool saveFails;  // false: the save goes on without it
    bool fileKept;   // the old file is still there, byte for byte
};
class SettingRepositoryFaultTest : public SettingRepositoryTest,
                                   public ::testing::WithParamInterface<Fault> {
protected:
    static int Refuse(Call call, const char*) {
        if (call != _failing) return 0;
        ++_refused;
        return 1;
    }
    static Call _failing;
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
    Put(_directory / "Test.toml.tmp-1-1", "left by a killed saver");

    ASSERT_EQ(WriteInt(repository, "a", 2), 1);
    _failing = fault.call;
    _refused = 0;
    VOKSettingFileSystem::SetHook(&SettingRepositoryFaultTest::Refuse);
    const long result = repository->SaveRepository(nullptr);
    VOKSettingFileSystem::SetHook(nullptr);
    if (_refused == 0) GTEST_SKIP() << "this platform makes no such call";

    const std::string problem = Repository::GetLastProblem();
    if (fault.saveFails) {
        EXPECT_EQ(result, 0);
        EXPECT_NE(problem.find("injected fault"), std::string::npos) << problem;
    } else {
        EXPECT_EQ(result, 1) << problem;
        // The file is in place; a directory flush that failed after it is noted.
        if (fault.call == Call::SyncDirectory) {
            EXPECT_NE(problem.find("injected fault"), std::string::npos) << problem;
        }
    }
    if (fault.fileKept) {
        EXPECT_EQ(Bytes(File()), saved);
    }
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
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
}

const char* NameOf(Call call) {
    static const char* const names[] = {"MakeDirectory", "Lock",  "Unlock", "List",
                                        "Remove",        "Read",  "Create", "Write",
                                        "Sync",          "Close", "Rename", "SyncDirectory"};
    return names[static_cast<int>(call)];
}
void PrintTo(const Fault& fault, std::ostream* out) {
    *out << NameOf(fault.call);
}
std::string CallName(const ::testing::TestParamInfo<Fault>& info) {
    return NameOf(info.param.call);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCall, SettingRepositoryFaultTest,
    ::testing::Values(Fault{Call::MakeDirectory, true, true}, Fault{Call::Lock, true, true},
                      Fault{Call::List, false, false}, Fault{Call::Remove, false, false},
                      Fault{Call::Read, true, true}, Fault{Call::Create, true, true},
                      Fault{Call::Write, true, true}, Fault{Call::Sync, true, true},
                      Fault{Call::Close, true, true}, Fault{Call::Rename, true, true},
                      Fault{Call::SyncDirectory, false, false}, Fault{Call::Unlock, false, false}),
    CallName);

#ifndef _WIN32
// A Unix socket bound at `path`, closed and left in place.
bool MakeSocket(const fs::path& path) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    if (name.size() >= sizeof address.sun_path) return false;
    name.copy(address.sun_path, name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}
#endif

TEST_F(SettingRepositoryTest, OnlyARegularFileIsASettingsFileAndNothingBlocks) {
    struct Odd {
        const char* name;
        const char* kind;  // as the problem names it
    };
    std::vector<Odd> odds;
    fs::create_directory(File("Folder"));
    odds.push_back({"Folder", "is a directory"});
#ifdef _WIN32
    // A device name, where the system still makes NUL.toml the null device.
    const HANDLE nul = CreateFileW((_directory / "NUL.toml").wstring().c_str(), GENERIC_READ, 0,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
    if (nul != INVALID_HANDLE_VALUE) {
        if (GetFileType(nul) == FILE_TYPE_CHAR) odds.push_back({"NUL", "is a device"});
        CloseHandle(nul);
    }
#else
    // A FIFO with no writer: opening it for reading the ordinary way would wait for one.
    ASSERT_EQ(::mkfifo(Utf8(File("Pipe")).c_str(), 0600), 0);
    odds.push_back({"Pipe", "is a FIFO"});
    ASSERT_TRUE(MakeSocket(File("Socket"))) << Utf8(File("Socket"));
    odds.push_back({"Socket", "is a socket"});
    // A device that never ends, reached through a link.
    fs::create_symlink("/dev/zero", File("Device"));
    odds.push_back({"Device", "is a character device"});
#endif
    for (const Odd& odd : odds) {
        SCOPED_TRACE(odd.name);
        const auto type = fs::symlink_status(File(odd.name)).type();
        Repository::CloseAll();
        EXPECT_EQ(Open(odd.name), nullptr);
        const std::string problem = Repository::GetLastProblem();
        EXPECT_NE(problem.find(Utf8(File(odd.name))), std::string::npos) << problem;
        EXPECT_NE(problem.find(odd.kind), std::string::npos) << problem;
        EXPECT_EQ(fs::symlink_status(File(odd.name)).type(), type) << "replaced";
    }

    // One that takes the file's place after it was read: the save fails and leaves it there.
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    ASSERT_EQ(WriteInt(repository, "a", 1), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    fs::remove(File());
    fs::create_directory(File());
    ASSERT_EQ(WriteInt(repository, "a", 2), 1);
    EXPECT_EQ(repository->SaveRepository(nullptr), 0);
    EXPECT_NE(std::string(Repository::GetLastProblem()).find("is a directory"), std::string::npos)
        << Repository::GetLastProblem();
    EXPECT_TRUE(fs::is_directory(File()));
    EXPECT_TRUE(NamesWith(".tmp-").empty());
}

TEST_F(SettingRepositoryTest, FileAboveTheSizeLimitIsUnavailableAndNeverReplaced) {
    const auto limit = static_cast<std::size_t>(Repository::kMaxFileBytes);
    EXPECT_EQ(limit, 4u * 1024 * 1024);
    // A file of exactly the limit is read; one byte more is not.
    const std::string head = "a = 1\n#";
    const std::string atLimit = head + std::string(limit - head.size() - 1, 'x') + "\n";
    ASSERT_EQ(atLimit.size(), limit);
    Put(File(), atLimit);
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    int value = 0;
    EXPECT_EQ(repository->ReadSetting("a", &value, 1), 1);

    const std::string above = atLimit + "\n";
    Put(File(), above);
    EXPECT_EQ(Reopen(), nullptr);
    std::string problem = Repository::GetLastProblem();
    EXPECT_NE(problem.find("larger than 4 MiB"), std::string::npos) << problem;
    EXPECT_NE(problem.find(Utf8(File())), std::string::npos) << problem;
    EXPECT_EQ(Bytes(File()), above);

    // Whatever its size, the file is refused at once, not read: a sparse file of 256 MiB.
    fs::resize_file(File(), std::uintmax_t(256) << 20);
    EXPECT_EQ(Reopen(), nullptr);
    EXPECT_EQ(fs::file_size(File()), std::uintmax_t(256) << 20);

    // A file that grows past the limit after it was read fails the save, and stays.
    Put(File(), "a = 1\n");
    repository = Reopen();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    ASSERT_EQ(WriteInt(repository, "a", 2), 1);
    Put(File(), above);
    EXPECT_EQ(repository->SaveRepository(nullptr), 0);
    EXPECT_NE(std::string(Repository::GetLastProblem()).find("4 MiB"), std::string::npos);
    EXPECT_EQ(Bytes(File()), above);
    EXPECT_TRUE(NamesWith(".tmp-").empty());
}

TEST_F(SettingRepositoryTest, SaveThatWouldPassTheSizeLimitFailsAndKeepsItsWrites) {
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    ASSERT_EQ(WriteInt(repository, "a", 1), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    const std::string saved = Bytes(File());

    // The file could not be read back, so it is not written.
    const std::string huge(static_cast<std::size_t>(Repository::kMaxFileBytes), 'h');
    ASSERT_EQ(WriteText(repository, "huge", huge), 1);
    EXPECT_EQ(repository->SaveRepository(nullptr), 0);
    const std::string problem = Repository::GetLastProblem();
    EXPECT_NE(problem.find("would be larger than 4 MiB"), std::string::npos) << problem;
    EXPECT_EQ(Bytes(File()), saved);
    EXPECT_TRUE(NamesWith(".tmp-").empty());
    VOKString text;
    EXPECT_EQ(repository->ReadSetting("huge", &text), 1) << "the write stays pending";

    ASSERT_EQ(WriteText(repository, "huge", "small now"), 1);
    EXPECT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    ASSERT_EQ(Reopen()->ReadSetting("huge", &text), 1);
    EXPECT_STREQ(text.CastToCharPtr(), "small now");
}

// Makes a symbolic link, or says why this system cannot.
bool Link(const fs::path& target, const fs::path& link, std::string& why) {
    std::error_code error;
    fs::create_symlink(target, link, error);
    why = error.message();
    return !error;
}

TEST_F(SettingRepositoryTest, SymlinkedFileStaysALinkAndItsTargetIsReplaced) {
    // A person keeps the file in a folder of their own, linked through a chain of two links.
    const fs::path dotfiles = _directory / "dotfiles";
    fs::create_directory(dotfiles);
    const fs::path target = dotfiles / "snaps.toml";
    Put(target, "# mine\na = 1\n");
    std::string why;
    if (!Link(target, _directory / "middle.toml", why))
        GTEST_SKIP() << "no symbolic links here: " << why;
    ASSERT_TRUE(Link(_directory / "middle.toml", File(), why)) << why;
    Put(dotfiles / "snaps.toml.tmp-1-1", "left by a killed saver");
#ifndef _WIN32
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
#endif

    Repository* repository = Open();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    for (int round = 2; round <= 3; ++round) {
        ASSERT_EQ(WriteInt(repository, "a", round), 1);
        ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
        EXPECT_TRUE(fs::is_symlink(File()));
        EXPECT_TRUE(fs::is_symlink(_directory / "middle.toml"));
        EXPECT_EQ(Bytes(target), "# mine\na = " + std::to_string(round) + "\n");
    }
    // Lock and temporary files live beside the target, and leftovers there are removed.
    EXPECT_TRUE(fs::exists(dotfiles / "snaps.toml.lock"));
    EXPECT_FALSE(fs::exists(_directory / "Test.toml.lock"));
    EXPECT_FALSE(fs::exists(dotfiles / "snaps.toml.tmp-1-1"));
#ifndef _WIN32
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
#endif

    // The link is resolved at each save: pointed elsewhere, the next save follows it.
    const fs::path elsewhere = dotfiles / "other.toml";
    Put(elsewhere, "b = 1\n");
    fs::remove(_directory / "middle.toml");
    ASSERT_TRUE(Link(elsewhere, _directory / "middle.toml", why)) << why;
    ASSERT_EQ(WriteInt(repository, "b", 2), 1);
    ASSERT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    EXPECT_NE(Bytes(elsewhere).find("b = 2\n"), std::string::npos) << Bytes(elsewhere);
    EXPECT_EQ(Bytes(target), "# mine\na = 3\n");
}

TEST_F(SettingRepositoryTest, OnlyARegularFileIsTakenAsTheLockFile) {
    // A link planted where the lock file goes would make the save create a file elsewhere; a
    // directory or a FIFO there is no lock file either. Each is refused, named, and left as it
    // is, with the settings file.
    const fs::path lock = _directory / "Test.toml.lock";
    const fs::path elsewhere = _directory / "elsewhere";
    struct Odd {
        const char* what;
        const char* kind;  // as the problem names it
    };
    std::vector<Odd> odds = {{"a directory", "directory"}};
    std::string why;
    if (Link(elsewhere, _directory / "probe", why)) {
        fs::remove(_directory / "probe");
        odds.push_back({"a link to nowhere", "symbolic link"});
        odds.push_back({"a link to a file", "symbolic link"});
    }
#ifndef _WIN32
    odds.push_back({"a FIFO", "FIFO"});
#endif
    for (const Odd& odd : odds) {
        SCOPED_TRACE(odd.what);
        Put(File(), "# mine\na = 1\n");
        fs::remove_all(lock);
        fs::remove_all(elsewhere);
        const std::string what = odd.what;
        if (what == "a directory") {
            fs::create_directory(lock);
        } else if (what == "a link to nowhere") {
            ASSERT_TRUE(Link(elsewhere, lock, why)) << why;
        } else if (what == "a link to a file") {
            Put(elsewhere, "theirs");
            ASSERT_TRUE(Link(elsewhere, lock, why)) << why;
#ifndef _WIN32
        } else {
            ASSERT_EQ(::mkfifo(Utf8(lock).c_str(), 0600), 0);
#endif
        }
        const auto type = fs::symlink_status(lock).type();
        Repository* repository = Reopen();
        ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
        ASSERT_EQ(WriteInt(repository, "a", 2), 1);
        EXPECT_EQ(repository->SaveRepository(nullptr), 0);
        const std::string problem = Repository::GetLastProblem();
        EXPECT_NE(problem.find(Utf8(lock)), std::string::npos) << problem;
        EXPECT_NE(problem.find(odd.kind), std::string::npos) << problem;
        EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
        EXPECT_EQ(fs::symlink_status(lock).type(), type) << "replaced";
        EXPECT_EQ(Bytes(File()), "# mine\na = 1\n");
        if (what == "a link to nowhere") {
            EXPECT_FALSE(fs::exists(elsewhere)) << "the save created the file the link names";
        }
        if (what == "a link to a file") {
            EXPECT_EQ(Bytes(elsewhere), "theirs");
        }
    }
}

TEST_F(SettingRepositoryTest, DanglingOrLoopingLinkIsAClearProblem) {
    std::string why;
    if (!Link(_directory / "nowhere.toml", File(), why))
        GTEST_SKIP() << "no symbolic links here: " << why;
    EXPECT_EQ(Open(), nullptr);
    std::string problem = Repository::GetLastProblem();
    EXPECT_NE(problem.find("symbolic link to a file that does not exist"), std::string::npos)
        << problem;
    EXPECT_FALSE(fs::exists(_directory / "nowhere.toml"));

    ASSERT_TRUE(Link(File("Loop"), File("Loop2"), why)) << why;
    ASSERT_TRUE(Link(File("Loop2"), File("Loop"), why)) << why;
    EXPECT_EQ(Open("Loop"), nullptr);
    problem = Repository::GetLastProblem();
    EXPECT_NE(problem.find("loop"), std::string::npos) << problem;

    // A link left dangling after the file was read: the save fails and makes no file.
    Put(_directory / "real.toml", "a = 1\n");
    ASSERT_TRUE(Link(_directory / "real.toml", File("Linked"), why)) << why;
    Repository* repository = Open("Linked");
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    fs::remove(_directory / "real.toml");
    ASSERT_EQ(WriteInt(repository, "a", 2), 1);
    EXPECT_EQ(repository->SaveRepository(nullptr), 0);
    problem = Repository::GetLastProblem();
    EXPECT_NE(problem.find("does not exist"), std::string::npos) << problem;
    EXPECT_TRUE(fs::is_symlink(File("Linked")));
    EXPECT_FALSE(fs::exists(_directory / "real.toml"));
    EXPECT_TRUE(NamesWith(".tmp-").empty());
}

TEST_F(SettingRepositoryTest, FileItsOwnerMayNotWriteIsReadOnlyEvenToRoot) {
    Put(File(), "# by hand\na = 1\n");
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(File(), readOnly);
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr) << Repository::GetLastProblem();
    int value = 0;
    EXPECT_EQ(repository->ReadSetting("a", &value, 1), 1);
    EXPECT_EQ(value, 1);

    ASSERT_EQ(WriteInt(repository, "a", 2), 1);
    EXPECT_EQ(repository->SaveRepository(nullptr), 0);
    const std::string problem = Repository::GetLastProblem();
    EXPECT_NE(problem.find("read-only"), std::string::npos) << problem;
    EXPECT_NE(problem.find(Utf8(File())), std::string::npos) << problem;
#ifdef _WIN32
    // In the words of the system it runs on: an attribute, not an owner's permission bits.
    EXPECT_NE(problem.find("marked read-only"), std::string::npos) << problem;
    EXPECT_EQ(problem.find("owner"), std::string::npos) << problem;
#endif
    EXPECT_EQ(Bytes(File()), "# by hand\na = 1\n");
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_TRUE(NamesWith(".tmp-").empty());

    // Given write permission again, the pending write is saved.
    fs::permissions(File(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
    EXPECT_EQ(Bytes(File()), "# by hand\na = 2\n");
}

TEST_F(SettingRepositoryTest, InjectedFaultsActAndClear) {
    Repository* repository = Open();
    ASSERT_NE(repository, nullptr);
    Repository::SetUnavailable(1);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(Open("Another"), nullptr);
    EXPECT_STRNE(Repository::GetLastProblem(), "");
    Repository::SetUnavailable(0);
    EXPECT_EQ(Open(), repository);

    Repository::FailWritesOfKey("Bad");
    Repository::FailWritesOfKey("Worse");
    EXPECT_EQ(WriteInt(repository, "Bad", 1), 0);
    EXPECT_EQ(WriteText(repository, "Worse", "x"), 0);
    EXPECT_EQ(WriteInt(repository, "Bad1", 1), 1);
    EXPECT_EQ(WriteInt(repository, "bad", 1), 1);
    int value = -1;
    EXPECT_EQ(repository->ReadSetting("Bad", &value, 1), 0);
    EXPECT_EQ(value, -1);

    Repository::SetUnavailable(1);
    Repository::FailSaves(1);
    Repository::ClearInjectedFaults();
    EXPECT_EQ(Open(), repository);
    EXPECT_EQ(WriteInt(repository, "Bad", 1), 1);
    EXPECT_EQ(repository->SaveRepository(nullptr), 1) << Repository::GetLastProblem();
}
}  // namespace
