// import: the snaps and the last snap id of a file that export wrote, stored through the library
// as they were exported. Everything that can be known before is checked before the first write,
// so that a refused import leaves the settings file as it was.
#include <iostream>
#include <memory>

#include "Arguments.h"
#include "Commands.h"
#include "FileAccess.h"
#include "Session.h"
#include "SnapFile.h"
#include "TextFormat.h"
#include "ToolError.h"

namespace {
// Refuses the whole file, before anything is written, when a snap in it cannot be saved.
void RefuseUnsound(const SnapFile& in, const std::string& file) {
    for (std::size_t i = 0; i < in.snaps.size(); ++i) {
        const std::string problem = SnapFile::Problem(in.snaps[i]);
        if (!problem.empty())
            throw BadInput(text::Path(file) + ": snap " + std::to_string(i + 1) + " (slot " +
                           std::to_string(in.snaps[i].slot) + "): " + problem);
    }
}

// Refuses the whole file, before anything is written, when the settings file holds, under a key
// the import would write, a table that a save cannot replace with a value.
void RefuseUnwritable(Session& session, const SnapFile& in) {
    using Layout = VOKImmersiveSnapLayout;
    const std::string settings = text::Path(session.Location().FileText());
    const std::string why =
        " holds a table ([header], [[array of tables]] or dotted keys) that a save would lose: "
        "rename or remove it by hand; nothing was imported";
    for (const SnapFile::Snap& entry : in.snaps) {
        const int unwritable = Layout::UnwritableEntry(session.Repository(), entry.slot);
        if (unwritable >= 0)
            throw BadInput(
                settings + ": slot " + std::to_string(entry.slot) +
                " cannot be written: " + Layout::Key(unwritable, entry.slot).CastToCharPtr() + why);
    }
    if (in.lastSnapId && session.Repository().GetSettingKind(Layout::kLastSnapIdKey) ==
                             VOKSettingRepository::SectionSetting)
        throw BadInput(settings +
                       ": the last snap id cannot be written: " + Layout::kLastSnapIdKey + why);
}

// The stored values of an entry as they are: no snap in between, so that every float, angles
// included, comes back bit for bit and export, import, export give the same bytes.
VOKImmersiveSnapLayout::Values StoredValuesOf(const SnapFile::Snap& entry) {
    VOKImmersiveSnapLayout::Values values{
        entry.name.c_str(), entry.comment.c_str(), {}, entry.filter};
    for (int f = 0; f < VOKImmersiveSnapLayout::kFloatCount; ++f)
        values.floats[f] = entry.floats[f];
    return values;
}

void SaveAll(Session& session, const SnapFile& in) {
    VOKImmersiveSnapManager& manager = session.Manager();
    std::size_t written = 0;
    for (const SnapFile::Snap& entry : in.snaps) {
        const HRESULT status = VOKImmersiveSnapLayout::WriteSlot(session.Repository(), entry.slot,
                                                                 StoredValuesOf(entry));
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
    std::cout << " into " << text::Path(into) << '\n';
}

int RunImport(const CommonOptions& common, const std::string& file) {
    const std::string name = file == "-" ? "standard input" : file;
    const SnapFile in = SnapFile::Read(files::ReadInput(file, true), name);
    Session session(common.settingsDirectory);
    RefuseUnsound(in, name);
    RefuseUnwritable(session, in);
    // The file is sound and the settings file takes it: now write, through the layout's own
    // writing of a slot.
    SaveAll(session, in);
    Report(in, session.Location().FileText());
    return kExitOk;
}
}  // namespace

void AddImportCommand(CommandLine& line) {
    auto file = std::make_shared<std::string>();
    CLI::App* command = line.AddCommand(
        {"import",
         "Save the snaps and the last snap id of FILE, as export writes it (- for standard input)",
         "vok-snap import room-a.toml --settings-dir ./room-b", false},
        [file](const CommonOptions& c) { return RunImport(c, *file); });
    command->footer(
        "\nThe whole file is checked before anything is written; slots it does not name are "
        "left as they are.\nExample:\n  vok-snap import room-a.toml --settings-dir ./room-b");
    line.AddPositional(command, "FILE", "the file to read; - for standard input",
                       arguments::File(*file))
        ->required();
}
