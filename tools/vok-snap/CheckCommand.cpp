// check: says whether the settings file parses and, slot by slot, what it holds. The library's
// inspection of each slot is the judge, reason included; the file is parsed here only to say
// whether it parses, where it does not, which keys belong to other modules, and what an
// unreadable last snap identifier holds.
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

struct SlotLine {
    int slot = 0;
    std::string state;
    bool named = false;   // a stored snap, restorable or not: its name is shown
    std::string name;     // of a stored snap
    std::string problem;  // of a damaged or unrestorable slot
};

struct CheckReport {
    std::string file;
    bool exists = false;
    bool readable = true;        // false: a FIFO, a device, too large, no permission (problem)
    std::optional<bool> parses;  // nothing when there is no file or it cannot be read
    std::string problem;         // where and why it does not parse
    std::vector<SlotLine> slots;
    std::optional<int> lastId;
    std::string lastProblem;
    std::size_t otherKeys = 0;
    int damaged = 0;       // slots and a last snap identifier that do not load
    int unrestorable = 0;  // slots that load but cannot be restored
};

SlotLine CheckSlot(VOKSettingRepository& repository, int slot) {
    Layout::SlotReport report;
    Layout::InspectSlot(repository, slot, report);
    const bool named = report.state == Layout::Stored || report.state == Layout::Unrestorable;
    return {slot, slottext::State(report), named, named ? report.values.name.CastToCharPtr() : "",
            slottext::Problem(report, slot)};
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
    for (int slot = 1; slot <= Layout::kSlotCount; ++slot)
        report.slots.push_back({slot, state, false, {}, {}});
}

void Examine(const SettingsLocation& location, const std::string& bytes, CheckReport& report) {
    toml::parse_result parsed = tomltext::Parse(bytes, std::string_view(report.file));
    report.parses = bool(parsed);
    if (!parsed) {
        report.problem = tomltext::ParseProblem(parsed.error(), bytes);
        AllSlots(report, "unknown");
        return;
    }
    VOKSettingRepository& repository = location.Open();
    for (int slot = 1; slot <= Layout::kSlotCount; ++slot) {
        report.slots.push_back(CheckSlot(repository, slot));
        report.damaged += report.slots.back().state == Layout::StateName(Layout::Damaged);
        report.unrestorable += report.slots.back().state == Layout::StateName(Layout::Unrestorable);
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
    out["readable"] = report.readable;
    out["parses"] = report.parses ? Json(*report.parses) : Json();
    out["problem"] = NullOr(report.problem);
    Json slots = Json::array();
    for (const SlotLine& s : report.slots)
        slots.push_back({{"slot", s.slot},
                         {"state", s.state},
                         {"name", s.named ? Json(s.name) : Json()},
                         {"problem", NullOr(s.problem)}});
    out["slots"] = slots;
    out["last_snap_id"] = report.lastId ? Json(*report.lastId) : Json();
    out["last_snap_id_problem"] = NullOr(report.lastProblem);
    out["other_keys"] = report.otherKeys;
    out["damaged"] = report.damaged;
    out["unrestorable"] = report.unrestorable;
    json::Print(out);
}

void PrintSlots(const CheckReport& report) {
    for (const SlotLine& s : report.slots) {
        std::string line = "slot " + text::PadLeft(std::to_string(s.slot), 2) + "  " +
                           text::PadRight(s.state + " ", 15);
        if (s.named) line += text::Quoted(s.name) + (s.problem.empty() ? "" : ": ");
        line += s.problem;
        line.erase(line.find_last_not_of(' ') + 1);
        std::cout << line << '\n';
    }
    std::cout << "LastSnapId  ";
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
    if (!report.exists) {
        std::cout << file << ": no such file; every slot never written\n";
    } else if (!*report.parses) {
        std::cout << file << ": does not parse, " << report.problem << '\n';
    } else {
        std::cout << file << ": parses";
        if (report.otherKeys)
            std::cout << "; " << report.otherKeys
                      << (report.otherKeys == 1 ? " key of another module kept"
                                                : " keys of other modules kept");
        std::cout << '\n';
        PrintSlots(report);
        std::string summary;
        if (report.damaged) summary = std::to_string(report.damaged) + " damaged";
        if (report.unrestorable)
            summary += (summary.empty() ? "" : ", ") + std::to_string(report.unrestorable) +
                       " cannot be restored";
        std::cout << (summary.empty() ? "nothing damaged" : summary) << '\n';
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
    if (!report.exists) {
        AllSlots(report, "never written");
    } else if (!common.json) {
        Examine(location, files::ReadInput(report.file, false), report);
    } else {
        // A script gets its one object whatever the file is; the refusal stays bad input.
        try {
            Examine(location, files::ReadInput(report.file, false), report);
        } catch (const ToolError& refused) {
            report.readable = false;
            report.problem = refused.what();
            AllSlots(report, "unknown");
            PrintJson(report);
            throw;
        }
    }
    common.json ? PrintJson(report) : PrintText(report);
    const bool faults = report.damaged || report.unrestorable;
    return report.exists && (!*report.parses || faults) ? kExitFailure : kExitOk;
}
}  // namespace

void AddCheckCommand(CommandLine& line) {
    CLI::App* check = line.AddCommand(
        {"check", "Read the settings file and say, slot by slot, what it holds", nullptr, true},
        RunCheck);
    check->footer(
        "\nEach slot is never written, stored, cleared, damaged (an entry missing or holding "
        "what its kind\nis not, or an unknown filter type) or stored but unable to be restored "
        "(a value that is not\nfinite). Exit status 0 only when nothing is damaged and every "
        "stored snap can be restored.\nExample:\n  vok-snap check --settings-dir ./room-a");
}
