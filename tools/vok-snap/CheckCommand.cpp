// check: says whether the settings file parses and, slot by slot, what it holds. The library's
// inspection of each slot is the judge; the file is parsed here only to say whether it parses,
// where it does not, which keys belong to other modules, and what an unreadable entry holds.
#include <iostream>
#include <optional>
#include <set>

#include "Commands.h"
#include "FileAccess.h"
#include "JsonOutput.h"
#include "Platform.h"
#include "SettingsLocation.h"
#include "SlotText.h"
#include "TextFormat.h"
#include "TomlText.h"
#include "ToolError.h"
#include "VOKImmersiveSnapLayout.h"

namespace {
using Layout = VOKImmersiveSnapLayout;

// One row of the report. The printers compare state with the words "stored" and "damaged", so a
// change to that wording in slottext must be made here too.
struct SlotLine {
    int slot = 0;
    std::string state;
    std::string name;     // of a stored snap
    std::string problem;  // of a damaged slot
};

// Everything the two printers and the exit status need, gathered before anything is printed. The
// damaged count covers the slots and the last snap id together.
struct CheckReport {
    std::string file;
    bool exists = false;
    std::optional<bool> parses;  // nothing when there is no file
    std::string problem;         // where and why it does not parse
    std::vector<SlotLine> slots;
    std::optional<int> lastId;
    std::string lastProblem;
    std::size_t otherKeys = 0;
    int damaged = 0;
};

// The repository's inspection decides the state; the parsed table serves only to word the problem
// better.
SlotLine CheckSlot(VOKSettingRepository& repository, const toml::table& root, int slot) {
    Layout::SlotReport report;
    Layout::InspectSlot(repository, slot, report);
    SlotLine line{slot, slottext::State(report), {}, slottext::Problem(report, slot)};
    if (report.state == Layout::Stored) line.name = report.values.name.CastToCharPtr();
    // An entry can count as missing although its key stands in the file, because its value could
    // not be read as the expected kind. The message then says what the key holds. When the key is
    // not in the table either, the problem already set above stays.
    if (report.state == Layout::Damaged && report.problem == Layout::Missing) {
        const std::string key = slottext::Key(report.damagedEntry, slot);
        if (const toml::node* node = root.get(key))
            line.problem =
                slottext::Unreadable(*node, Layout::GetEntry(report.damagedEntry)->kind, key);
    }
    return line;
}

void CheckLastId(VOKSettingRepository& repository, const toml::table& root, CheckReport& report) {
    int value = 0;
    // One value is asked for, so a result of 1 means it was read. A key that is absent altogether
    // leaves both lastId and lastProblem empty and is not counted as damage.
    if (repository.ReadSetting(Layout::kLastSnapIdKey, &value, 1) == 1) {
        report.lastId = value;
    } else if (const toml::node* node = root.get(Layout::kLastSnapIdKey)) {
        report.lastProblem = slottext::Unreadable(*node, Layout::IntKind, Layout::kLastSnapIdKey);
        ++report.damaged;
    }
}

// Counts the top-level keys that are neither the last snap id nor one of the entry keys of any
// slot.
std::size_t OtherKeys(const toml::table& root) {
    std::set<std::string> ours{Layout::kLastSnapIdKey};
    for (int slot = 1; slot <= Layout::kSlotCount; ++slot)
        for (int entry = 0; entry < Layout::kEntryCount; ++entry)
            ours.insert(slottext::Key(entry, slot));
    std::size_t others = 0;
    // The negated count is a bool and adds 1 for each key that is not ours.
    for (const auto& [key, value] : root) others += !ours.count(std::string(key.str()));
    return others;
}

// Every slot in one state, for a file that is not there or does not parse.
void AllSlots(CheckReport& report, const char* state) {
    // Keeps one row for each slot, so the JSON array has the same length whether or not the file
    // could be read.
    for (int slot = 1; slot <= Layout::kSlotCount; ++slot)
        report.slots.push_back({slot, state, {}, {}});
}

// Parses first and opens the repository only when that succeeds, since the slots can be judged
// only in a file that parses.
void Examine(const SettingsLocation& location, const std::string& bytes, CheckReport& report) {
    toml::parse_result parsed = tomltext::Parse(bytes, std::string_view(report.file));
    report.parses = bool(parsed);
    if (!parsed) {
        report.problem = tomltext::ParseProblem(parsed.error(), bytes);
        // The damaged count stays 0 on this path; the failure is carried by parses being false,
        // which RunCheck tests separately.
        AllSlots(report, "unknown");
        return;
    }
    VOKSettingRepository& repository = location.Open();
    for (int slot = 1; slot <= Layout::kSlotCount; ++slot) {
        report.slots.push_back(CheckSlot(repository, parsed.table(), slot));
        // Adds 1 for a damaged slot. CheckLastId below may add one more, so ten damaged slots and
        // a damaged id give 11.
        report.damaged += report.slots.back().state == "damaged";
    }
    CheckLastId(repository, parsed.table(), report);
    report.otherKeys = OtherKeys(parsed.table());
}

// An absent text becomes JSON null, so that a reader need not treat "" as a special case.
Json NullOr(const std::string& text) {
    return text.empty() ? Json() : Json(text);
}

void PrintJson(const CheckReport& report) {
    Json out = Json::object();
    out["file"] = report.file;
    out["exists"] = report.exists;
    // Has three outcomes: true, false, or null when there was no file to parse.
    out["parses"] = report.parses ? Json(*report.parses) : Json();
    out["problem"] = NullOr(report.problem);
    Json slots = Json::array();
    // The name is null unless the slot is stored, which keeps a stored snap with an empty name
    // ("") apart from a slot that holds none.
    for (const SlotLine& s : report.slots)
        slots.push_back({{"slot", s.slot},
                         {"state", s.state},
                         {"name", s.state == "stored" ? Json(s.name) : Json()},
                         {"problem", NullOr(s.problem)}});
    out["slots"] = slots;
    out["last_snap_id"] = report.lastId ? Json(*report.lastId) : Json();
    out["last_snap_id_problem"] = NullOr(report.lastProblem);
    out["other_keys"] = report.otherKeys;
    out["damaged"] = report.damaged;
    json::Print(out);
}

void PrintSlots(const CheckReport& report) {
    for (const SlotLine& s : report.slots) {
        // The number is padded to 2 because slots run to 10, and the state to 15 because "never
        // written" has 13 letters, which leaves two spaces before the next column.
        std::string line =
            "slot " + text::PadLeft(std::to_string(s.slot), 2) + "  " + text::PadRight(s.state, 15);
        if (s.state == "stored") line += text::Quoted(s.name);
        line += s.problem;
        // A slot with neither name nor problem would end in the padding of its state. The line
        // starts with "slot", so there is always a last character to find.
        line.erase(line.find_last_not_of(' ') + 1);
        std::cout << line << '\n';
    }
    std::cout << "LastSnapId  ";
    // Damage is tested first; with no problem and no value, the key was simply not in the file.
    if (!report.lastProblem.empty())
        std::cout << "damaged: " << report.lastProblem;
    else if (report.lastId)
        std::cout << *report.lastId;
    else
        std::cout << "none stored";
    std::cout << '\n';
}

void PrintText(const CheckReport& report) {
    const std::string file = text::Path(report.file);
    // This test has to come first: parses is empty when there is no file, and the next branch
    // dereferences it.
    if (!report.exists) {
        std::cout << file << ": no such file; every slot never written\n";
    } else if (!*report.parses) {
        // No slot lines follow here, although the rows marked "unknown" do appear in the JSON
        // output.
        std::cout << file << ": does not parse, " << report.problem << '\n';
    } else {
        std::cout << file << ": parses";
        if (report.otherKeys)
            std::cout << "; " << report.otherKeys
                      << (report.otherKeys == 1 ? " key of another module kept"
                                                : " keys of other modules kept");
        std::cout << '\n';
        PrintSlots(report);
        std::cout << (report.damaged ? std::to_string(report.damaged) + " damaged"
                                     : std::string("nothing damaged"))
                  << '\n';
    }
}
int RunCheck(const CommonOptions& common) {
    const SettingsLocation location = SettingsLocation::Resolve(common.settingsDirectory);
    CheckReport report;
    report.file = location.FileText();
    std::error_code error;
    // A link is there even when it leads nowhere: reading it then says why it cannot be read.
    report.exists =
        std::filesystem::exists(std::filesystem::symlink_status(location.File(), error));
    if (report.exists) {
        Examine(location, files::ReadInput(report.file, false), report);
    } else {
        // parses is left empty here, which the printers show as null or do not reach.
        AllSlots(report, "never written");
    }
    common.json ? PrintJson(report) : PrintText(report);
    // A file that is not there counts as success, and testing exists first also keeps the empty
    // parses from being dereferenced. For a file that is there, one damaged entry is enough to
    // fail.
    return report.exists && (!*report.parses || report.damaged) ? kExitFailure : kExitOk;
}
}  // namespace

void AddCheckCommand(CommandLine& line) {
    // The final true says that the command prints data, which is what gives it --json. The example
    // is null because the footer is set in full below.
    CLI::App* check = line.AddCommand(
        {"check", "Read the settings file and say, slot by slot, what it holds", nullptr, true},
        RunCheck);
    check->footer(
        "\nEach slot is never written, stored, cleared or damaged (entries missing or of the "
        "wrong kind,\nor a filter type outside 0..2). Exit status 0 only when nothing is "
        "damaged.\nExample:\n  vok-snap check --settings-dir ./room-a");
}
