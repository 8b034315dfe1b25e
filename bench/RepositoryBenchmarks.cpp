// The settings repository on disk: the start-up scan of ten stored slots beside one bare parse
// of the same file with toml++, and a durable save of one slot beside the bare recipe (the same
// bytes written, flushed, renamed over the file, the directory flushed) and beside SQLite
// updating the same sixteen entries in one transaction with synchronous=FULL, once with the
// DELETE journal and once with WAL. Everything lives in the scratch directory that
// VOK_SETTINGS_DIR names (BenchMain makes it); the file systems are the machine's own.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "BenchSupport.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveSnapLayout.h"
#include "VOKImmersiveSnapManager.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKSettingRepository.h"

namespace {
using Layout = VOKImmersiveSnapLayout;
// Every entry of a file holding all slots and the last snap identifier.
constexpr int kFileEntries = Layout::kSlotCount * Layout::kEntryCount + 1;

std::string Directory() {
    const char* directory = std::getenv("VOK_SETTINGS_DIR");
    return directory ? directory : ".";
}
std::string SettingsFile() {
    return Directory() + "/" + Layout::kRepositoryName + ".toml";
}

// A snap as a viewer in a room would capture it.
VOKImmersiveSnap RoomSnap(int index) {
    // The shift moves user and screen along x so that no two slots hold the same snap: index 4
    // gives x = 0.75 for the user and 0.95 for the screen. The directions of each frame have unit
    // length and are perpendicular to one another.
    VOKImmersiveSnap snap;
    const float shift = 0.1f * float(index);
    snap._userPositionInModel = {0.35f + shift, 1.62f, 2.05f};
    snap._userOrientationInModel[0] = {0.98006658f, 0, -0.19866933f};
    snap._userOrientationInModel[1] = {0, 1, 0};
    snap._userOrientationInModel[2] = {-0.19866933f, 0, -0.98006658f};
    snap._screenPositionInModel = {0.55f + shift, 1.1f, -0.45f};
    snap._screenInModelOrientation[0] = {0.99503719f, 0, 0.09950372f};
    snap._screenInModelOrientation[1] = {0.01941932f, 0.98058068f, -0.19419324f};
    snap._screenInModelOrientation[2] = {0.09759001f, -0.19518001f, -0.97590007f};
    snap._scaleFromVirtualToReal = 1.0f;
    return snap;
}

// Another capture in that room: every value other than RoomSnap's.
VOKImmersiveSnap OtherRoomSnap() {
    VOKImmersiveSnap snap;
    snap._userPositionInModel = {-0.4f, 1.71f, 1.85f};
    snap._userOrientationInModel[0] = {0.95533649f, 0, 0.29552021f};
    snap._userOrientationInModel[1] = {0.04419417f, 0.98877108f, -0.14286764f};
    snap._userOrientationInModel[2] = {0.29219729f, -0.14954733f, -0.94459354f};
    snap._screenPositionInModel = {-0.2f, 1.3f, -0.6f};
    snap._screenInModelOrientation[0] = {0.98006658f, 0, -0.19866933f};
    snap._screenInModelOrientation[1] = {0, 1, 0};
    snap._screenInModelOrientation[2] = {-0.19866933f, 0, -0.98006658f};
    snap._scaleFromVirtualToReal = 1.5f;
    return snap;
}

// Stores ten snaps and a last identifier, once per run; the file then holds ten full slots.
bool TenSlotsStored() {
    // The static keeps the first outcome for the whole process: a failure is not retried, and the
    // benchmarks that depend on the slots then skip themselves.
    static const bool stored = [] {
        VOKSettingRepository::CloseAll();
        // The delete leaves any earlier pointer to the manager dangling, so a benchmark has to
        // fetch GetInstance after this function has run, not before.
        delete VOKImmersiveSnapManager::GetInstance();  // built afresh over the new file below
        VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
        if (!manager) return false;
        VOKImmersiveViewpointRestoreFilter filter;
        for (int index = 1; index <= Layout::kSlotCount; ++index) {
            VOKImmersiveSnap snap = RoomSnap(index);
            VOKString name(("Room view " + std::to_string(index)).c_str());
            VOKString comment("Captured at the wall screen, head tracked, before the review");
            if (manager->SetSettingsImmersiveSnap(index, &snap, &filter, name, comment) != S_OK)
                return false;
        }
        return manager->SetSettingsLastImmersiveSnapId(3) == S_OK;
    }();
    return stored;
}

// A file that cannot be opened yields an empty string, not an error.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Scan_VOK(benchmark::State& state) {
    if (!TenSlotsStored()) {
        state.SkipWithError("cannot store the ten slots");
        return;
    }
    // The loop body deletes the instance it makes, so the one left from before has to go first;
    // otherwise the first pass would reuse a finished manager.
    delete VOKImmersiveSnapManager::GetInstance();
    int found = 0;
    RunCountingAllocations(state, [&] {
        // Closing the repositories and building a new manager makes each pass begin as a fresh
        // process would; the destruction at the end is part of the measured time.
        VOKSettingRepository::CloseAll();
        VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
        found = 0;
        for (int index = 1; index <= Layout::kSlotCount; ++index)
            found += manager->IsSnapAtIndex(index) == S_OK;
        delete manager;
    });
    if (found != Layout::kSlotCount) state.SkipWithError("the scan did not find the ten slots");
}

void Scan_Toml(benchmark::State& state) {
    if (!TenSlotsStored()) {
        state.SkipWithError("cannot store the ten slots");
        return;
    }
    const std::string path = SettingsFile();
    std::size_t keys = 0;
    for (auto _ : state) {
        toml::parse_result result = toml::parse_file(path);
        // A failed parse converts to false and counts as 0 keys. size() covers the top level
        // alone, which suffices because the file's keys lie flat: 10 slots of 16 entries and the
        // last identifier make 161.
        keys = result ? result.table().size() : 0;
        benchmark::DoNotOptimize(keys);
    }
    if (keys != std::size_t(kFileEntries)) state.SkipWithError("toml++ did not read every entry");
    state.counters["file bytes"] = double(FileText(path).size());
}

// changing: each save stores other values than the one before (every float of the slot, its
// name and its filter type), as a save of a new capture does; else the same snap again.
void Save_VOK(benchmark::State& state, bool changing) {
    if (!TenSlotsStored()) {
        state.SkipWithError("cannot store the ten slots");
        return;
    }
    VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
    VOKImmersiveSnap snaps[2] = {RoomSnap(4), RoomSnap(4)};
    if (changing) snaps[1] = OtherRoomSnap();
    VOKImmersiveViewpointRestoreFilter viewpoint;
    VOKImmersiveScreenInModelRestoreFilter screenInModel;
    VOKImmersiveRestoreFilter* filters[2] = {
        &viewpoint,
        changing ? static_cast<VOKImmersiveRestoreFilter*>(&screenInModel) : &viewpoint};
    VOKString names[2] = {VOKString("Room view 4"),
                          VOKString(changing ? "Room view 4, again" : "Room view 4")};
    VOKString comment("Captured at the wall screen, head tracked, before the review");
    HRESULT result = S_OK;
    int turn = 0;
    RunCountingAllocations(state, [&] {
        turn ^= 1;
        result |=
            manager->SetSettingsImmersiveSnap(4, &snaps[turn], filters[turn], names[turn], comment);
    });
    if (result != S_OK) state.SkipWithError(VOKSettingRepository::GetLastProblem());
}

// The bare recipe for a durable replacement of a file: the bytes written to a new temporary
// file, flushed, the file closed and renamed over the old one, the directory flushed.
bool BareRecipe(const std::string& text, const std::string& directory, const std::string& temporary,
                const std::string& target) {
    bool ok = true;
    // O_EXCL refuses an existing file, so a leftover temporary makes the recipe fail. In a good
    // pass the rename takes the temporary away and the next pass can create it again.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ok &= fd >= 0;
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; an error
    // ends it and shows up as a short count.
    while (fd >= 0 && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += std::size_t(n);
    }
    ok &= written == text.size();
    // The bytes must reach the disk before the rename. In the other order a crash could leave the
    // target's name on a file whose contents were not yet written.
    ok &= ::fsync(fd) == 0;
    ok &= ::close(fd) == 0;
    // Within one file system rename replaces the target in one step, so a reader sees the old file
    // or the new one. The caller meets that condition by keeping both paths in one directory.
    ok &= std::rename(temporary.c_str(), target.c_str()) == 0;
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new name is an entry of the directory, so the replacement is durable once the directory
    // itself is flushed.
    ok &= dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    return ok;
}

// withParse: the file is also read and parsed first, as every save must (it merges into the
// file as it is now): the least the repository's save can cost.
void Save_BareRecipe(benchmark::State& state, bool withParse) {
    if (!TenSlotsStored()) {
        state.SkipWithError("cannot store the ten slots");
        return;
    }
    // Taken once before the loop: the recipe writes the same bytes as the settings file holds, but
    // to a file of its own, so the settings stay untouched.
    const std::string text = FileText(SettingsFile());
    const std::string directory = Directory();
    const std::string temporary = directory + "/bare-recipe.toml.tmp";
    const std::string target = directory + "/bare-recipe.toml";
    bool ok = true;
    for (auto _ : state) {
        if (withParse) {
            toml::parse_result now = toml::parse_file(SettingsFile());
            ok &= bool(now);
        }
        ok &= BareRecipe(text, directory, temporary, target);
    }
    if (!ok) state.SkipWithError("the bare recipe failed");
}

// One table of every entry of the settings file, as the file holds them.
class SqliteSlots {
public:
    // Each early return leaves _update null, which Ready reports. An old database is removed first
    // because CREATE TABLE would fail on an existing table.
    SqliteSlots(const std::string& path, const char* journal) {
        std::remove(path.c_str());
        if (sqlite3_open(path.c_str(), &_db) != SQLITE_OK) return;
        // The value column has no declared type, so SQLite keeps each value as it was bound: text,
        // integer or real.
        const std::string setup = std::string("PRAGMA journal_mode=") + journal +
                                  "; PRAGMA synchronous=FULL;"
                                  " CREATE TABLE settings (key TEXT PRIMARY KEY, value);";
        if (sqlite3_exec(_db, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return;
        toml::parse_result file = toml::parse_file(SettingsFile());
        if (!file) return;
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(_db, "INSERT INTO settings VALUES (?, ?)", -1, &insert, nullptr);
        // One transaction around the inserts means one durable commit instead of one per entry.
        sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& [key, node] : file.table()) {
            sqlite3_bind_text(insert, 1, key.str().data(), int(key.str().size()), SQLITE_TRANSIENT);
            Bind(insert, 2, node);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(insert);
        // The sixteen entries of slot 4, of the kinds of the layout, with the values the file
        // holds.
        for (int entry = 0; entry < Layout::kEntryCount; ++entry) {
            const std::string key = Layout::Key(entry, 4).CastToCharPtr();
            const toml::node* node = file.table().get(key);
            if (!node) return;
            // The value is taken in three forms, and kind later picks the one to bind; a form that
            // does not fit the node falls back to its default.
            Entry e{key, Layout::GetEntry(entry)->kind, node->value_or(std::string()),
                    node->value_or(0.0), node->value_or(std::int64_t(0))};
            _slot.push_back(e);
        }
        sqlite3_prepare_v2(_db, "UPDATE settings SET value = ? WHERE key = ?", -1, &_update,
                           nullptr);
    }
    ~SqliteSlots() {
        // The statement goes first: sqlite3_close refuses while one is still open. Both calls
        // accept null, so a half-built object can be destroyed.
        sqlite3_finalize(_update);
        sqlite3_close(_db);
    }
    bool Ready() const { return _update && _slot.size() == std::size_t(Layout::kEntryCount); }
    // The sixteen updates in one transaction.
    bool UpdateSlot() {
        bool ok = sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (const Entry& e : _slot) {
            // Parameter 1 is the value, 2 the key. SQLITE_STATIC spares a copy and requires the
            // text to stay in place, which holds because _slot does not change after the
            // constructor.
            if (e.kind == Layout::StringKind)
                sqlite3_bind_text(_update, 1, e.text.c_str(), int(e.text.size()), SQLITE_STATIC);
            else if (e.kind == Layout::FloatKind)
                sqlite3_bind_double(_update, 1, e.number);
            else
                sqlite3_bind_int64(_update, 1, e.integer);
            sqlite3_bind_text(_update, 2, e.key.c_str(), int(e.key.size()), SQLITE_STATIC);
            // An UPDATE that matches no row also ends in SQLITE_DONE, so the change count has to
            // confirm that the key was there.
            ok &= sqlite3_step(_update) == SQLITE_DONE && sqlite3_changes(_db) == 1;
            sqlite3_reset(_update);
        }
        return ok && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    struct Entry {
        std::string key;
        Layout::Kind kind;
        std::string text;
        double number;
        std::int64_t integer;
    };
    // Integers are tested before the fallback, which would turn them into reals.
    static void Bind(sqlite3_stmt* statement, int column, const toml::node& node) {
        if (const auto* text = node.as_string())
            sqlite3_bind_text(statement, column, text->get().c_str(), -1, SQLITE_TRANSIENT);
        else if (const auto* integer = node.as_integer())
            sqlite3_bind_int64(statement, column, integer->get());
        else
            sqlite3_bind_double(statement, column, node.value_or(0.0));
    }
    sqlite3* _db = nullptr;
    sqlite3_stmt* _update = nullptr;
    std::vector<Entry> _slot;
};

void Save_Sqlite(benchmark::State& state, const char* journal) {
    if (!TenSlotsStored()) {
        state.SkipWithError("cannot store the ten slots");
        return;
    }
    // Each journal mode gets its own database file, such as slots-WAL.db, set up before the timed
    // loop.
    SqliteSlots db(Directory() + "/slots-" + journal + ".db", journal);
    if (!db.Ready()) {
        state.SkipWithError("cannot set up the SQLite table");
        return;
    }
    bool ok = true;
    for (auto _ : state) ok &= db.UpdateSlot();
    if (!ok) state.SkipWithError("an SQLite update failed");
}

const bool registered = [] {
    Register("Start-up scan, ten slots/VOKImmersiveSnapManager", Scan_VOK);
    Register("Start-up scan, ten slots/toml++ parse_file", Scan_Toml);
    RatioReporter::AddRatio("Start-up scan, ten slots",
                            "Start-up scan, ten slots/VOKImmersiveSnapManager",
                            "Start-up scan, ten slots/toml++ parse_file", 1.2);

    Register("Durable save, one slot/VOKImmersiveSnapManager",
             [](benchmark::State& state) { Save_VOK(state, false); });
    Register("Durable save, one slot/VOKImmersiveSnapManager, new values each time",
             [](benchmark::State& state) { Save_VOK(state, true); });
    benchmark::RegisterBenchmark("Durable save, one slot/bare recipe", Save_BareRecipe, false)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Durable save, one slot/bare recipe after a parse of the file",
                                 Save_BareRecipe, true)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Durable save, one slot/SQLite, journal DELETE", Save_Sqlite,
                                 "DELETE")
        ->UseRealTime();
    benchmark::RegisterBenchmark("Durable save, one slot/SQLite, WAL", Save_Sqlite, "WAL")
        ->UseRealTime();
    RatioReporter::AddRatio("Durable save, one slot",
                            "Durable save, one slot/VOKImmersiveSnapManager",
                            "Durable save, one slot/bare recipe", 1.1);
    RatioReporter::AddRatio("Durable save, one slot",
                            "Durable save, one slot/VOKImmersiveSnapManager, new values each time",
                            "Durable save, one slot/bare recipe", 1.1);
    RatioReporter::AddRatio("Durable save, one slot",
                            "Durable save, one slot/VOKImmersiveSnapManager",
                            "Durable save, one slot/bare recipe after a parse of the file", 0);
    RatioReporter::AddRatio("Durable save, one slot",
                            "Durable save, one slot/VOKImmersiveSnapManager",
                            "Durable save, one slot/SQLite, journal DELETE", 1.0);
    RatioReporter::AddRatio("Durable save, one slot",
                            "Durable save, one slot/VOKImmersiveSnapManager",
                            "Durable save, one slot/SQLite, WAL", 0);
    return true;
}();
}  // namespace
