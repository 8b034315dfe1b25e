// Settings repositories kept as TOML files, one per name, in the storage directory.
//
// In memory a repository holds the file as last read or written (`stored`) and the writes made
// since the last successful save (`pending`). Saving locks the lock file beside the settings
// file, reads the file as it is now, applies the pending writes to it and replaces the file by
// a temporary one renamed over it, so that other processes' keys survive and a failure at any
// step leaves the old file whole.
#include "VOKSettingRepository.h"

#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "detail/VOKSettingFileSystem.h"
#include "detail/VOKSettingFormat.h"

namespace {
using FileSystem = VOKSettingFileSystem;
using Format = VOKSettingFormat;
using Value = std::variant<std::string, float, int>;

const char kNameRule[] = "a repository name is 1 to 64 characters of A-Z a-z 0-9 _ -";
const char kTempMark[] = ".tmp-";

struct Controls {
    bool hasDirectory = false;
    std::string directory;
    int unavailable = 0;
    int failSaves = 0;
    std::set<std::string, std::less<>> failingKeys;
    std::string lastProblem;
    std::string resolvedDirectory;  // what GetStorageDirectory last answered
    unsigned long tempCounter = 0;
    std::map<std::string, std::unique_ptr<VOKSettingRepository>> open;
};
Controls& controls() {
    static Controls c;
    return c;
}

// Never throws: it is also called once memory ran out.
void SetProblem(const std::string& problem) noexcept {
    try {
        controls().lastProblem = problem;
    } catch (const std::exception&) {
        controls().lastProblem.clear();
    }
}
void SetProblem(const char* problem) noexcept {
    try {
        controls().lastProblem = problem;
    } catch (const std::exception&) {
        controls().lastProblem.clear();
    }
}

bool ValidName(const char* name) {
    if (!name) return false;
    const std::size_t n = std::strlen(name);
    if (n < 1 || n > 64) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    }
    return true;
}

bool ValidKey(const char* key) {
    return key && *key && Format::IsValidUtf8(key);
}

std::string Join(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    const char last = directory.back();
    if (last == '/' || last == FileSystem::kSeparator) return directory + name;
    return directory + FileSystem::kSeparator + name;
}

// The directory that repositories opened now live in.
bool StorageDirectory(std::string& directory, std::string& problem) {
    if (controls().hasDirectory) {
        directory = controls().directory;
        return true;
    }
    if (FileSystem::GetEnvironment("VOK_SETTINGS_DIR", directory)) return true;
    std::string base;
#ifdef _WIN32
    if (FileSystem::GetEnvironment("APPDATA", base)) {
        directory = Join(base, "VOK");
        return true;
    }
    problem = "no settings directory: neither VOK_SETTINGS_DIR nor APPDATA is set";
#else
    // Relative values are ignored, as the base directory rules ask.
    if (FileSystem::GetEnvironment("XDG_CONFIG_HOME", base) && base[0] == '/') {
        directory = Join(base, "vok");
        return true;
    }
    if (FileSystem::GetEnvironment("HOME", base)) {
        directory = Join(Join(base, ".config"), "vok");
        return true;
    }
    problem = "no settings directory: neither VOK_SETTINGS_DIR nor HOME is set";
#endif
    return false;
}

// Reads and parses the file; a missing file is an empty repository.
bool Load(const std::string& path, toml::table& table, unsigned& mode, std::string& problem) {
    std::string text;
    switch (FileSystem::Read(path, text, mode, problem)) {
        case FileSystem::ReadResult::Missing:
            table = toml::table();
            return true;
        case FileSystem::ReadResult::Failed:
            return false;
        case FileSystem::ReadResult::Read:
            break;
    }
    if (Format::Parse(text, path, table, problem)) return true;
    problem = "settings file does not parse, left as it is: " + problem;
    return false;
}

// Holds the lock for the life of the guard.
class LockGuard {
public:
    explicit LockGuard(std::string path) : _path(std::move(path)) {}
    ~LockGuard() { FileSystem::Unlock(_file, _path); }
    bool Take(std::string& problem) { return FileSystem::Lock(_path, _file, problem); }

private:
    std::string _path;
    FileSystem::File _file;
};

// Closes and removes the temporary file unless it has been renamed into place.
class TempGuard {
public:
    explicit TempGuard(std::string path) : _path(std::move(path)) {}
    ~TempGuard() {
        std::string ignored;
        FileSystem::Close(file, _path, ignored);
        if (created && !renamed) FileSystem::Remove(_path, ignored);
    }
    const std::string& Path() const { return _path; }
    FileSystem::File file;
    bool created = false;
    bool renamed = false;

private:
    std::string _path;
};
}  // namespace

struct VOKSettingRepository::State {
    std::string name;
    std::string directory;
    std::string file;
    toml::table stored;
    std::map<std::string, Value, std::less<>> pending;

    const toml::node* Stored(const char* key) const { return stored.get(std::string_view(key)); }
    bool Save(std::string& problem);
};

bool VOKSettingRepository::State::Save(std::string& problem) {
    if (!FileSystem::MakeDirectory(directory, problem)) return false;
    LockGuard lock(file + ".lock");
    if (!lock.Take(problem)) return false;

    // Under the lock every temporary file of this repository is one a killed saver left.
    const std::string tempPrefix = name + ".toml" + kTempMark;
    std::vector<std::string> stale;
    std::string ignored;
    if (FileSystem::List(directory, tempPrefix, stale, ignored)) {
        for (const std::string& leftover : stale)
            FileSystem::Remove(Join(directory, leftover), ignored);
    }

    toml::table merged;
    unsigned mode = 0;
    if (!Load(file, merged, mode, problem)) return false;
    std::set<std::string> floatKeys;
    for (const auto& [key, value] : pending) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            merged.insert_or_assign(key, *text);
        } else if (const auto* number = std::get_if<float>(&value)) {
            merged.insert_or_assign(key, static_cast<double>(*number));
            floatKeys.insert(key);
        } else {
            merged.insert_or_assign(key, static_cast<std::int64_t>(std::get<int>(value)));
        }
    }
    const std::string text = Format::Format(merged, floatKeys);

    TempGuard temp(file + kTempMark + std::to_string(FileSystem::ProcessId()) + "-" +
                   std::to_string(++controls().tempCounter));
    if (!FileSystem::Create(temp.Path(), mode, temp.file, problem)) return false;
    temp.created = true;
    if (!FileSystem::Write(temp.file, temp.Path(), text.data(), text.size(), problem)) return false;
    if (!FileSystem::Sync(temp.file, temp.Path(), problem)) return false;
    if (!FileSystem::Close(temp.file, temp.Path(), problem)) return false;
    if (!FileSystem::Rename(temp.Path(), file, problem)) return false;
    temp.renamed = true;
    // The new file is in place; until the directory is flushed it may not outlive a power cut,
    // so the writes stay pending (applying them again changes nothing).
    if (!FileSystem::SyncDirectory(directory, problem)) return false;

    stored = std::move(merged);
    pending.clear();
    return true;
}

VOKSettingRepository::VOKSettingRepository(State* state) : _state(state) {}
VOKSettingRepository::~VOKSettingRepository() {
    delete _state;
}

VOKSettingRepository* VOKSettingRepository::GetRepository(const char* name, int, AccessType,
                                                          VOKISysSettingController*) {
    try {
        Controls& c = controls();
        if (c.unavailable) {
            SetProblem("settings repositories are made unavailable");
            return nullptr;
        }
        if (!ValidName(name)) {
            SetProblem(kNameRule);
            return nullptr;
        }
        const auto found = c.open.find(name);
        if (found != c.open.end()) return found->second.get();

        auto state = std::make_unique<State>();
        std::string problem;
        if (!StorageDirectory(state->directory, problem)) {
            SetProblem(problem);
            return nullptr;
        }
        state->name = name;
        state->file = Join(state->directory, state->name + ".toml");
        unsigned mode = 0;
        if (!Load(state->file, state->stored, mode, problem)) {
            SetProblem(problem);
            return nullptr;
        }
        auto repository =
            std::unique_ptr<VOKSettingRepository>(new VOKSettingRepository(state.release()));
        VOKSettingRepository* result = repository.get();
        c.open.emplace(name, std::move(repository));
        return result;
    } catch (const std::exception&) {
        SetProblem("out of memory opening a settings repository");
        return nullptr;
    }
}

// Reads and writes allocate at most inside their try blocks: no exception leaves the host.

long VOKSettingRepository::ReadSetting(const char* key, VOKString* value) {
    if (!key || !*key || !value) return 0;
    try {
        const auto found = _state->pending.find(std::string_view(key));
        if (found != _state->pending.end()) {
            const auto* text = std::get_if<std::string>(&found->second);
            if (!text) return 0;
            *value = text->c_str();
            return 1;
        }
        const toml::node* node = _state->Stored(key);
        const auto* text = node ? node->as_string() : nullptr;
        // A string holding a zero byte cannot be handed over whole.
        if (!text || text->get().find('\0') != std::string::npos) return 0;
        *value = text->get().c_str();
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

namespace {
// A float entry, or a whole number that a float holds exactly.
bool AsFloat(const Value& value, float& result) {
    if (const auto* number = std::get_if<float>(&value)) {
        result = *number;
        return true;
    }
    const auto* whole = std::get_if<int>(&value);
    return whole && Format::WholeToFloat(*whole, result);
}
bool AsFloat(const toml::node* node, float& result) {
    if (!node) return false;
    if (const auto* number = node->as_floating_point())
        return Format::ToFloat(number->get(), result);
    const auto* whole = node->as_integer();
    return whole && Format::WholeToFloat(whole->get(), result);
}
}  // namespace

long VOKSettingRepository::ReadSetting(const char* key, float* values, long count) {
    if (!key || !*key || !values || count != 1) return 0;
    float result;
    const auto found = _state->pending.find(std::string_view(key));
    const bool read = found != _state->pending.end() ? AsFloat(found->second, result)
                                                     : AsFloat(_state->Stored(key), result);
    if (!read) return 0;
    *values = result;
    return 1;
}

long VOKSettingRepository::ReadSetting(const char* key, int* values, long count) {
    if (!key || !*key || !values || count != 1) return 0;
    const auto found = _state->pending.find(std::string_view(key));
    if (found != _state->pending.end()) {
        const auto* number = std::get_if<int>(&found->second);
        if (!number) return 0;
        *values = *number;
        return 1;
    }
    const toml::node* node = _state->Stored(key);
    const auto* number = node ? node->as_integer() : nullptr;
    int result;
    if (!number || !Format::ToInt(number->get(), result)) return 0;
    *values = result;
    return 1;
}

namespace {
bool Writable(const char* key) {
    return ValidKey(key) && !controls().failingKeys.count(std::string_view(key));
}

long Store(std::map<std::string, Value, std::less<>>& pending, const char* key, Value value) {
    try {
        pending.insert_or_assign(std::string(key), std::move(value));
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}
}  // namespace

long VOKSettingRepository::WriteSetting(const char* key, VOKString* value, int) {
    if (!value || !Writable(key)) return 0;
    const std::string_view text(value->CastToCharPtr(),
                                static_cast<std::size_t>(value->GetLengthInByte()));
    if (!Format::IsValidUtf8(text)) return 0;
    try {
        return Store(_state->pending, key, Value(std::string(text)));
    } catch (const std::exception&) {
        return 0;
    }
}

long VOKSettingRepository::WriteSetting(const char* key, float* values, long count, int) {
    if (!values || count != 1 || !Writable(key)) return 0;
    return Store(_state->pending, key, Value(*values));
}

long VOKSettingRepository::WriteSetting(const char* key, int* values, long count, int) {
    if (!values || count != 1 || !Writable(key)) return 0;
    return Store(_state->pending, key, Value(*values));
}

long VOKSettingRepository::SaveRepository(const char*) {
    try {
        const std::string what = "cannot save settings repository \"" + _state->name + "\": ";
        if (controls().failSaves) {
            SetProblem(what + "saves are made to fail");
            return 0;
        }
        // Nothing to persist: the file is not touched, so hand edits and comments stay.
        if (_state->pending.empty()) return 1;
        std::string problem;
        if (_state->Save(problem)) return 1;
        SetProblem(what + problem);
    } catch (const std::exception&) {
        SetProblem("cannot save a settings repository: out of memory");
    }
    return 0;
}

void VOKSettingRepository::SetStorageDirectory(const char* directory) {
    Controls& c = controls();
    c.hasDirectory = directory && *directory;
    c.directory = c.hasDirectory ? directory : "";
}

void VOKSettingRepository::CloseAll() {
    controls().open.clear();
    controls().lastProblem.clear();
}

void VOKSettingRepository::SetUnavailable(int unavailable) {
    controls().unavailable = unavailable;
}

void VOKSettingRepository::FailWritesOfKey(const char* key) {
    if (key) controls().failingKeys.insert(key);
}

void VOKSettingRepository::FailSaves(int fail) {
    controls().failSaves = fail;
}

void VOKSettingRepository::ClearInjectedFaults() {
    Controls& c = controls();
    c.unavailable = 0;
    c.failSaves = 0;
    c.failingKeys.clear();
}

const char* VOKSettingRepository::GetLastProblem() {
    return controls().lastProblem.c_str();
}

const char* VOKSettingRepository::GetStorageDirectory() {
    Controls& c = controls();
    std::string problem;
    if (!StorageDirectory(c.resolvedDirectory, problem)) c.resolvedDirectory.clear();
    return c.resolvedDirectory.c_str();
}
