// export: every stored snap and the last snap id into one file, to carry them elsewhere.
#include <iostream>
#include <memory>

#include "Arguments.h"
#include "Commands.h"
#include "Platform.h"
#include "Session.h"
#include "SnapFile.h"
#include "TextFormat.h"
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

int RunExport(const CommonOptions& common, const std::string& file) {
    Session session(common.settingsDirectory);
    std::error_code error;
    if (std::filesystem::equivalent(platform::PathFromUtf8(file), session.Location().File(), error))
        throw BadInput(file + " is the settings file itself; export to another file");
    SnapFile out;
    out.lastSnapId = session.LastSnapId();
    for (int slot = 1; slot <= Layout::kSlotCount; ++slot) {
        const Layout::SlotReport report = session.Inspect(slot);
        if (report.state == Layout::Stored) out.snaps.push_back(FromStored(slot, report.values));
    }
    std::string why;
    if (!platform::WriteFile(platform::PathFromUtf8(file), out.Text(session.Location().FileText()),
                             why))
        throw BadInput("cannot write " + file + ": " + why);
    const std::size_t n = out.snaps.size();
    std::cout << "exported " << n << (n == 1 ? " snap" : " snaps") << " and last snap id "
              << *out.lastSnapId << " to " << text::OneLine(file) << '\n';
    return kExitOk;
}
}  // namespace

void AddExportCommand(CommandLine& line) {
    auto file = std::make_shared<std::string>();
    CLI::App* command =
        line.AddCommand({"export", "Write every stored snap and the last snap id to FILE",
                         "vok-snap export room-a.toml", false},
                        [file](const CommonOptions& c) { return RunExport(c, *file); });
    line.AddPositional(command, "FILE", "the file to write (TOML)", arguments::File(*file))
        ->required();
}
