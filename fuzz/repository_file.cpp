// Arbitrary bytes as the settings file: opening, reading, writing and saving must never crash,
// and a file that does not open, or whose save fails, must stay exactly as it was. A file that
// opens is saved with entries of each kind written over its own first key and over new ones, one
// of them named as a key inside one of its tables (so that an entry put inside that table rather
// than at the top level is seen); the saved file must then parse to the old one's values with
// exactly those entries changed.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "VOKSettingRepository.h"
#include "VOKToml.h"

namespace {
const std::filesystem::path& Directory() {
    static const std::filesystem::path dir = [] {
        char pattern[] = "/tmp/vok-fuzz-file-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::filesystem::path(made);
    }();
    // Removed when the fuzzer exits (registered after dir, so it runs before dir is destroyed).
    static const bool removedAtExit = std::atexit([] {
                                          std::error_code ignored;
                                          std::filesystem::remove_all(Directory(), ignored);
                                      }) == 0;
    (void)removedAtExit;
    return dir;
}
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
VOKSettingRepository* Open() {
    return VOKSettingRepository::GetRepository("ImmersiveSnap", 0,
                                               VOKSettingRepository::ReadWriteAccess, nullptr);
}

// Equal values, a NaN equal to any NaN (the file keeps no payload).
bool Same(const toml::node& a, const toml::node& b) {
    if (a.type() != b.type()) return false;
    if (const auto* x = a.as_floating_point()) {
        const double p = x->get(), q = b.as_floating_point()->get();
        if (std::isnan(p) || std::isnan(q)) return std::isnan(p) && std::isnan(q);
        return p == q && std::signbit(p) == std::signbit(q);
    }
    if (const auto* x = a.as_array()) {
        const toml::array& y = *b.as_array();
        if (x->size() != y.size()) return false;
        for (std::size_t i = 0; i < x->size(); ++i) {
            if (!Same(*x->get(i), *y.get(i))) return false;
        }
        return true;
    }
    if (const auto* x = a.as_table()) {
        const toml::table& y = *b.as_table();
        if (x->size() != y.size()) return false;
        for (const auto& [key, node] : *x) {
            const toml::node* other = y.get(key.str());
            if (!other || !Same(node, *other)) return false;
        }
        return true;
    }
    switch (a.type()) {
        case toml::node_type::string:
            return a.as_string()->get() == b.as_string()->get();
        case toml::node_type::integer:
            return a.as_integer()->get() == b.as_integer()->get();
        case toml::node_type::boolean:
            return a.as_boolean()->get() == b.as_boolean()->get();
        case toml::node_type::date:
            return a.as_date()->get() == b.as_date()->get();
        case toml::node_type::time:
            return a.as_time()->get() == b.as_time()->get();
        case toml::node_type::date_time:
            return a.as_date_time()->get() == b.as_date_time()->get();
        default:
            return false;
    }
}

toml::table Parsed(const std::string& text) {
    toml::parse_result result = toml::parse(std::string_view(text));
    if (!result) std::abort();  // the repository opened it, or wrote it
    return std::move(result).table();
}

// The first key of a table of the file (at any depth) that is not a top-level key, or "".
std::string NestedKey(const toml::table& root, const toml::table& table, int depth = 0) {
    if (depth > 8) return std::string();
    for (const auto& [key, node] : table) {
        if (depth > 0 && !root.contains(key.str()) && key.str().find('\0') == std::string::npos)
            return std::string(key.str());
        if (const toml::table* inner = node.as_table()) {
            std::string found = NestedKey(root, *inner, depth + 1);
            if (!found.empty()) return found;
        }
        if (const toml::array* array = node.as_array()) {
            for (const toml::node& element : *array) {
                if (const toml::table* inner = element.as_table()) {
                    std::string found = NestedKey(root, *inner, depth + 1);
                    if (!found.empty()) return found;
                }
            }
        }
    }
    return std::string();
}

// The saved file holds the old values but for the written entries, which read back as written.
void CheckSaved(const toml::table& before, const std::string& firstKey,
                const std::string& nestedKey) {
    toml::table after = Parsed(ReadAll(Directory() / "ImmersiveSnap.toml"));
    toml::table expected = before;
    for (const char* key : {"LastSnapId", "NameOfSnap1", "UserPositionInModel1_X"}) {
        expected.erase(key);
        after.erase(key);
    }
    expected.erase(firstKey);
    after.erase(firstKey);
    // A new top-level entry: the table that holds a key of that name keeps it as it was.
    const toml::node* nested = after.get(nestedKey);
    if (!nestedKey.empty() && (!nested || nested->value<std::int64_t>() != 77)) std::abort();
    if (!nestedKey.empty()) after.erase(nestedKey);
    if (!Same(expected, after)) std::abort();

    VOKSettingRepository::CloseAll();
    VOKSettingRepository* again = Open();
    int id = 0;
    float x = 0;
    VOKString name, first;
    if (!again || again->ReadSetting("LastSnapId", &id, 1) != 1 || id != 3) std::abort();
    if (again->ReadSetting("UserPositionInModel1_X", &x, 1) != 1 || x != 0.25f) std::abort();
    if (again->ReadSetting("NameOfSnap1", &name) != 1 ||
        std::string(name.CastToCharPtr()) != "fuzz")
        std::abort();
    if (!firstKey.empty() && (again->ReadSetting(firstKey.c_str(), &first) != 1 ||
                              std::string(first.CastToCharPtr()) != "first"))
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = Directory() / "ImmersiveSnap.toml";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    VOKSettingRepository::SetStorageDirectory(Directory().string().c_str());
    VOKSettingRepository::CloseAll();
    VOKSettingRepository* r = Open();
    if (!r) {
        if (ReadAll(file) != bytes) std::abort();  // an unreadable file is never touched
        return 0;
    }
    VOKString text;
    float f = 0;
    int i = 0;
    for (const char* key :
         {"NameOfSnap1", "UserPositionInModel1_X", "TypeOfFilter1", "LastSnapId", "a", ""}) {
        r->ReadSetting(key, &text);
        r->ReadSetting(key, &f, 1);
        r->ReadSetting(key, &i, 1);
    }
    const toml::table before = Parsed(bytes);
    // The first save adds entries: ours, new to most files, and one named as a key inside one of
    // the file's tables, which must land at the top level whatever tables the file holds.
    int id = 3;
    float x = 0.25f;
    VOKString name("fuzz");
    r->WriteSetting("LastSnapId", &id, 1, 0);
    r->WriteSetting("UserPositionInModel1_X", &x, 1, 0);
    r->WriteSetting("NameOfSnap1", &name, 0);
    std::string nestedKey = NestedKey(before, before);
    for (const char* ours : {"LastSnapId", "UserPositionInModel1_X", "NameOfSnap1"}) {
        if (nestedKey == ours) nestedKey.clear();
    }
    int nestedValue = 77;
    if (!nestedKey.empty() && r->WriteSetting(nestedKey.c_str(), &nestedValue, 1, 0) != 1)
        nestedKey.clear();
    if (r->SaveRepository(nullptr) != 1) {
        if (ReadAll(file) != bytes) std::abort();  // a save that fails leaves the file as it was
        return 0;
    }
    CheckSaved(before, std::string(), nestedKey);

    // The second replaces the file's own first key, whatever it holds there, by a string; a key
    // that names a table is refused and leaves the file as it was.
    std::string firstKey;
    if (!before.empty()) firstKey = std::string(before.cbegin()->first.str());
    for (const char* ours : {"LastSnapId", "UserPositionInModel1_X", "NameOfSnap1"}) {
        if (firstKey == ours || firstKey == nestedKey) firstKey.clear();
    }
    if (firstKey.empty() || firstKey.find('\0') != std::string::npos) return 0;
    const std::string saved = ReadAll(file);
    r = Open();
    VOKString firstValue("first");
    if (!r || r->WriteSetting(firstKey.c_str(), &firstValue, 0) != 1) return 0;
    if (r->SaveRepository(nullptr) == 1)
        CheckSaved(before, firstKey, nestedKey);
    else if (ReadAll(file) != saved)
        std::abort();
    return 0;
}
