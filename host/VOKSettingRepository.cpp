// Settings repositories kept as TOML files, one per name, in the storage directory.
//
// In memory a repository holds the file as last read or written (`stored`) and the writes made
// since the last successful save (`pending`). Saving locks the lock file beside the settings
// file, reads the file as it is now, applies the pending writes to it and replaces the file by
// a temporary one renamed over it, so that other processes' keys survive and a failure at any
// step leaves the old file whole.
#include "VOKSettingRepository.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "detail/VOKSettingCheck.h"
#include "detail/VOKSettingEditor.h"
#include "detail/VOKSettingFileSystem.h"
#include "detail/VOKSettingFormat.h"
#include "detail/VOKSettingKind.h"

namespace {
using FileSystem = VOKSettingFileSystem;
using Format = VOKSettingFormat;
using Value = VOKSettingFormat::Value;

const char kNameRule[] = "a repository name is 1 to 64 characters of A-Z a-z 0-9 _ -";
const char kTempMark[] = ".tmp-";
const char kLockSuffix[] = ".lock";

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
void SetProblem(std::string_view problem) noexcept {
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

// The directory that repositories opened now live in, and `existing`, the folder at or above it
// that must already exist for a save to create what is missing below it: for a folder named by
// the environment only the settings folder is created (and, under HOME, .config), never the
// chain that leads to it. Empty for a directory set by SetStorageDirectory.
bool StorageDirectory(std::string& directory, std::string& existing, std::string& problem) {
    existing.clear();
    if (controls().hasDirectory) {
        directory = controls().directory;
    } else if (FileSystem::FolderFromEnvironment("VOK_SETTINGS_DIR", directory, problem)) {
        existing = FileSystem::Parent(directory);
    } else if (!problem.empty() || !FileSystem::DefaultDirectory(directory, existing, problem)) {
        return false;
    }
    return FileSystem::KeepsFolderNames(directory, problem);
}

std::string LimitText() {
    static_assert(VOKSettingRepository::kMaxFileBytes % (1024 * 1024) == 0, "a whole MiB");
    return std::to_string(VOKSettingRepository::kMaxFileBytes / (1024 * 1024)) + " MiB (" +
           std::to_string(VOKSettingRepository::kMaxFileBytes) + " bytes)";
}

// A settings file as read: its text, what it parses to, and its permission bits.
struct Current {
    bool exists = false;
    std::string text;
    toml::table parsed;
    const toml::table* table = &parsed;  // `parsed`, or the known parse of the same text
    unsigned mode = 0;
};

// Reads and parses the file; a missing file is an empty repository. When the file holds exactly
// `known`, whose parse is `knownTable`, that parse is taken as it is, unparsed again.
bool Load(const std::string& path, Current& current, std::string& problem,
          const std::string* known = nullptr, const toml::table* knownTable = nullptr) {
    const auto limit = static_cast<std::size_t>(VOKSettingRepository::kMaxFileBytes);
    switch (FileSystem::Read(path, limit, current.text, current.mode, problem)) {
        case FileSystem::ReadResult::Missing:
            return true;
        case FileSystem::ReadResult::TooLarge:
            problem = "settings file " + path + " is larger than " + LimitText() +
                      ", the most a settings file may hold: left as it is";
            return false;
        case FileSystem::ReadResult::Failed:
            return false;
        case FileSystem::ReadResult::Read:
            break;
    }
    current.exists = true;
    if (known && knownTable && current.text == *known) {
        current.table = knownTable;
        return true;
    }
    if (Format::Parse(current.text, path, current.parsed, problem)) return true;
    problem = "settings file does not parse, left as it is: " + problem;
    return false;
}

// A file whose owner may not write it is read-only to every process, root's too.
bool Writable(const std::string& path, const Current& current, std::string& problem) {
    if (!current.exists || (current.mode & 0200)) return true;
#ifdef _WIN32
    problem = "settings file " + path + " is marked read-only: left as it is";
#else
    problem = "settings file " + path +
              " is read-only (its owner has no write permission): " + "left as it is";
#endif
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

// A write waiting for the next save. `order` numbers first writes, so that entries new to the
// file are added to it in the order they were written.
struct Pending {
    Value value;
    unsigned long order;
};

// What a save replaces: the settings file, or the file its symbolic link names.
struct Place {
    std::string path;
    std::string directory;
    std::string name;
};

// Under the lock every temporary file beside the file is one a killed saver left.
void RemoveLeftovers(const Place& place) {
    std::vector<std::string> stale;
    std::string ignored;
    if (!FileSystem::List(place.directory, place.name + kTempMark, stale, ignored)) return;
    for (const std::string& leftover : stale)
        FileSystem::Remove(FileSystem::Join(place.directory, leftover), ignored);
}

// Writes `text` to a new temporary file beside the old one and renames it over it. Once the
// rename is done the save has happened, whatever follows: a directory flush that fails then
// leaves only `note` saying so, since the file in place is the new one for every process.
bool Replace(const Place& place, const std::string& text, unsigned mode, std::string& problem,
             std::string& note) {
    TempGuard temp(place.path + kTempMark + std::to_string(FileSystem::ProcessId()) + "-" +
                   std::to_string(++controls().tempCounter));
    if (!FileSystem::Create(temp.Path(), mode, temp.file, problem)) return false;
    temp.created = true;
    if (!FileSystem::Write(temp.file, temp.Path(), text.data(), text.size(), problem)) return false;
    if (!FileSystem::Sync(temp.file, temp.Path(), problem)) return false;
    if (!FileSystem::Close(temp.file, temp.Path(), problem)) return false;
    if (!FileSystem::Rename(temp.Path(), place.path, problem)) return false;
    temp.renamed = true;
    std::string flush;
    if (!FileSystem::SyncDirectory(place.directory, flush))
        note = "saved " + place.path + ", but it may not outlive a power cut: " + flush;
    return true;
}

bool TooLarge(const Place& place, const std::string& text, std::string& problem) {
    if (text.size() <= static_cast<unsigned long long>(VOKSettingRepository::kMaxFileBytes))
        return false;
    problem = "the settings file would be larger than " + LimitText() +
              ", the most it may hold: " + place.path + " left as it is";
    return true;
}
}  // namespace

struct VOKSettingRepository::State {
    std::string name;
    std::string directory;
    std::string existing;  // the folder that a save needs to be there already, if any
    std::string file;
    toml::table stored;  // what `text` parses to
    std::string text;    // the file's bytes as this process last read or wrote them
    std::map<std::string, Pending, std::less<>> pending;
    unsigned long writes = 0;

    const toml::node* Stored(const char* key) const { return stored.get(std::string_view(key)); }
    const Value* Waiting(const char* key) const {
        const auto found = pending.find(std::string_view(key));
        return found == pending.end() ? nullptr : &found->second.value;
    }
    // 1 once the write is pending, 0 when memory ran out.
    long Store(const char* key, Value value) noexcept {
        try {
            const auto [at, added] = pending.try_emplace(key, Pending{Value(), writes + 1});
            if (added) ++writes;
            at->second.value = std::move(value);
            return 1;
        } catch (const std::exception&) {
            return 0;
        }
    }
    std::vector<VOKSettingEditor::Entry> Entries() const;
    bool Locate(Place& place, std::string& problem) const;
    bool Save(std::string& problem, std::string& note);
};

std::vector<VOKSettingEditor::Entry> VOKSettingRepository::State::Entries() const {
    std::vector<const std::pair<const std::string, Pending>*> ordered;
    for (const auto& entry : pending) ordered.push_back(&entry);
    std::sort(ordered.begin(), ordered.end(),
              [](const auto* a, const auto* b) { return a->second.order < b->second.order; });
    std::vector<VOKSettingEditor::Entry> entries;
    for (const auto* entry : ordered) entries.push_back({&entry->first, &entry->second.value});
    return entries;
}

// A symbolic link stays one: the save replaces the file it names, found afresh each time, with
// the lock and the temporary file beside that file.
bool VOKSettingRepository::State::Locate(Place& place, std::string& problem) const {
    if (!FileSystem::Resolve(file, place.path, problem)) return false;
    if (place.path == file) {
        place.directory = directory;
        place.name = name + ".toml";
        return true;
    }
#ifdef _WIN32
    const std::size_t cut = place.path.find_last_of("\\/");
#else
    const std::size_t cut = place.path.find_last_of('/');
#endif
    place.directory = cut == std::string::npos ? std::string() : place.path.substr(0, cut + 1);
    place.name = place.path.substr(cut == std::string::npos ? 0 : cut + 1);
    return true;
}

bool VOKSettingRepository::State::Save(std::string& problem, std::string& note) {
    if (!FileSystem::MakeDirectory(directory, existing, problem)) return false;
    Place place;
    if (!Locate(place, problem)) return false;
    LockGuard lock(place.path + kLockSuffix);
    if (!lock.Take(problem)) return false;
    RemoveLeftovers(place);

    Current current;
    if (!Load(place.path, current, problem, &text, &stored) ||
        !Writable(place.path, current, problem))
        return false;
    const std::vector<VOKSettingEditor::Entry> entries = Entries();
    std::string newText;
    toml::table after;
    // Over this process's own last text (parsed: `stored`) a save that only replaces values is
    // checked value by value; any other, or one failing that, by a parse of the whole new text.
    std::vector<VOKSettingEditor::Replaced> replaced;
    std::vector<toml::table> readBack;
    const bool inPlace =
        current.table == &stored &&
        VOKSettingEditor::ApplyInPlace(current.text, stored, entries, newText, replaced) &&
        VOKSettingCheck::ReadsBackInPlace(newText, replaced, place.path, readBack, problem);
    if ((!inPlace && !VOKSettingCheck::NewText(place.path, current.text, *current.table, entries,
                                               newText, after, problem)) ||
        TooLarge(place, newText, problem) || !Replace(place, newText, current.mode, problem, note))
        return false;
    // What this process reads from now on is what the file now says, as for a new process.
    if (inPlace)
        VOKSettingCheck::Adopt(replaced, readBack, stored);
    else
        stored = std::move(after);
    text = std::move(newText);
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
        if (!StorageDirectory(state->directory, state->existing, problem)) {
            SetProblem(problem);
            return nullptr;
        }
        state->name = name;
        state->file = FileSystem::Join(state->directory, state->name + ".toml");
        Current current;
        if (!Load(state->file, current, problem)) {
            SetProblem(problem);
            return nullptr;
        }
        state->stored = std::move(current.parsed);
        state->text = std::move(current.text);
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
        if (const Value* waiting = _state->Waiting(key)) {
            const auto* text = std::get_if<std::string>(waiting);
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
// A number read from the repository's state: the unsaved write, else the stored value.
template <typename State, typename Number>
long ReadNumber(State& state, const char* key, Number* values, long count) {
    if (!key || !*key || !values || count != 1) return 0;
    Number result;
    const Value* waiting = state.Waiting(key);
    const bool read =
        waiting ? Format::Read(*waiting, result) : Format::Read(state.Stored(key), result);
    if (!read) return 0;
    *values = result;
    return 1;
}
}  // namespace

long VOKSettingRepository::ReadSetting(const char* key, float* values, long count) {
    return ReadNumber(*_state, key, values, count);
}

long VOKSettingRepository::ReadSetting(const char* key, int* values, long count) {
    return ReadNumber(*_state, key, values, count);
}

namespace {
bool WritableKey(const char* key) {
    return ValidKey(key) && !controls().failingKeys.count(std::string_view(key));
}
}  // namespace

long VOKSettingRepository::WriteSetting(const char* key, VOKString* value, int) {
    if (!value || !WritableKey(key)) return 0;
    const std::string_view text(value->CastToCharPtr(),
                                static_cast<std::size_t>(value->GetLengthInByte()));
    if (!Format::IsValidUtf8(text)) return 0;
    try {
        return _state->Store(key, Value(std::string(text)));
    } catch (const std::exception&) {
        return 0;
    }
}

long VOKSettingRepository::WriteSetting(const char* key, float* values, long count, int) {
    if (!values || count != 1 || !WritableKey(key)) return 0;
    return _state->Store(key, Value(*values));
}

long VOKSettingRepository::WriteSetting(const char* key, int* values, long count, int) {
    if (!values || count != 1 || !WritableKey(key)) return 0;
    return _state->Store(key, Value(*values));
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
        std::string problem, note;
        if (_state->Save(problem, note)) {
            if (!note.empty()) SetProblem(note);
            return 1;
        }
        SetProblem(what + problem);
    } catch (const std::exception&) {
        SetProblem("cannot save a settings repository: out of memory");
    }
    return 0;
}

long VOKSettingRepository::DropPendingWrite(const char* key) {
    if (!key) return 0;
    const auto found = _state->pending.find(std::string_view(key));
    if (found == _state->pending.end()) return 0;
    _state->pending.erase(found);
    return 1;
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

void VOKSettingRepository::ClearLastProblem() {
    controls().lastProblem.clear();
}

const char* VOKSettingRepository::GetStorageDirectory() {
    Controls& c = controls();
    std::string problem, existing;
    if (!StorageDirectory(c.resolvedDirectory, existing, problem)) c.resolvedDirectory.clear();
    return c.resolvedDirectory.c_str();
}

VOKSettingRepository::SettingKind VOKSettingRepository::GetSettingKind(const char* key) const {
    if (!key || !*key) return NoSetting;
    const Value* waiting = _state->Waiting(key);
    return waiting ? VOKSettingKind::Of(*waiting) : VOKSettingKind::Of(_state->Stored(key));
}

bool VOKSettingRepository::IsRepositoryFileName(const char* name, const char* settingsName) {
    if (!name || !settingsName || !*name || !*settingsName) return false;
    // Compared as the file system compares names: on Windows without regard to ASCII case.
    const auto comparable = [](std::string text) {
        if (FileSystem::kNamesIgnoreCase)
            for (char& c : text)
                if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return text;
    };
    const std::string n = comparable(name), s = comparable(settingsName);
    return n == s || n == s + kLockSuffix || n.rfind(s + kTempMark, 0) == 0;
}

const char* VOKSettingRepository::LockSuffix() {
    return kLockSuffix;
}
