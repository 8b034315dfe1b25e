// The file-system layer's parts that every platform shares: the fault hook and the problems it
// and a missing settings folder's parent make. The calls themselves are in
// VOKSettingFileSystemPosix.cpp and VOKSettingFileSystemWindows.cpp, one of which is built.
#include "detail/VOKSettingFileSystem.h"

namespace {
// Holds the hook that can make a file operation fail, the wording of that failure, and the logic
// that needs no system call. Read asks the hook first, then hands the work to the platform's
// ReadFromStorage, which can use BrokenLink and ReadUpTo for its result. The hook is one pointer
// shared by the whole process, so setting it affects later calls wherever they are made.
VOKSettingFileSystem::Hook gHook = nullptr;

// There is no default case, so a compiler can warn when a Call is added without a name. The return
// after the switch serves a value outside the enumeration.
const char* NameOf(VOKSettingFileSystem::Call call) {
    using Call = VOKSettingFileSystem::Call;
    switch (call) {
        case Call::MakeDirectory:
            return "create directory";
        case Call::Lock:
            return "lock";
        case Call::Unlock:
            return "unlock";
        case Call::List:
            return "list directory";
        case Call::Remove:
            return "remove";
        case Call::Read:
            return "read";
        case Call::Create:
            return "create";
        case Call::Write:
            return "write";
        case Call::Sync:
            return "flush";
        case Call::Close:
            return "close";
        case Call::Rename:
            return "rename";
        case Call::SyncDirectory:
            return "flush directory";
    }
    return "use";
}

}  // namespace

// Leaves `problem` alone when it returns false, so the caller goes on to the real call with it
// unchanged.
bool VOKSettingFileSystem::Refused(Call call, const std::string& path, std::string& problem) {
    if (!gHook || !gHook(call, path.c_str())) return false;
    problem = std::string("cannot ") + NameOf(call) + " " + path + ": injected fault";
    return true;
}

VOKSettingFileSystem::ReadResult VOKSettingFileSystem::Read(const std::string& path,
                                                            std::size_t limit, std::string& content,
                                                            unsigned& mode, std::string& problem) {
    content.clear();
    mode = 0;
    if (Refused(Call::Read, path, problem)) return ReadResult::Failed;
    const ReadResult result = ReadFromStorage(path, limit, content, mode, problem);
    // A read that failed midway or passed the limit may have left bytes in `content`; they are
    // dropped so that part of a file is not taken for the whole.
    if (result != ReadResult::Read) content.clear();
    return result;
}

VOKSettingFileSystem::ReadResult VOKSettingFileSystem::BrokenLink(const std::string& path,
                                                                  bool loop, std::string& problem) {
    problem = "cannot read " + path + ": it is a symbolic link " +
              (loop ? "in a loop of links" : "to a file that does not exist");
    return ReadResult::Failed;
}

VOKSettingFileSystem::ReadResult VOKSettingFileSystem::ReadUpTo(
    std::size_t limit, std::string& content,
    const std::function<long long(char*, std::size_t)>& readSome) {
    char buffer[65536];
    for (;;) {
        // Asks for one byte past the limit to tell a file of exactly that size from a longer one.
        // With limit 100, a 100-byte file leaves room 1 and the next read gives 0: Read. A
        // 150-byte file stops at 101 bytes: TooLarge. Returning there also keeps room above 0, as
        // a request for 0 bytes would look like the end.
        const std::size_t room = limit + 1 - content.size();
        const long long got = readSome(buffer, room < sizeof buffer ? room : sizeof buffer);
        if (got < 0) return ReadResult::Failed;
        if (got == 0) return ReadResult::Read;
        content.append(buffer, static_cast<std::size_t>(got));
        if (content.size() > limit) return ReadResult::TooLarge;
    }
}

bool VOKSettingFileSystem::MissingParent(const std::string& directory, const std::string& existing,
                                         std::string& problem) {
    problem = "cannot create directory " + directory + ": the folder " + existing +
              " it goes in does not exist (only the settings folder itself is created)";
    return false;
}

std::string VOKSettingFileSystem::Join(const std::string& directory, const std::string& name) {
    // Must come before back(), which is undefined on an empty string.
    if (directory.empty()) return name;
    const char last = directory.back();
    if (last == '/' || last == kSeparator) return directory + name;
    return directory + kSeparator + name;
}

bool VOKSettingFileSystem::FolderFromEnvironment(const char* name, std::string& value,
                                                 std::string& problem) {
    if (!GetEnvironment(name, value)) return false;
    if (IsAbsolute(value)) return true;
    problem = std::string("no settings directory: ") + name + " is \"" + value +
              "\", which is not an absolute path";
    return false;
}

void VOKSettingFileSystem::SetHook(Hook hook) {
    gHook = hook;
}
