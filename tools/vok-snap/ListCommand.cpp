// list: the ten slots, as the library's inspection of each finds it, and the last snap id.
#include <algorithm>
#include <iostream>

#include "Commands.h"
#include "JsonOutput.h"
#include "Session.h"
#include "SlotText.h"
#include "SnapObjects.h"
#include "TextFormat.h"
#include "ToolError.h"

namespace {
using Layout = VOKImmersiveSnapLayout;

struct Row {
    int slot = 0;
    Layout::SlotReport report;
    std::string problem;  // of a damaged or unrestorable slot
};

std::vector<std::string> Cells(const Row& row) {
    const std::string slot = text::PadLeft(std::to_string(row.slot), 4);
    if (row.report.state == Layout::Stored)
        return {slot, FilterName(row.report.values.filterType),
                text::OneLine(row.report.values.name.CastToCharPtr()),
                text::OneLine(row.report.values.comment.CastToCharPtr())};
    if (row.report.state == Layout::Damaged) return {slot, "(damaged: " + row.problem + ")"};
    if (row.report.state == Layout::Unrestorable)
        return {slot, "(" + slottext::StateAndProblem(row.report, row.slot) + ")"};
    return {slot, "(free)"};
}

// Each column as wide as its widest cell and two spaces more, so that no cell runs into the
// next; the last cell of a row is not padded.
void PrintTable(const std::vector<std::vector<std::string>>& table) {
    std::vector<std::size_t> widths;
    for (const auto& row : table)
        for (std::size_t c = 0; c + 1 < row.size(); ++c) {
            // The size only grows, and new entries start at 0. With the heading row alone the
            // widths are 6, 8 and 6 ("slot", "filter" and "name", each plus 2); the last column
            // has no entry, and the loop below never asks for one.
            widths.resize(std::max(widths.size(), c + 1));
            widths[c] = std::max(widths[c], text::Width(row[c]) + 2);
        }
    for (const auto& row : table) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? text::PadRight(row[c], widths[c]) : row[c];
        // An empty last cell leaves the padding of the cell before it at the end of the line. For
        // a line of spaces only, npos + 1 is 0 and the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        std::cout << line << '\n';
    }
}

Json RowJson(const Row& row) {
    // A snap that cannot be restored is still stored: it loads, and its name is shown.
    const bool stored =
        row.report.state == Layout::Stored || row.report.state == Layout::Unrestorable;
    const Layout::Values& v = row.report.values;
    Json out = Json::object();
    out["slot"] = row.slot;
    out["state"] = slottext::IsFree(row.report) ? "free" : slottext::State(row.report);
    out["stored"] = stored;
    out["name"] = stored ? Json(v.name.CastToCharPtr()) : Json();
    out["comment"] = stored ? Json(v.comment.CastToCharPtr()) : Json();
    out["filter"] = stored ? Json(FilterName(v.filterType)) : Json();
    out["problem"] = row.problem.empty() ? Json() : Json(row.problem);
    return out;
}

// All slots and the last id are read before the first byte is printed, so an exception on the way
// leaves no half-written table or JSON.
int RunList(const CommonOptions& common) {
    Session session(common.settingsDirectory);
    std::vector<Row> rows;
    // Slots count from 1 up to and including kSlotCount.
    for (int slot = 1; slot <= Layout::kSlotCount; ++slot) {
        const Layout::SlotReport report = session.Inspect(slot);
        rows.push_back({slot, report, slottext::Problem(report, slot)});
    }
    const int last = session.LastSnapId();
    if (common.json) {
        Json slots = Json::array();
        for (const Row& row : rows) slots.push_back(RowJson(row));
        json::Print({{"slots", slots}, {"last_snap_id", last}});
        return kExitOk;
    }
    std::vector<std::vector<std::string>> table{{"slot", "filter", "name", "comment"}};
    for (const Row& row : rows) table.push_back(Cells(row));
    PrintTable(table);
    std::cout << "last snap id: " << last << '\n';
    return kExitOk;
}
}  // namespace

void AddListCommand(CommandLine& line) {
    line.AddCommand(
        {"list", "List the ten slots and the last snap id", "vok-snap list --json", true}, RunList);
}
