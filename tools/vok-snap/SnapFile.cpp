/*
 * Turns a set of snaps into the TOML text of an export, and turns such text back into snaps or
 * refuses it at the first fault. Reading parses the bytes, then hands each top-level key to one
 * Reader, whose checks either return a value or throw through Refuse, so a half-read result never
 * reaches the caller. Writing and reading share the table of three-number keys and the first-line
 * text, so a change to either reaches both sides. Reading does not ask whether a snap is sound: a
 * caller has to put each snap to Problem before saving it.
 */
#include "SnapFile.h"

#include <climits>
#include <sstream>

#include "SnapObjects.h"
#include "SoundSnap.h"
#include "TextFormat.h"
#include "TomlText.h"
#include "ToolError.h"
#include "VOKStoredFloat.h"

namespace {
using Layout = VOKImmersiveSnapLayout;

// The three-number keys of a snap and the first of their floats in the stored order.
struct Triple {
    // Also quoted in messages, after the name of the snap at fault.
    const char* key;
    // The triple takes first, first + 1 and first + 2, so the three floats must be neighbours in
    // the layout.
    int first;
};
// The writer, the reader and the unknown-key check all loop over this table, so a key added here
// is at once written, required and accepted. Its order is the order of the lines in the file.
const Triple kTriples[] = {{"user_position", Layout::UserX},
                           {"user_heading_pitch_roll", Layout::UserHeading},
                           {"screen_position", Layout::ScreenX},
                           {"screen_heading_pitch_roll", Layout::ScreenHeading}};
// This list only lets a key past KnownKey. Each key still needs its own reading step in Snap or
// Floats and its own line in SnapFile::Text.
const char* const kOtherKeys[] = {"slot", "name", "comment", "filter", "scale"};
// How every export file starts; the settings file's name follows.
const char* const kFirstLine = "# Immersive snaps exported by vok-snap from ";

// The floats 0.4, -2 and 1.7 give "[0.4, -2.0, 1.7]": TomlFloat adds the ".0" that keeps -2 a TOML
// float.
std::string TomlTriple(const float* floats, int first) {
    return "[" + text::TomlFloat(floats[first]) + ", " + text::TomlFloat(floats[first + 1]) + ", " +
           text::TomlFloat(floats[first + 2]) + "]";
}

// A string_view on the left makes == compare characters, not pointers. The match is exact, so
// "Slot" is an unknown key.
bool KnownKey(std::string_view key) {
    for (const Triple& t : kTriples)
        if (key == t.key) return true;
    for (const char* k : kOtherKeys)
        if (key == k) return true;
    return false;
}

// Checks one file; every refusal names the file, the line and the problem.
class Reader {
public:
    explicit Reader(std::string file) : _file(std::move(file)) {}

    // The line is added only when there is a node with a position: toml++ counts lines from 1, so
    // 0 means it has none. Because this never returns, the checks below can use a pointer or an
    // optional straight after refusing the empty case.
    [[noreturn]] void Refuse(const toml::node* at, const std::string& problem) const {
        std::string where = text::Path(_file);
        if (at && at->source().begin.line) where += ":" + std::to_string(at->source().begin.line);
        throw BadInput(where + ": " + problem);
    }

    // A number as the repository would read it from the settings file as a float: a whole
    // number the float holds exactly, or a float within the float range.
    float Number(const toml::node& node, const std::string& what) const {
        // value_exact converts nothing, so 2 takes the first branch and 2.0 the second. The whole
        // number 16777217 (2^24 + 1) is refused because a float would turn it into 16777216, while
        // 0.1 only has to lie within the range.
        float narrowed = 0;
        if (const auto whole = node.value_exact<std::int64_t>()) {
            if (!VOKStoredFloat::FromWhole(*whole, narrowed))
                Refuse(&node, what + ": the whole number " + std::to_string(*whole) +
                                  " cannot be stored as a 32-bit float exactly");
        } else if (const auto f = node.value_exact<double>()) {
            if (!VOKStoredFloat::FromDouble(*f, narrowed))
                Refuse(&node, what + " is outside the float range");
        } else {
            Refuse(&node, what + " is not a number");
        }
        return narrowed;
    }

    // Fills the whole array or throws: the four triples give twelve floats and the scale the
    // thirteenth, so no default zero is left after a normal return.
    void Floats(const toml::table& table, const std::string& what, float* floats) const {
        for (const Triple& t : kTriples) {
            const toml::node* node = table.get(t.key);
            if (!node) Refuse(&table, what + " has no " + t.key);
            const toml::array* array = node->as_array();
            if (!array || array->size() != 3)
                Refuse(node, what + " " + t.key + " is not three numbers [x, y, z]");
            // Each element is judged by itself, so integers and floats may be mixed, as in [0,
            // 1.5, 2].
            for (std::size_t i = 0; i < 3; ++i)
                floats[t.first + i] = Number(*array->get(i), what + " " + t.key);
        }
        const toml::node* scale = table.get("scale");
        if (!scale) Refuse(&table, what + " has no scale");
        floats[Layout::Scale] = Number(*scale, what + " scale");
    }

    // A missing optional key gives an empty string, but a key that is present must hold a string
    // even when it is optional.
    std::string Text(const toml::table& table, const char* key, const std::string& what,
                     bool required) const {
        const toml::node* node = table.get(key);
        if (!node && !required) return {};
        // No value here means either a missing required key or a value of another type. One
        // message serves both, placed at the value when there is one and at the table otherwise.
        const auto text = node ? node->value_exact<std::string>() : std::nullopt;
        if (!text) Refuse(node ? node : &table, what + " has no " + key + " string");
        if (required && text->empty()) Refuse(node, what + " has an empty " + key);
        const std::string refused = text::StorableProblem(*text);
        if (!refused.empty()) Refuse(node, what + " " + key + " " + refused);
        return *text;
    }

    int Slot(const toml::table& table, const std::string& what) const {
        const toml::node* slot = table.get("slot");
        if (!slot) Refuse(&table, what + " has no slot");
        const auto value = slot->value_exact<std::int64_t>();
        if (!value) Refuse(slot, what + ": slot must be an integer from 1 to " + kSlots);
        // Compared in 64 bits, before the cast to int, so 4294967297 is refused and cannot wrap
        // round to slot 1.
        if (*value < 1 || *value > Layout::kSlotCount)
            Refuse(slot, what + ": slot " + std::to_string(*value) + " is outside 1.." + kSlots);
        return int(*value);
    }

    SnapFile::Snap Snap(const toml::node& node, const std::string& what) const {
        const toml::table* table = node.as_table();
        if (!table) Refuse(&node, what + " is not a table");
        // Without this check a misspelt "coment" would pass, and the snap would silently lose its
        // comment, since that key may be missing.
        for (const auto& [key, value] : *table)
            if (!KnownKey(key.str()))
                Refuse(&value, what + " has an unknown key '" +
                                   text::OneLine(std::string(key.str())) + "'");
        SnapFile::Snap snap;
        snap.slot = Slot(*table, what);
        snap.name = Text(*table, "name", what, true);
        snap.comment = Text(*table, "comment", what, false);
        const std::string filter = Text(*table, "filter", what, true);
        if (!FilterTypeFromName(filter, snap.filter))
            Refuse(table->get("filter"), what + ": unknown filter '" + text::OneLine(filter) +
                                             "' (use " + FilterNameChoices() + ")");
        Floats(*table, what, snap.floats);
        return snap;
    }

    int LastSnapId(const toml::node& node) const {
        // Both ends are checked in 64 bits before the cast; INT_MAX itself is accepted.
        const auto id = node.value_exact<std::int64_t>();
        if (!id || *id < 0 || *id > INT_MAX)
            Refuse(&node,
                   "last_snap_id is not a whole number from 0 to " + std::to_string(INT_MAX));
        return int(*id);
    }

    void Snaps(const toml::node& node, SnapFile& out) const {
        const toml::array* array = node.as_array();
        if (!array) Refuse(&node, "snap is not an array of [[snap]] tables");
        // Messages count the snaps from 1 in file order, and of two snaps with one slot the later
        // is reported. An empty array adds nothing, which leaves Read to decide whether the file
        // is an export at all.
        for (std::size_t i = 0; i < array->size(); ++i) {
            SnapFile::Snap snap = Snap(*array->get(i), "snap " + std::to_string(i + 1));
            for (const SnapFile::Snap& earlier : out.snaps)
                if (earlier.slot == snap.slot)
                    Refuse(array->get(i), "slot " + std::to_string(snap.slot) + " appears twice");
            out.snaps.push_back(snap);
        }
    }

private:
    const std::string kSlots = std::to_string(Layout::kSlotCount);
    std::string _file;
};
}  // namespace

std::string SnapFile::Problem(const Snap& in) {
    if (!text::StorableProblem(in.name).empty() || in.name.empty())
        return "its name cannot be stored";
    if (!text::StorableProblem(in.comment).empty()) return "its comment cannot be stored";
    // The floats are turned back into a snap because the soundness rule judges the positions and
    // directions a viewer would get as well as the stored numbers.
    VOKImmersiveSnap snap;
    Layout::ToSnap(in.floats, snap);
    return soundsnap::Problem(snap, in.floats);
}

std::string SnapFile::Text(const std::string& from) const {
    std::ostringstream out;
    // text::Path escapes line breaks, so an odd file name cannot end the comment line and spill
    // into the TOML.
    out << kFirstLine << text::Path(from)
        << "\n# Positions in model units; heading, pitch and roll in radians, as stored.\n"
        << "# Filters: " << FilterNameChoices() << ". Read back with: vok-snap import FILE\n";
    // Has to come before the first [[snap]]: TOML gives a key that follows a table header to that
    // table, and Read would then refuse it as an unknown key of the snap.
    if (lastSnapId) out << "last_snap_id = " << *lastSnapId << '\n';
    for (const Snap& s : snaps) {
        out << "\n[[snap]]\n"
            << "slot = " << s.slot << '\n'
            << "name = " << tomltext::String(s.name) << '\n'
            << "comment = " << tomltext::String(s.comment) << '\n'
            << "filter = " << tomltext::String(FilterName(s.filter)) << '\n';
        for (const Triple& t : kTriples)
            out << t.key << " = " << TomlTriple(s.floats, t.first) << '\n';
        out << "scale = " << text::TomlFloat(s.floats[Layout::Scale]) << '\n';
    }
    return out.str();
}

SnapFile SnapFile::Read(const std::string& bytes, const std::string& file) {
    // A parse error comes back as a value, so the result is tested before table() is used.
    toml::parse_result parsed = tomltext::Parse(bytes, std::string_view(file));
    if (!parsed)
        throw BadInput(text::Path(file) +
                       " does not parse: " + tomltext::ParseProblem(parsed.error(), bytes));
    const Reader reader(file);
    SnapFile out;
    // TOML joins all [[snap]] tables into one array and forbids a repeated key, so each known key
    // comes up at most once.
    for (const auto& [key, value] : parsed.table()) {
        if (key.str() == "last_snap_id")
            out.lastSnapId = reader.LastSnapId(value);
        else if (key.str() == "snap")
            reader.Snaps(value, out);
        else
            reader.Refuse(&value, "unknown key '" + text::OneLine(std::string(key.str())) + "'");
    }
    // Empty input, or a file of comments only, is an export only when it starts as export
    // writes every file (a settings directory with nothing stored gives such a file).
    if (!out.lastSnapId && out.snaps.empty() && bytes.rfind(kFirstLine, 0) != 0)
        throw BadInput(text::Path(file) +
                       " is not an export file: it holds no [[snap]] and no last_snap_id");
    return out;
}
