// Interim in-memory body: saved entries live in a process-wide store, standing in for storage.
#include "VOKSettingRepository.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

namespace {
using Value = std::variant<std::string, float, int>;

struct Faults {
    int unavailable = 0;
    int failSaves = 0;
    std::set<std::string> failingKeys;
};
Faults& faults() {
    static Faults f;
    return f;
}
std::string& directory() {
    static std::string d;
    return d;
}
std::string& lastProblem() {
    static std::string p;
    return p;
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
}  // namespace

struct VOKSettingRepository::State {
    std::string name;
    std::map<std::string, Value> entries;
};

namespace {
std::map<std::string, std::map<std::string, Value>>& storage() {
    static std::map<std::string, std::map<std::string, Value>> saved;
    return saved;
}
std::map<std::string, std::unique_ptr<VOKSettingRepository>>& open() {
    static std::map<std::string, std::unique_ptr<VOKSettingRepository>> repositories;
    return repositories;
}
}  // namespace

VOKSettingRepository::VOKSettingRepository(State* state) : _state(state) {}
VOKSettingRepository::~VOKSettingRepository() { delete _state; }

VOKSettingRepository* VOKSettingRepository::GetRepository(const char* name, int, AccessType,
                                                          VOKISysSettingController*) {
    if (faults().unavailable || !ValidName(name)) return nullptr;
    auto& slot = open()[name];
    if (!slot) slot.reset(new VOKSettingRepository(new State{directory() + "/" + name, storage()[directory() + "/" + name]}));
    return slot.get();
}

template <typename T>
static long Read(const std::map<std::string, Value>& entries, const char* key, T* out) {
    if (!key || !out) return 0;
    auto it = entries.find(key);
    if (it == entries.end() || !std::holds_alternative<T>(it->second)) return 0;
    *out = std::get<T>(it->second);
    return 1;
}

long VOKSettingRepository::ReadSetting(const char* key, VOKString* value) {
    std::string text;
    if (!value || !Read(_state->entries, key, &text)) return 0;
    *value = text.c_str();
    return 1;
}
long VOKSettingRepository::ReadSetting(const char* key, float* values, long count) {
    return count == 1 ? Read(_state->entries, key, values) : 0;
}
long VOKSettingRepository::ReadSetting(const char* key, int* values, long count) {
    return count == 1 ? Read(_state->entries, key, values) : 0;
}

static bool Writable(const char* key) {
    return key && *key && !faults().failingKeys.count(key);
}

long VOKSettingRepository::WriteSetting(const char* key, VOKString* value, int) {
    if (!value || !Writable(key)) return 0;
    _state->entries[key] = std::string(value->CastToCharPtr());
    return 1;
}
long VOKSettingRepository::WriteSetting(const char* key, float* values, long count, int) {
    if (!values || count != 1 || !Writable(key)) return 0;
    _state->entries[key] = *values;
    return 1;
}
long VOKSettingRepository::WriteSetting(const char* key, int* values, long count, int) {
    if (!values || count != 1 || !Writable(key)) return 0;
    _state->entries[key] = *values;
    return 1;
}

long VOKSettingRepository::SaveRepository(const char*) {
    if (faults().failSaves) {
        lastProblem() = "saving is made to fail";
        return 0;
    }
    storage()[_state->name] = _state->entries;
    return 1;
}

void VOKSettingRepository::SetStorageDirectory(const char* dir) { directory() = dir ? dir : ""; }
void VOKSettingRepository::CloseAll() { open().clear(); }
void VOKSettingRepository::SetUnavailable(int unavailable) { faults().unavailable = unavailable; }
void VOKSettingRepository::FailWritesOfKey(const char* key) {
    if (key) faults().failingKeys.insert(key);
}
void VOKSettingRepository::FailSaves(int fail) { faults().failSaves = fail; }
void VOKSettingRepository::ClearInjectedFaults() { faults() = Faults(); }
const char* VOKSettingRepository::GetLastProblem() { return lastProblem().c_str(); }
