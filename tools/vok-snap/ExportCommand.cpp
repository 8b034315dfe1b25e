// export: every stored snap and the last snap id into one file, to carry them elsewhere. Only
// what import accepts is written; what is left out is named on standard error.
#include <climits>
#include <iostream>
#include <memory>
#include <optional>

#include "Arguments.h"
#include "Commands.h"
#include "FileAccess.h"
#include "Session.h"
#include "SlotText.h"
#include "SnapFile.h"
#include "TextFormat.h"
#include "TomlText.h"
#include "ToolError.h"

namespace {
using Layout = VOKImmersiveSnapLayout;

SnapFile::Snap FromStored(int slot, const Layout::Values& v) {
    SnapFile::Snap snap;
    snap.slot = slot;
    snap.name = v.name.CastToCharPtr();
    snap.comment = v.comment.CastToCharPtr();
    snap.filter = static_cast<VOKImmersiveRestoreFilterType>(v.filterType);
    for (int f = 0; f < Layout::kFloatCount; ++f) snap.floats[f] = v.floats[f];
    return snap;
}

// The slot's snap into out when it is stored and import would take it; otherwise, for anything
// but a free slot, a note of why it is left out.
void Gather(Session& session, int slot, SnapFile& out) {
    const Layout::SlotReport report = session.Inspect(slot);
    std::string problem;
    if (report.state == Layout::Damaged || report.state == Layout::Unrestorable)
        problem = slottext::StateAndProblem(report, slot);
    if (report.state == Layout::Stored) {
        SnapFile::Snap snap = FromStored(slot, report.values);
        problem = SnapFile::Problem(snap);
        if (problem.empty()) out.snaps.push_back(snap);
    }
    if (!problem.empty())
        SayOnStandardError("slot " + std::to_string(slot) + " left out: " + problem +
                           "; import would refuse it");
}

// The last snap id when one is stored and import would take it. None stored is left out without
// a word; one that is stored but damaged (another kind, outside 32 bits, below 0) is named on
// standard error.
void GatherLastSnapId(Session& session, SnapFile& out) {
    VOKSettingRepository& repository = session.Repository();
    const char* key = Layout::kLastSnapIdKey;
    int last = 0;
    if (repository.ReadSetting(key, &last, 1) == 1) {
        if (last >= 0)
            out.lastSnapId = last;
        else
            SayOnStandardError("last snap id " + std::to_string(last) +
                               " left out: import takes 0 to " + std::to_string(INT_MAX));
        return;
    }
    // No integer read finds it: none is stored, or the file holds something else there (a string,
    // a float, an integer outside 32 bits), which the file itself shows.
    std::string why;
    const std::optional<std::string> bytes =
        files::ReadRegular(session.Location().File(), files::kMaxFileBytes, why);
    toml::parse_result parsed = tomltext::Parse(bytes ? *bytes : std::string(), "");
    if (const toml::node* node = parsed ? parsed.table().get(key) : nullptr)
        SayOnStandardError("last snap id left out: damaged, " +
                           slottext::Unreadable(*node, Layout::IntKind, key));
}

int RunExport(const CommonOptions& common, const std::string& file) {
    Session session(common.settingsDirectory);
    if (file != "-") session.Location().RefuseAsOutput(file);
    SnapFile out;
    GatherLastSnapId(session, out);
    for (int slot = 1; slot <= Layout::kSlotCount; ++slot) Gather(session, slot, out);
    files::WriteOutput(file, out.Text(session.Location().FileText()), true);
    const std::size_t n = out.snaps.size();
    std::string summary = "exported " + std::to_string(n) + (n == 1 ? " snap" : " snaps");
    if (out.lastSnapId) summary += " and last snap id " + std::to_string(*out.lastSnapId);
    // With the file on standard output, the summary goes to standard error.
    if (file == "-")
        SayOnStandardError(summary + " to standard output");
    else
        std::cout << summary << " to " << text::Path(file) << '\n';
    return kExitOk;
}
}  // namespace

void AddExportCommand(CommandLine& line) {
    auto file = std::make_shared<std::string>();
    CLI::App* command = line.AddCommand(
        {"export", "Write every stored snap and the last snap id to FILE (- for standard output)",
         "vok-snap export room-a.toml\n  vok-snap export - > room-a.toml", false},
        [file](const CommonOptions& c) { return RunExport(c, *file); });
    line.AddPositional(command, "FILE", "the file to write (TOML); - for standard output",
                       arguments::File(*file))
        ->required();
}
