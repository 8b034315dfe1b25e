// export and import: every stored snap and the last snap identifier in one TOML file that a
// person can read, to carry snaps between workstations.
#include <cfloat>
#include <climits>
#include <cmath>
#include <iostream>
#include <set>
#include <sstream>

#include "Commands.h"
#include "Platform.h"
#include "Session.h"
#include "SlotText.h"
#include "TextFormat.h"
#include "TomlText.h"
#include "ToolError.h"

namespace {
// The keys of one [[snap]] table, in the order export writes them.
const char* const kSnapKeys[] = {"slot",
                                 "name",
                                 "comment",
                                 "filter",
                                 "user_position",
                                 "user_heading_pitch_roll",
                                 "screen_position",
                                 "screen_heading_pitch_roll",
                                 "scale"};

using Layout = VOKImmersiveSnapLayout;

// Reads the three neighbouring floats that start at index first, so a caller names only the first
// of a group, such as UserX or UserHeading. The layout must keep each group side by side.
std::string TomlTriple(const float* v, int first) {
    return "[" + text::TomlFloat(v[first]) + ", " + text::TomlFloat(v[first + 1]) + ", " +
           text::TomlFloat(v[first + 2]) + "]";
}

// One checked [[snap]] table, held in memory until the whole file has passed. Comment is the one
// field a file may leave out; it then stays empty.
struct ImportedSnap {
    int slot = 0;
    std::string name;
    std::string comment;
    VOKImmersiveRestoreFilterType filter = ScreenInModelFilter;
    float userPosition[3]{}, userAngles[3]{}, screenPosition[3]{}, screenAngles[3]{};
    float scale = 1;
};

// Validates the whole file before anything is written; every refusal is one line naming the
// file, the line and the problem.
class ImportReader {
public:
    // Takes the path as the caller gave it, not the file's contents. It serves only to begin each
    // refusal.
    explicit ImportReader(std::string fileText) : _file(std::move(fileText)) {}

    // Callers use a pointer or optional straight after testing it, which is sound only because
    // this never returns. A null node, or one without a source line, gives the file name alone;
    // otherwise a message reads like "snaps.toml:12: snap 2 has no scale".
    [[noreturn]] void Refuse(const toml::node* at, const std::string& problem) const {
        std::string where = _file;
        if (at && at->source().begin.line) where += ":" + std::to_string(at->source().begin.line);
        throw BadInput(where + ": " + problem);
    }

    // A missing key has no position of its own, so the refusal points at the table that lacks it.
    float Number(const toml::table& table, const char* key, const std::string& what) const {
        const toml::node* node = table.get(key);
        if (!node) Refuse(&table, what + " has no " + key);
        return NumberAt(*node, what + " " + key);
    }

    // The exact lookups do not convert, so a string or boolean is refused. Integers get their own
    // attempt because otherwise "scale = 1" would fail where "scale = 1.0" passes.
    float NumberAt(const toml::node& node, const std::string& what) const {
        double value = 0;
        if (const auto i = node.value_exact<std::int64_t>())
            value = double(*i);
        else if (const auto f = node.value_exact<double>())
            value = *f;
        else
            Refuse(&node, what + " is not a number");
        // Snaps hold floats while TOML numbers are doubles. A value that does not fit ends the
        // import here, before any slot has been written.
        float narrowed = 0;
        if (!text::FloatFromDouble(value, narrowed))
            Refuse(&node, what + " is outside the float range");
        return narrowed;
    }

    // Requires exactly three elements, each of which may be an integer or a float, as in [0, -2,
    // 1.7]. A refusal can leave out partly filled, but the exception then discards the snap it
    // belongs to.
    void Triple(const toml::table& table, const char* key, const std::string& what,
                float out[3]) const {
        const toml::node* node = table.get(key);
        if (!node) Refuse(&table, what + " has no " + key);
        const toml::array* array = node->as_array();
        if (!array || array->size() != 3)
            Refuse(node, what + " " + key + " is not three numbers [x, y, z]");
        for (std::size_t i = 0; i < 3; ++i) out[i] = NumberAt(*array->get(i), what + " " + key);
    }

    // Number counts from 1 and appears only in messages. It is the table's place in the file, not
    // its slot: the first table may well hold slot 7.
    ImportedSnap Snap(const toml::node& node, std::size_t number) const {
        const std::string what = "snap " + std::to_string(number);
        const toml::table* table = node.as_table();
        if (!table) Refuse(&node, what + " is not a table");
        // Unknown keys are refused before the known ones are read. A misspelt "coment" would
        // otherwise pass as a snap without a comment, and its text would be lost.
        for (const auto& [key, value] : *table) {
            bool known = false;
            for (const char* k : kSnapKeys) known = known || key.str() == k;
            if (!known)
                Refuse(&value, what + " has an unknown key '" + std::string(key.str()) + "'");
        }
        ImportedSnap snap;
        const toml::node* slot = table->get("slot");
        if (!slot) Refuse(table, what + " has no slot");
        // A slot written as 3.0 or "3" is not an exact integer, so it is refused and shown as "?",
        // while 12 is shown as itself. The range is tested in 64 bits, which makes the later cast
        // to int lossless.
        const auto slotValue = slot->value_exact<std::int64_t>();
        if (!slotValue || *slotValue < 1 || *slotValue > Layout::kSlotCount)
            Refuse(slot, what + ": slot " + (slotValue ? std::to_string(*slotValue) : "?") +
                             " is outside 1..10");
        snap.slot = int(*slotValue);
        // The lookup comes back empty both for a missing key and for a value of another type, so
        // the two share one refusal, placed at the table.
        const auto name = (*table)["name"].value_exact<std::string>();
        if (!name) Refuse(table, what + " has no name string");
        if (name->empty()) Refuse(table->get("name"), what + " has an empty name");
        snap.name = *name;
        // A missing comment is accepted, but one that is present must be a string.
        if (const toml::node* comment = table->get("comment")) {
            const auto text = comment->value_exact<std::string>();
            if (!text) Refuse(comment, what + " comment is not a string");
            snap.comment = *text;
        }
        const auto filter = (*table)["filter"].value_exact<std::string>();
        if (!filter) Refuse(table, what + " has no filter name");
        if (!FilterTypeFromName(*filter, snap.filter))
            Refuse(table->get("filter"),
                   what + ": unknown filter '" + *filter + "' (use " + FilterNameChoices() + ")");
        Triple(*table, "user_position", what, snap.userPosition);
        Triple(*table, "user_heading_pitch_roll", what, snap.userAngles);
        Triple(*table, "screen_position", what, snap.screenPosition);
        Triple(*table, "screen_heading_pitch_roll", what, snap.screenAngles);
        snap.scale = Number(*table, "scale", what);
        return snap;
    }

private:
    std::string _file;
};
}  // namespace

// Builds the whole text in memory and writes it once at the end, so a library failure part way
// leaves the target file untouched. The keys and units must stay those that ImportReader accepts.
int RunExport(const CommonOptions& common, const std::string& file) {
    Session session(common.settingsDirectory);
    // The comparison is of files, not spellings, so a relative path or a link to the settings file
    // is caught too. With an error code passed in, a target that does not exist yet counts as
    // different instead of throwing.
    std::error_code error;
    if (std::filesystem::equivalent(platform::PathFromUtf8(file), session.Location().File(), error))
        throw BadInput(file + " is the settings file itself; export to another file");
    std::ostringstream out;
    out << "# Immersive snaps exported by vok-snap from "
        << text::OneLine(session.Location().FileText())
        << "\n# Positions in model units; heading, pitch and roll in radians, as stored.\n"
        << "# Filters: " << FilterNameChoices() << ". Read back with: vok-snap import FILE\n";
    int last = 0;
    HRESULT status = session.Manager().GetSettingsLastImmersiveSnapId(last);
    if (status < 0) throw LibraryFailure("reading the last snap identifier failed", status);
    // Must come before the first [[snap]] header: in TOML a key that follows a table header
    // belongs to that table, and import would then refuse it as an unknown key of the snap.
    out << "last_snap_id = " << last << '\n';

    std::vector<int> exported;
    for (int slot = 1; slot <= Layout::kSlotCount; ++slot) {
        const Layout::SlotReport report = session.Inspect(slot);
        // Slots in any state but Stored are left out, so slot numbers in the file may have gaps.
        // With none stored, the file still carries last_snap_id.
        if (report.state != Layout::Stored) continue;
        const Layout::Values& s = report.values;
        out << "\n[[snap]]\n"
            << "slot = " << slot << '\n'
            << "name = " << tomltext::String(s.name.CastToCharPtr()) << '\n'
            << "comment = " << tomltext::String(s.comment.CastToCharPtr()) << '\n'
            << "filter = " << tomltext::String(FilterName(s.filterType)) << '\n'
            << "user_position = " << TomlTriple(s.floats, Layout::UserX) << '\n'
            << "user_heading_pitch_roll = " << TomlTriple(s.floats, Layout::UserHeading) << '\n'
            << "screen_position = " << TomlTriple(s.floats, Layout::ScreenX) << '\n'
            << "screen_heading_pitch_roll = " << TomlTriple(s.floats, Layout::ScreenHeading) << '\n'
            << "scale = " << text::TomlFloat(s.floats[Layout::Scale]) << '\n';
        exported.push_back(slot);
    }

    std::string why;
    if (!platform::WriteFile(platform::PathFromUtf8(file), out.str(), why))
        throw BadInput("cannot write " + file + ": " + why);
    std::cout << "exported " << exported.size() << (exported.size() == 1 ? " snap" : " snaps")
              << " and last snap id " << last << " to " << file << '\n';
    return kExitOk;
}

// Works in two phases: it reads and checks everything into snaps and last, and only then opens the
// session to write. A refused file therefore changes no settings. Slots that the file does not
// name are not written.
int RunImport(const CommonOptions& common, const std::string& file) {
    std::string why;
    const std::optional<std::string> bytes = platform::ReadFile(platform::PathFromUtf8(file), why);
    if (!bytes) throw BadInput("cannot read " + file + ": " + why);
    toml::parse_result parsed = tomltext::Parse(*bytes, std::string_view(file));
    // The result holds a table only when parsing succeeded, so this test has to precede the call
    // to table().
    if (!parsed)
        throw BadInput(file + " does not parse: " + tomltext::ParseProblem(parsed.error()));
    const toml::table& root = parsed.table();

    ImportReader reader(file);
    // Stays empty when the file has no last_snap_id, and the stored identifier is then not
    // written.
    std::optional<int> last;
    std::vector<ImportedSnap> snaps;
    std::set<int> slots;
    for (const auto& [key, value] : root) {
        const std::string name(key.str());
        if (name == "last_snap_id") {
            // Checked as a 64-bit number against INT_MAX, so a larger value is refused instead of
            // being cut down by the cast to int.
            const auto id = value.value_exact<std::int64_t>();
            if (!id || *id < 0 || *id > INT_MAX)
                reader.Refuse(&value, "last_snap_id is not a whole number from 0 up");
            last = int(*id);
        } else if (name == "snap") {
            const toml::array* array = value.as_array();
            if (!array) reader.Refuse(&value, "snap is not an array of [[snap]] tables");
            for (std::size_t i = 0; i < array->size(); ++i) {
                ImportedSnap snap = reader.Snap(*array->get(i), i + 1);
                // The insertion reports false for a slot already seen. Without this test the later
                // table would be saved over the earlier one; the refusal points at the later one.
                if (!slots.insert(snap.slot).second)
                    reader.Refuse(array->get(i),
                                  "slot " + std::to_string(snap.slot) + " appears twice");
                snaps.push_back(snap);
            }
        } else {
            reader.Refuse(&value, "unknown key '" + name + "'");
        }
    }

    // The file is sound: now write, through the library's own saving.
    Session session(common.settingsDirectory);
    VOKImmersiveSnapManager& manager = session.Manager();
    std::size_t written = 0;
    for (const ImportedSnap& in : snaps) {
        VOKImmersiveSnap snap;
        snap._userPositionInModel = {in.userPosition[0], in.userPosition[1], in.userPosition[2]};
        snap._screenPositionInModel = {in.screenPosition[0], in.screenPosition[1],
                                       in.screenPosition[2]};
        // The file carries heading, pitch and roll, while a snap holds orientations, so both angle
        // triples are converted before saving.
        Layout::HPRToOrientation(manager, in.userAngles[0], in.userAngles[1], in.userAngles[2],
                                 snap._userOrientationInModel);
        Layout::HPRToOrientation(manager, in.screenAngles[0], in.screenAngles[1],
                                 in.screenAngles[2], snap._screenInModelOrientation);
        snap._scaleFromVirtualToReal = in.scale;
        FilterHandle filter = NewFilter(in.filter);
        VOKString name(in.name.c_str()), comment(in.comment.c_str());
        const HRESULT status =
            manager.SetSettingsImmersiveSnap(in.slot, &snap, filter.get(), name, comment);
        // There is no rollback: snaps saved before the failure stay saved. If the third of five
        // fails, the message says that 2 of 5 were saved.
        if (status < 0)
            throw LibraryFailure("importing slot " + std::to_string(in.slot) + " failed after " +
                                     std::to_string(written) + " of " +
                                     std::to_string(snaps.size()) + " snaps were saved",
                                 status);
        ++written;
    }
    // Written after the snaps, so a snap that fails to save ends the import before this call.
    if (last) {
        const HRESULT status = manager.SetSettingsLastImmersiveSnapId(*last);
        if (status < 0) throw LibraryFailure("storing the last snap identifier failed", status);
    }
    std::cout << "imported " << written << (written == 1 ? " snap" : " snaps");
    if (!snaps.empty()) {
        std::cout << " (slots";
        // Slots appear in file order; 2 and 5 print as " (slots 2, 5)".
        for (std::size_t i = 0; i < snaps.size(); ++i)
            std::cout << (i ? ", " : " ") << snaps[i].slot;
        std::cout << ")";
    }
    if (last) std::cout << " and last snap id " << *last;
    std::cout << " into " << session.Location().FileText() << '\n';
    return kExitOk;
}
