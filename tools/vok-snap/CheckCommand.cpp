// check: reads the settings file itself and says, slot by slot, what it holds.
#include <cfloat>
#include <climits>
#include <cmath>
#include <iostream>
#include <set>

#include "Commands.h"
#include "JsonOutput.h"
#include "Platform.h"
#include "SettingsLocation.h"
#include "SnapLayout.h"
#include "TextFormat.h"
#include "TomlText.h"
#include "ToolError.h"

namespace {
enum class SlotState { NeverWritten, Stored, Cleared, Damaged };

const char* StateName(SlotState state) {
    switch (state) {
        case SlotState::NeverWritten:
            return "never written";
        case SlotState::Stored:
            return "stored";
        case SlotState::Cleared:
            return "cleared";
        case SlotState::Damaged:
            return "damaged";
    }
    return "";
}

std::string KindOf(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::string:
            return "a string";
        case toml::node_type::integer:
            return "an integer";
        case toml::node_type::floating_point:
            return "a float";
        case toml::node_type::boolean:
            return "a boolean";
        case toml::node_type::table:
            return "a table";
        case toml::node_type::array:
            return "an array";
        default:
            return "a date or time";
    }
}

// Why the entry cannot be read as the library reads it; empty when it can.
std::string EntryProblem(const toml::node& node, const layout::Entry& entry) {
    switch (entry.kind) {
        case layout::Kind::Text:
            if (node.is_string()) return {};
            break;
        case layout::Kind::Float:
            if (const auto f = node.value_exact<double>()) {
                if (std::isfinite(*f) && std::fabs(*f) > FLT_MAX)
                    return entry.key + " is outside the float range";
                return {};
            }
            break;
        case layout::Kind::Integer:
            if (const auto i = node.value_exact<std::int64_t>()) {
                if (*i < INT_MIN || *i > INT_MAX) return entry.key + " is outside 32 bits";
                return {};
            }
            break;
    }
    return entry.key + " is " + KindOf(node) + ", not " + layout::KindName(entry.kind);
}

struct SlotReport {
    int slot = 0;
    SlotState state = SlotState::NeverWritten;
    std::string name;
    std::vector<std::string> problems;
};

SlotReport CheckSlot(const toml::table& root, int slot, std::set<std::string>& known) {
    SlotReport report;
    report.slot = slot;
    const auto entries = layout::SlotEntries(slot);
    int present = 0;
    std::vector<std::string> missing;
    for (const layout::Entry& entry : entries) {
        known.insert(entry.key);
        const toml::node* node = root.get(entry.key);
        if (!node) {
            missing.push_back(entry.key);
            continue;
        }
        ++present;
        const std::string problem = EntryProblem(*node, entry);
        if (!problem.empty()) report.problems.push_back(problem);
    }
    if (present == 0) return report;  // never written
    if (!missing.empty()) {
        std::string line = "missing";
        for (std::size_t i = 0; i < missing.size(); ++i) line += (i ? ", " : " ") + missing[i];
        report.problems.insert(report.problems.begin(), line);
    }
    if (const auto type = root[entries[15].key].value_exact<std::int64_t>();
        type && (*type < 0 || *type > 2))
        report.problems.push_back(entries[15].key + " is " + std::to_string(*type) +
                                  ", outside 0..2");
    if (const auto name = root[entries[0].key].value_exact<std::string>()) report.name = *name;
    if (!report.problems.empty())
        report.state = SlotState::Damaged;
    else
        report.state = report.name.empty() ? SlotState::Cleared : SlotState::Stored;
    return report;
}
}  // namespace

int RunCheck(const CommonOptions& common) {
    const SettingsLocation location = SettingsLocation::Resolve(common.settingsDirectory);
    const std::string fileText = location.FileText();
    Json out = Json::object();
    out["file"] = fileText;

    std::error_code error;
    if (!std::filesystem::exists(location.File(), error)) {
        out["exists"] = false;
        if (common.json) {
            Json slots = Json::array();
            for (int slot = 1; slot <= layout::kSlotCount; ++slot)
                slots.push_back({{"slot", slot}, {"state", "never written"}});
            out["slots"] = slots;
            out["damaged"] = 0;
            json::Print(out);
        } else {
            std::cout << fileText << ": no such file; every slot never written\n";
        }
        return kExitOk;
    }
    std::string why;
    const std::optional<std::string> bytes = platform::ReadFile(location.File(), why);
    if (!bytes) throw BadInput("cannot read " + fileText + ": " + why);
    out["exists"] = true;
    toml::parse_result parsed = toml::parse(*bytes, std::string_view(fileText));
    if (!parsed) {
        const std::string problem = tomltext::ParseProblem(parsed.error());
        out["parses"] = false;
        out["problem"] = problem;
        if (common.json)
            json::Print(out);
        else
            std::cout << fileText << ": does not parse, " << problem << '\n';
        return kExitFailure;
    }
    out["parses"] = true;
    const toml::table& root = parsed.table();

    std::set<std::string> known{layout::kLastSnapIdKey};
    std::vector<SlotReport> reports;
    int damaged = 0;
    for (int slot = 1; slot <= layout::kSlotCount; ++slot) {
        reports.push_back(CheckSlot(root, slot, known));
        damaged += reports.back().state == SlotState::Damaged;
    }
    std::string lastProblem;
    std::optional<std::int64_t> last;
    if (const toml::node* node = root.get(layout::kLastSnapIdKey)) {
        const layout::Entry entry{layout::kLastSnapIdKey, layout::Kind::Integer};
        lastProblem = EntryProblem(*node, entry);
        if (lastProblem.empty()) last = node->value_exact<std::int64_t>();
        damaged += !lastProblem.empty();
    }
    std::size_t others = 0;
    for (const auto& [key, value] : root) others += !known.count(std::string(key.str()));

    if (common.json) {
        Json slots = Json::array();
        for (const SlotReport& r : reports) {
            Json entry = Json::object();
            entry["slot"] = r.slot;
            entry["state"] = StateName(r.state);
            if (r.state == SlotState::Stored) entry["name"] = r.name;
            if (!r.problems.empty()) entry["problems"] = r.problems;
            slots.push_back(entry);
        }
        out["slots"] = slots;
        out["last_snap_id"] = last ? Json(*last) : Json();
        if (!lastProblem.empty()) out["last_snap_id_problem"] = lastProblem;
        out["other_keys"] = others;
        out["damaged"] = damaged;
        json::Print(out);
    } else {
        std::cout << fileText << ": parses";
        if (others) std::cout << "; " << others << " keys of other modules kept";
        std::cout << '\n';
        for (const SlotReport& r : reports) {
            std::string line = "slot " + std::string(r.slot < 10 ? " " : "") +
                               std::to_string(r.slot) + "  " +
                               text::PadRight(StateName(r.state), 15);
            if (r.state == SlotState::Stored) line += '"' + text::OneLine(r.name) + '"';
            for (std::size_t i = 0; i < r.problems.size(); ++i)
                line += (i ? "; " : "") + r.problems[i];
            line.erase(line.find_last_not_of(' ') + 1);
            std::cout << line << '\n';
        }
        std::cout << "LastSnapId  ";
        if (!lastProblem.empty())
            std::cout << "damaged: " << lastProblem;
        else if (last)
            std::cout << *last;
        else
            std::cout << "none stored";
        std::cout << '\n'
                  << (damaged ? std::to_string(damaged) + " damaged"
                              : std::string("nothing damaged"))
                  << '\n';
    }
    return damaged ? kExitFailure : kExitOk;
}
