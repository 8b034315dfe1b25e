// import: the snaps and the last snap id of a file that export wrote, saved through the library.
#include <iostream>
#include <memory>

#include "Arguments.h"
#include "Commands.h"
#include "Platform.h"
#include "Session.h"
#include "SnapFile.h"
#include "SnapObjects.h"
#include "TextFormat.h"
#include "ToolError.h"

namespace {
using Layout = VOKImmersiveSnapLayout;

// The snap a file entry describes, its orientations rebuilt from the stored angles.
void ToSnap(VOKImmersiveSnapManager& manager, const SnapFile::Snap& in, VOKImmersiveSnap& snap) {
    const float* f = in.floats;
    snap._userPositionInModel = {f[Layout::UserX], f[Layout::UserY], f[Layout::UserZ]};
    snap._screenPositionInModel = {f[Layout::ScreenX], f[Layout::ScreenY], f[Layout::ScreenZ]};
    Layout::HPRToOrientation(manager, f[Layout::UserHeading], f[Layout::UserPitch],
                             f[Layout::UserRoll], snap._userOrientationInModel);
    Layout::HPRToOrientation(manager, f[Layout::ScreenHeading], f[Layout::ScreenPitch],
                             f[Layout::ScreenRoll], snap._screenInModelOrientation);
    snap._scaleFromVirtualToReal = f[Layout::Scale];
}

void SaveAll(Session& session, const SnapFile& in) {
    VOKImmersiveSnapManager& manager = session.Manager();
    std::size_t written = 0;
    for (const SnapFile::Snap& entry : in.snaps) {
        VOKImmersiveSnap snap;
        ToSnap(manager, entry, snap);
        FilterHandle filter = NewFilter(entry.filter);
        VOKString name(entry.name.c_str()), comment(entry.comment.c_str());
        const HRESULT status =
            manager.SetSettingsImmersiveSnap(entry.slot, &snap, filter.get(), name, comment);
        if (status < 0)
            throw LibraryFailure("importing slot " + std::to_string(entry.slot) + " failed after " +
                                     std::to_string(written) + " of " +
                                     std::to_string(in.snaps.size()) + " snaps were saved",
                                 status);
        ++written;
    }
    if (in.lastSnapId) {
        const HRESULT status = manager.SetSettingsLastImmersiveSnapId(*in.lastSnapId);
        if (status < 0) throw LibraryFailure("storing the last snap identifier failed", status);
    }
}

void Report(const SnapFile& in, const std::string& into) {
    const std::size_t n = in.snaps.size();
    std::cout << "imported " << n << (n == 1 ? " snap" : " snaps");
    for (std::size_t i = 0; i < n; ++i)
        std::cout << (i ? ", " : " (slots ") << in.snaps[i].slot << (i + 1 == n ? ")" : "");
    if (in.lastSnapId) std::cout << " and last snap id " << *in.lastSnapId;
    std::cout << " into " << text::OneLine(into) << '\n';
}

int RunImport(const CommonOptions& common, const std::string& file) {
    std::string why;
    const std::optional<std::string> bytes = platform::ReadFile(platform::PathFromUtf8(file), why);
    if (!bytes) throw BadInput("cannot read " + file + ": " + why);
    const SnapFile in = SnapFile::Read(*bytes, file);
    // The file is sound: now write, through the library's own saving.
    Session session(common.settingsDirectory);
    SaveAll(session, in);
    Report(in, session.Location().FileText());
    return kExitOk;
}
}  // namespace

void AddImportCommand(CommandLine& line) {
    auto file = std::make_shared<std::string>();
    CLI::App* command = line.AddCommand(
        {"import", "Save the snaps and the last snap id of FILE (as export writes it)",
         "vok-snap import room-a.toml --settings-dir ./room-b", false},
        [file](const CommonOptions& c) { return RunImport(c, *file); });
    command->footer(
        "\nThe whole file is checked before anything is written; slots it does not name are "
        "left as they are.\nExample:\n  vok-snap import room-a.toml --settings-dir ./room-b");
    line.AddPositional(command, "FILE", "the file to read", arguments::File(*file))->required();
}
